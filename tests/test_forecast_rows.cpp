/*
 * Checks how AddForecastRow turns one MatchRecord into one grid row: which record field lands in
 * which column, how the outcome and profit fields pick a text and a background colour, and how
 * later rows are appended. Each test builds a fresh ForecastGrid, adds rows only through
 * AddForecastRow, and reads the cells back with the cellText, cellBackground, cellHint and
 * cellImageIndex helpers. The record helper lets a test name only the fields it cares about and
 * leaves the others as empty byte arrays. Any cell that is not coloured is expected to show
 * kWindow.
 */
#include "table/forecast_rows.h"
#include "tests/support/grid_rows.h"
#include "tests/support/gui_test_main.h"
#include "tests/support/match_records.h"

#include <QSignalSpy>
#include <QTest>

using namespace orvane;
using namespace orvane::test;
using enum orvane::ForecastGridModel::Column;
using namespace Qt::StringLiterals;

namespace {

// COLOR_WINDOW: the Base of the palette the test main pins.
const QColor kWindow(255, 255, 255);

// The members must stay in the order record() passes them to matchRecordOf. The tests' designated
// initializers, such as {.itog = itog, .score = "2:1"}, must also follow this declaration order,
// so reordering the members breaks both.
struct Fields {
    QByteArray id{}, date{}, time{}, home{}, away{}, kf{}, itog{}, bet{}, score{}, liga{}, orvane{},
        musum{};
};

MatchRecord record(const Fields &f)
{
    // The fields are handed over by position, so each one reaches the record slot at the same
    // place in the list.
    return matchRecordOf({f.id, f.date, f.time, f.home, f.away, f.kf, f.itog, f.bet, f.score,
                          f.liga, f.orvane, f.musum});
}

} // namespace

class TestForecastRows : public QObject {
    Q_OBJECT

private slots:
    void fillsEveryColumn();
    void outcome_data();
    void outcome();
    void profit_data();
    void profit();
    void emptyRecord();
    void appendsAfterTheLastRow();
};

// Sets every field of one record and checks where each lands: the date feeds no column, the league
// text becomes the Flag hint with image index 23, and the odds are shown with a decimal comma.
void TestForecastRows::fillsEveryColumn()
{
    ForecastGrid NG;
    // "Динамо" in Windows-1251.
    AddForecastRow(NG,
                   record({"42", "12.03.2026", "19:45", "\xc4\xe8\xed\xe0\xec\xee", "Real & Co",
                           "1.85", "?", "1X", "2:1", "England. Premier League", "Expert", "abc"}));
    QCOMPARE(NG.RowCount(), 1);
    QCOMPARE(cellText(NG, Id, 0), u"42"_s);
    // No record field feeds the Sport column, so it stays empty even when every field is set.
    QCOMPARE(cellText(NG, Sport, 0), QString());
    QCOMPARE(cellImageIndex(NG, 0), 23);
    QCOMPARE(cellHint(NG, Flag, 0), u"England. Premier League"_s);
    QCOMPARE(cellText(NG, Time, 0), u"19:45"_s);
    QCOMPARE(cellText(NG, Home, 0), u"Динамо"_s);
    QCOMPARE(cellText(NG, Away, 0), u"Real & Co"_s);
    QCOMPARE(cellText(NG, Bet, 0), u"1X"_s);
    // Odds written with a point, as in "1.85", are shown with a comma.
    QCOMPARE(cellText(NG, Odd, 0), u"1,85"_s);
    QCOMPARE(cellText(NG, Orvane, 0), u"Expert"_s);
    QCOMPARE(cellText(NG, Score, 0), u"2:1"_s);
    QCOMPARE(cellText(NG, Rez, 0), u"?"_s);
    QCOMPARE(cellText(NG, Profit, 0), QString());
    // Walks every column, not just the mapped ones: none shows the date, all keep the window
    // background, and only Flag carries a hint.
    for (int column = 0; column < ColumnCount; ++column) {
        QVERIFY2(cellText(NG, column, 0) != u"12.03.2026"_s, "the date is shown nowhere");
        QCOMPARE(cellBackground(NG, column, 0), kWindow);
        if (column != Flag)
            QVERIFY(cellHint(NG, column, 0).isEmpty());
    }
}

// Only a lone "+", "-" or "=" colours the Rez cell green, red or blue. A blank before the sign, a
// doubled sign or a whole word falls back to the window colour.
void TestForecastRows::outcome_data()
{
    QTest::addColumn<QByteArray>("itog");
    QTest::addColumn<QColor>("rez");

    QTest::newRow("won") << "+"_ba << QColor(0, 255, 0);
    QTest::newRow("lost") << "-"_ba << QColor(255, 0, 0);
    QTest::newRow("draw") << "="_ba << QColor(0, 0, 255);
    QTest::newRow("open") << ""_ba << kWindow;
    QTest::newRow("blank before") << " +"_ba << kWindow;
    QTest::newRow("twice") << "++"_ba << kWindow;
    QTest::newRow("word") << "win"_ba << kWindow;
}

