#include "table/forecast_rows.h"

#include "service/read_profit.h"
#include "table/league_flags.h"

using namespace Qt::StringLiterals;

namespace orvane {

void AddForecastRow(ForecastGrid &NG, const MatchRecord &record)
{
    using enum ForecastGridModel::Column;

    NG.AddRow();
    const int r = NG.RowCount() - 1;
    // The cells keep their texts as parts of the record's text, decoded when
    // shown, so a large reply costs no string per cell.
    const QByteArray &shared = record.text();
    NG.SetCellText(Id, r, shared, record.id());
    NG.SetCellImageIndex(Flag, r, LeagueFlagIndex(record.liga()));
    NG.SetCellHint(Flag, r, shared, record.liga());
    NG.SetCellText(Time, r, shared, record.time());
    NG.SetCellText(Home, r, shared, record.home());
    NG.SetCellText(Away, r, shared, record.away());
    NG.SetCellText(Bet, r, shared, record.bet());
    // ReplaceAll(kf, ".", ","), made when the cell is shown: for one byte in
    // place of another it gives the same text, and a copy of the odds per row
    // costs the fill about a tenth of its time.
    NG.SetCellText(Odd, r, shared, record.kf(), true);
    NG.SetCellText(Orvane, r, shared, record.orvane());
    NG.SetCellText(Score, r, shared, record.score());

    const QByteArrayView itog = record.itog();
    QColor outcome;
    if (itog == "+")
        outcome = QColor(0, 255, 0);
    else if (itog == "-")
        outcome = QColor(255, 0, 0);
    else if (itog == "=")
        outcome = QColor(0, 0, 255);
    if (outcome.isValid()) {
        NG.SetCellColor(Rez, r, outcome);
        NG.SetCellColor(Score, r, QColor(255, 128, 192));
        NG.SetCellHint(Score, r, u"Завершен"_s);
    }

    const qint32 p = readProfit(record.musum());
    NG.SetCellText(Rez, r, shared, itog);
    if (p > 0) {
        NG.SetCellText(Profit, r, QString::number(p));
        NG.SetCellColor(Profit, r, QColor(0, 64, 0));
    } else if (p < 0) {
        NG.SetCellText(Profit, r, QString::number(p));
        NG.SetCellColor(Profit, r, QColor(128, 0, 0));
    }
}

} // namespace orvane
