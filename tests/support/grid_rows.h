#pragma once

#include "table/forecast_grid.h"

#include <QBrush>
#include <QCoreApplication>
#include <QStringList>

// Filling the forecast grid, and reading its cells as its view reads them.
namespace orvane::test {

// A row that AddRow starts joins the view when the event loop next runs, as
// after every load; this runs that step of it.
inline void showNewRows(const ForecastGrid &grid)
{
    QCoreApplication::sendPostedEvents(grid.model());
}

// One row per text, in `column`; the id column numbers the rows in adding order.
inline void addRows(ForecastGrid &grid, int column, const QStringList &texts)
{
    for (const QString &text : texts) {
        grid.AddRow();
        const int row = grid.RowCount() - 1;
        grid.SetCellText(ForecastGridModel::Id, row, QString::number(row));
        grid.SetCellText(column, row, text);
    }
    showNewRows(grid);
}

inline QVariant cellData(const ForecastGrid &grid, int column, int row, int role)
{
    showNewRows(grid);
    return grid.model()->index(row, column).data(role);
}

inline QString cellText(const ForecastGrid &grid, int column, int row)
{
    return cellData(grid, column, row, Qt::DisplayRole).toString();
}

inline QString cellHint(const ForecastGrid &grid, int column, int row)
{
    return cellData(grid, column, row, ForecastGridModel::HintRole).toString();
}

inline QColor cellBackground(const ForecastGrid &grid, int column, int row)
{
    return cellData(grid, column, row, Qt::BackgroundRole).value<QBrush>().color();
}

inline int cellImageIndex(const ForecastGrid &grid, int row)
{
    return cellData(grid, ForecastGridModel::Flag, row, ForecastGridModel::ImageIndexRole).toInt();
}

inline QStringList columnTexts(const ForecastGrid &grid, int column)
{
    QStringList texts;
    for (int row = 0; row < grid.RowCount(); ++row)
        texts << cellText(grid, column, row);
    return texts;
}

} // namespace orvane::test