// The Rez text is always the raw outcome bytes read as Latin-1, whether or not they picked a
// colour. A coloured Rez also turns the Score cell pink and gives it the hint "Завершен".
// Otherwise Score keeps its text but no colour or hint.
void TestForecastRows::outcome()
{
    QFETCH(QByteArray, itog);
    QFETCH(QColor, rez);

    ForecastGrid NG;
    AddForecastRow(NG, record({.itog = itog, .score = "2:1"}));
    QCOMPARE(cellBackground(NG, Rez, 0), rez);
    QCOMPARE(cellText(NG, Rez, 0), QString::fromLatin1(itog));
    QCOMPARE(cellText(NG, Score, 0), u"2:1"_s);
    if (rez != kWindow) {
        QCOMPARE(cellBackground(NG, Score, 0), QColor(255, 128, 192));
        QCOMPARE(cellHint(NG, Score, 0), u"Завершен"_s);
    } else {
        QCOMPARE(cellBackground(NG, Score, 0), kWindow);
        QVERIFY(cellHint(NG, Score, 0).isEmpty());
    }
}

// The profit field is read as a whole number. A "+" sign and leading zeros vanish from the shown
// text, and a "$" prefix means hex, so "$1F" shows 31 and "$FFFFFFFF" shows -1. Gains get dark
// green and losses dark red. Zero, an empty field, a fraction or a trailing blank leave the cell
// empty with the window colour.
void TestForecastRows::profit_data()
{
    QTest::addColumn<QByteArray>("musum");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("background");

    QTest::newRow("gain") << "15"_ba << u"15"_s << QColor(0, 64, 0);
    QTest::newRow("loss") << "-7"_ba << u"-7"_s << QColor(128, 0, 0);
    QTest::newRow("plus sign dropped") << "+15"_ba << u"15"_s << QColor(0, 64, 0);
    QTest::newRow("leading zero dropped") << "015"_ba << u"15"_s << QColor(0, 64, 0);
    QTest::newRow("hex shown decimal") << "$1F"_ba << u"31"_s << QColor(0, 64, 0);
    QTest::newRow("hex negative pattern") << "$FFFFFFFF"_ba << u"-1"_s << QColor(128, 0, 0);
    QTest::newRow("zero") << "0"_ba << QString() << kWindow;
    QTest::newRow("empty") << ""_ba << QString() << kWindow;
    QTest::newRow("fraction") << "12.5"_ba << QString() << kWindow;
    QTest::newRow("trailing blank") << "15 "_ba << QString() << kWindow;
}

void TestForecastRows::profit()
{
    QFETCH(QByteArray, musum);
    QFETCH(QString, text);
    QFETCH(QColor, background);

    ForecastGrid NG;
    AddForecastRow(NG, record({.musum = musum}));
    QCOMPARE(cellText(NG, Profit, 0), text);
    QCOMPARE(cellBackground(NG, Profit, 0), background);
}

// A default MatchRecord still adds a row: its flag image index is 0 and every cell is empty,
// unhinted and uncoloured.
void TestForecastRows::emptyRecord()
{
    ForecastGrid NG;
    AddForecastRow(NG, MatchRecord());
    QCOMPARE(cellImageIndex(NG, 0), 0);
    for (int column = 0; column < ColumnCount; ++column) {
        QVERIFY(cellText(NG, column, 0).isEmpty());
        QVERIFY(cellHint(NG, column, 0).isEmpty());
        QCOMPARE(cellBackground(NG, column, 0), kWindow);
    }
}

// The first record sets an outcome and a known league, while the second sets neither. This shows
// that values from one call do not carry into the next row.
void TestForecastRows::appendsAfterTheLastRow()
{
    ForecastGrid NG;
    // Each row is filled before the view learns of it: one insertion, no change per cell.
    QSignalSpy inserted(NG.model(), &QAbstractItemModel::rowsInserted);
    // The spies are connected before the first AddForecastRow, so they count every signal the two
    // additions and showNewRows emit.
    QSignalSpy changed(NG.model(), &QAbstractItemModel::dataChanged);
    AddForecastRow(NG, record({.id = "1", .itog = "+", .liga = "Spain. Liga"}));
    AddForecastRow(NG, record({.id = "2", .liga = "Narnia. Cup"}));
    QCOMPARE(NG.RowCount(), 2);
    // The spy counts are read only after showNewRows, so they also cover anything it reports.
    showNewRows(NG);
    QCOMPARE(inserted.size(), 2);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(cellText(NG, Id, 1), u"2"_s);
    // "Spain. Liga" maps to image index 75, and the unknown "Narnia. Cup" gets 0, the same as an
    // empty league.
    QCOMPARE(cellImageIndex(NG, 0), 75);
    QCOMPARE(cellImageIndex(NG, 1), 0);
    // Nothing of the first forecast passes to the second.
    QCOMPARE(cellBackground(NG, Rez, 1), kWindow);
    QVERIFY(cellHint(NG, Score, 1).isEmpty());
}

// ORVANE_GUI_TEST_MAIN runs the test class under the test main that pins the palette kWindow
// relies on.
ORVANE_GUI_TEST_MAIN(TestForecastRows)
#include "test_forecast_rows.moc"
