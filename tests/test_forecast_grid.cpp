/*
 * Checks ForecastGrid, a table view, and the ForecastGridModel it exposes, by driving them only
 * through the grid's AddRow, SetCell*, ClearRows, sortByHeaderClick and setFlagImages calls. The
 * checks then read back model roles, signals, column widths, selection and grabbed pixels. Rows
 * added with AddRow stay pending until the next AddRow, a sort or an event-loop pass, so most
 * tests call showNewRows or processEvents before reading the model. Expected rectangles, flag
 * pictures, fonts and row helpers come from tests/support. Pixel checks rely on the palette the
 * test main pins.
 */
#include "table/forecast_columns.h"
#include "table/forecast_grid.h"
#include "tests/support/grid_layout_rules.h"
#include "tests/support/grid_rows.h"
#include "tests/support/gui_test_main.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

using namespace orvane;
using namespace orvane::test;
using enum orvane::ForecastGridModel::Column;
using namespace Qt::StringLiterals;

namespace {

// Turns the pixel into a QColor so it compares directly against the QColor values the tests
// expect.
QColor pixelAt(const QImage &image, QPoint at)
{
    return QColor::fromRgb(image.pixel(at));
}

} // namespace

// Each private slot is one Qt Test function; a slot ending in _data feeds rows to the slot of the
// same name without the suffix.
class TestForecastGrid : public QObject {
    Q_OBJECT

private slots:
    void columnsAndRows();
    void ignoresCellsOutsideTheTable();
    void rowsJoinWhole();
    void modelStaysConsistent();
    void cellRoles_data();
    void cellRoles();
    void flagRoles_data();
    void flagRoles();
    void headerRoles();
    void inksFollowThePalette();
    void noRowSelectedAfterLoad();
    void paints();
    void noImagesNoFlags();
    void selectionShowsOnlyWithFocus();
    void columnEdges_data();
    void columnEdges();
};

void TestForecastGrid::columnsAndRows()
{
    ForecastGrid grid;
    // Expected default widths in Column order. Hidden sections report width 0, so each column is
    // shown before its width is read.
    const int widths[ColumnCount] = {65, 70, 31, 38, 118, 131, 130, 45, 120, 59, 33, 68};
    int shown = 0;
    for (int column = 0; column < ColumnCount; ++column) {
        QCOMPARE(grid.isColumnHidden(column), column == Id || column == Sport);
        grid.showColumn(column);
        QCOMPARE(grid.columnWidth(column), widths[column]);
        if (column != Id && column != Sport)
            shown += widths[column];
    }
    // Sum of the ten columns visible by default: 31+38+118+131+130+45+120+59+33+68 = 773.
    QCOMPARE(shown, 773);
    QCOMPARE(grid.horizontalHeader()->height(), 18);
    QVERIFY(grid.verticalHeader()->isHidden());
    grid.AddRow();
    // Publishes the pending row so the view and its model can see it.
    showNewRows(grid);
    QCOMPARE(grid.rowHeight(0), 16);
    const QAbstractItemModel &model = *grid.model();
    QVERIFY(!(model.flags(model.index(0, Home)) & Qt::ItemIsEditable));
    // Rez is set to green first, so the reset with an invalid colour below changes a real value.
    grid.SetCellColor(Rez, 0, QColor(0, 255, 0));
    grid.SetCellColor(Rez, 0, QColor());
    QVERIFY2(cellBackground(grid, Rez, 0) == QColor(255, 255, 255),
             "an invalid colour is the window colour again");
    QCOMPARE(model.headerData(Orvane, Qt::Horizontal).toString(), u"orvane"_s);
    // The Flag header has no caption; headerRoles shows that it carries a picture once flag images
    // are set.
    QCOMPARE(model.headerData(Flag, Qt::Horizontal).toString(), QString());
}

void TestForecastGrid::ignoresCellsOutsideTheTable()
{
    ForecastGrid grid;
    grid.AddRow();
    // Each call is out of range: column ColumnCount is one past the last, row -1 and row 1 do not
    // exist, and Home is not the flag column. None of them may add a row or set a flag index.
    grid.SetCellText(ColumnCount, 0, u"x"_s);
    grid.SetCellHint(Home, -1, u"x"_s);
    grid.SetCellColor(Home, 1, Qt::red);
    grid.SetCellImageIndex(Home, 0, 3);
    QCOMPARE(grid.RowCount(), 1);
    QCOMPARE(cellImageIndex(grid, 0), 0);
}

// A row is filled before the view learns of it: one insertion per row and no
// change signal for its cells, at the next AddRow, a sort, or when the event
// loop runs. A cell of a row the view has signals its change.
void TestForecastGrid::rowsJoinWhole()
{
    ForecastGrid grid;
    const QAbstractItemModel &model = *grid.model();
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    grid.AddRow();
    grid.SetCellText(Home, 0, u"b"_s);
    grid.SetCellColor(Rez, 0, Qt::green);
    QCOMPARE(grid.RowCount(), 1);
    // The grid counts the row, but the model has not published it yet.
    QCOMPARE(model.rowCount(), 0);
    // This second AddRow publishes row 0, which is the first rowsInserted.
    grid.AddRow();
    grid.SetCellHint(Score, 1, u"hint"_s);
    grid.SetCellImageIndex(Flag, 1, 23);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(model.rowCount(), 1);
    // The event-loop pass publishes the still-pending row 1.
    QCoreApplication::processEvents();
    QCOMPARE(inserted.size(), 2);
    // Cells filled before their row was published emit no dataChanged, even though row 0 got text
    // and a colour.
    QCOMPARE(changed.size(), 0);
    QCOMPARE(cellHint(grid, Score, 1), u"hint"_s);
    QCOMPARE(cellImageIndex(grid, 1), 23);

    // Row 0 is now known to the view, so this edit signals once.
    grid.SetCellText(Home, 0, u"c"_s);
    QCOMPARE(changed.size(), 1);
    grid.AddRow();
    grid.SetCellText(Home, 2, u"a"_s);
    // The sort first publishes pending row 2 (the third insertion), then orders ascending, so the
    // empty Home text comes first.
    grid.sortByHeaderClick(Home);
    QCOMPARE(columnTexts(grid, Home), QStringList({QString(), u"a"_s, u"c"_s}));
    QCOMPARE(inserted.size(), 3);

    grid.AddRow();
    // ClearRows drops the still-pending row, so the event loop below has nothing left to insert.
    grid.ClearRows();
    QCoreApplication::processEvents();
    QCOMPARE(grid.RowCount(), 0);
    QCOMPARE(inserted.size(), 3);
}

void TestForecastGrid::modelStaysConsistent()
{
    ForecastGrid grid;
    // The tester checks every signal and structural change of the model against the item-model
    // contract and reports breaches as test failures. The steps that follow feed it inserts, cell
    // edits, images, a palette change, selection, sorts and a clear.
    QAbstractItemModelTester tester(grid.model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid.show();
    addRows(grid, Home, {u"b"_s, u"a"_s, u"c"_s});
    grid.SetCellImageIndex(Flag, 1, 23);
    grid.SetCellColor(Rez, 2, Qt::green);
    grid.SetCellHint(Score, 0, u"Завершен"_s);
    grid.setFlagImages(FlagImages::bundled());
    QPalette dark = grid.palette();
    dark.setColor(QPalette::ButtonText, Qt::gray);
    grid.setPalette(dark);
    // Row 2 holds "c"; it stays at row 2 after the ascending sort.
    grid.selectRow(2);
    grid.sortByHeaderClick(Home);
    QCOMPARE(columnTexts(grid, Home), QStringList({u"a"_s, u"b"_s, u"c"_s}));
    QCOMPARE(grid.selectionModel()->selectedRows(), QModelIndexList{grid.model()->index(2, 0)});
    grid.sortByHeaderClick(Flag);
    // After the Flag sort, the first Home click sorts ascending and the second descending. "c"
    // moves to row 0, and the selection follows it there.
    grid.sortByHeaderClick(Home);
    grid.sortByHeaderClick(Home);
    QCOMPARE(grid.selectionModel()->selectedRows().value(0).row(), 0);
    QCOMPARE(cellText(grid, Home, 0), u"c"_s);
    grid.setFlagImages(FlagImages());
    grid.ClearRows();
    addRows(grid, Away, {u"x"_s});
    // Sorting a single freshly loaded row must also keep the model consistent.
    grid.sortByHeaderClick(Away);
}

// The colours are those of Fusion's standard palette, which the test main
// pins: COLOR_BTNTEXT is its ButtonText (black), COLOR_BTNHIGHLIGHT its Light
// (white) and COLOR_WINDOW its Base (white).
void TestForecastGrid::cellRoles_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("ink");

    // Only Home and Away are left-aligned; every other column is centred.
    const int centre = Qt::AlignHCenter | Qt::AlignVCenter;
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    const QColor black(0, 0, 0);
    QTest::newRow("id") << int(Id) << centre << false << black;
    QTest::newRow("Sport") << int(Sport) << centre << false << black;
    QTest::newRow("flag") << int(Flag) << centre << false << black;
    QTest::newRow("Time") << int(Time) << centre << false << black;
    QTest::newRow("Home") << int(Home) << left << false << black;
    QTest::newRow("Away") << int(Away) << left << false << black;
    // Bet, Rez and Profit are bold. Odd and orvane have fixed inks, and Profit takes the palette's
    // Light colour.
    QTest::newRow("Bet") << int(Bet) << centre << true << black;
    QTest::newRow("Odd") << int(Odd) << centre << false << QColor(0, 0, 255);
    QTest::newRow("orvane") << int(Orvane) << centre << false << QColor(128, 0, 128);
    QTest::newRow("Score") << int(Score) << centre << false << black;
    QTest::newRow("Rez") << int(Rez) << centre << true << black;
    QTest::newRow("Profit") << int(Profit) << centre << true << QColor(255, 255, 255);
}

void TestForecastGrid::cellRoles()
{
    QFETCH(int, column);
    QFETCH(int, alignment);
    QFETCH(bool, bold);
    QFETCH(QColor, ink);

    ForecastGrid grid;
    grid.AddRow();
    // Row 0 carries text and a hint; row 1 carries only a background colour. Row 0 therefore
    // checks the default Base background and row 1 the custom one.
    grid.SetCellText(column, 0, u"text"_s);
    grid.SetCellHint(column, 0, u"hint"_s);
    grid.AddRow();
    grid.SetCellColor(column, 1, QColor(0, 64, 0));
    showNewRows(grid);
    const QAbstractItemModel &model = *grid.model();
    const QModelIndex cell = model.index(0, column);

    // The Flag column shows no text even after text has been set for it.
    QCOMPARE(cell.data(Qt::DisplayRole).toString(), column == Flag ? QString() : u"text"_s);
    QCOMPARE(cell.data(ForecastGridModel::HintRole).toString(), u"hint"_s);
    QCOMPARE(int(cell.data(Qt::TextAlignmentRole).value<Qt::Alignment>()), alignment);
    QCOMPARE(cell.data(Qt::ForegroundRole).value<QBrush>().color(), ink);
    QCOMPARE(cell.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 255));
    QCOMPARE(model.index(1, column).data(Qt::BackgroundRole).value<QBrush>().color(),
             QColor(0, 64, 0));

    // Arial 14 px high: the largest em whose cell (ascent plus descent, 2288
    // units of 2048) stays within 14 pixels is 12 pixels.
    const QFont font = cell.data(Qt::FontRole).value<QFont>();
    // The family and pixel size are the same for every column; only the weight varies, per the
    // data row.
    QCOMPARE(font.family(), u"Liberation Sans"_s);
    QCOMPARE(font.pixelSize(), 12);
    QCOMPARE(font.bold(), bold);
}

void TestForecastGrid::flagRoles_data()
{
    QTest::addColumn<bool>("withImages");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("picture");

    QTest::newRow("England") << true << 23 << true;
    QTest::newRow("football") << true << 0 << true;
    // Index 103 lies outside the bundled set and -1 is negative; neither gives a picture, and
    // neither does any index when no images were set.
    QTest::newRow("outside the set") << true << 103 << false;
    QTest::newRow("negative") << true << -1 << false;
    QTest::newRow("no images") << false << 23 << false;
}

void TestForecastGrid::flagRoles()
{
    QFETCH(bool, withImages);
    QFETCH(int, index);
    QFETCH(bool, picture);

    ForecastGrid grid;
    if (withImages)
        grid.setFlagImages(FlagImages::bundled());
    grid.AddRow();
    grid.SetCellImageIndex(Flag, 0, index);
    showNewRows(grid);
    const QModelIndex cell = grid.model()->index(0, Flag);
    // The raw index comes back through ImageIndexRole even when no picture exists for it.
    QCOMPARE(cell.data(ForecastGridModel::ImageIndexRole).toInt(), index);
    // Only the Flag column carries a decoration.
    QCOMPARE(grid.model()->index(0, Home).data(Qt::DecorationRole), QVariant());

    const QVariant decoration = cell.data(Qt::DecorationRole);
    QCOMPARE(decoration.isValid(), picture);
    if (!picture)
        return;
    const QIcon icon = decoration.value<QIcon>();
    // Both sides are converted to one format, so the comparison rests on the pixels alone.
    const auto argb = [](const QImage &image) {
        return image.convertToFormat(QImage::Format_ARGB32);
    };
    const QPixmap normal = icon.pixmap(QSize(16, 16), 1.0);
    QCOMPARE(normal.size(), QSize(16, 16));
    QCOMPARE(argb(normal.toImage()), argb(flagImage(index, 1)));
    // At device pixel ratio 2 the icon yields a 32 x 32 pixmap that still measures 16 x 16 logical
    // pixels, and it must match the scale-2 flag image.
    const QPixmap dense = icon.pixmap(QSize(16, 16), 2.0);
    QCOMPARE(dense.size(), QSize(32, 32));
    QCOMPARE(dense.deviceIndependentSize(), QSizeF(16, 16));
    QCOMPARE(argb(dense.toImage()), argb(flagImage(index, 2)));
}

void TestForecastGrid::headerRoles()
{
    ForecastGrid grid;
    const QAbstractItemModel &model = *grid.model();
    const QStringList captions = {u"id"_s,     u"Sport"_s, QString(), u"Time"_s,
                                  u"Home"_s,   u"Away"_s,  u"Bet"_s,  u"Odd"_s,
                                  u"orvane"_s, u"Score"_s, u"Rez"_s,  u"Profit"_s};
    for (int column = 0; column < ColumnCount; ++column) {
        const auto role = [&](int r) {
            return model.headerData(column, Qt::Horizontal, r);
        };
        // Every section has its caption, a (128, 128, 255) background, yellow ink, a bold 12-pixel
        // font and, before images are set, no picture.
        QCOMPARE(role(Qt::DisplayRole).toString(), captions[column]);
        QCOMPARE(role(Qt::BackgroundRole).value<QBrush>().color(), QColor(128, 128, 255));
        QCOMPARE(role(Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 255, 0));
        QVERIFY(role(Qt::FontRole).value<QFont>().bold());
        QCOMPARE(role(Qt::FontRole).value<QFont>().pixelSize(), 12);
        QCOMPARE(role(Qt::DecorationRole), QVariant());
    }
    grid.setFlagImages(FlagImages::bundled());
    // Setting flag images gives the Flag header a picture that matches the support header image at
    // scale 1.
    const QIcon flag = model.headerData(Flag, Qt::Horizontal, Qt::DecorationRole).value<QIcon>();
    QCOMPARE(flag.pixmap(QSize(16, 16), 1.0).toImage().convertToFormat(QImage::Format_ARGB32),
             headerFlagImage(1).convertToFormat(QImage::Format_ARGB32));
    QCOMPARE(model.headerData(Home, Qt::Horizontal, Qt::DecorationRole), QVariant());
    // Vertical header data is empty, in line with the hidden vertical header.
    QCOMPARE(model.headerData(0, Qt::Vertical), QVariant());
}

void TestForecastGrid::inksFollowThePalette()
{
    ForecastGrid grid;
    grid.AddRow();
    QPalette changed = grid.palette();
    changed.setColor(QPalette::ButtonText, QColor(10, 20, 30));
    changed.setColor(QPalette::Light, QColor(40, 50, 60));
    changed.setColor(QPalette::Base, QColor(70, 80, 90));
    // The palette changes before the row is published, so the roles are read from the new palette.
    grid.setPalette(changed);
    showNewRows(grid);
    const QAbstractItemModel &model = *grid.model();
    const auto brush = [&](int column, int role) {
        return model.index(0, column).data(role).value<QBrush>().color();
    };
    // Home ink follows ButtonText, Profit ink follows Light, and Odd keeps its fixed blue. The
    // background follows Base.
    QCOMPARE(brush(Home, Qt::ForegroundRole), QColor(10, 20, 30));
    QCOMPARE(brush(Profit, Qt::ForegroundRole), QColor(40, 50, 60));
    QCOMPARE(brush(Odd, Qt::ForegroundRole), QColor(0, 0, 255));
    QCOMPARE(brush(Home, Qt::BackgroundRole), QColor(70, 80, 90));
}

void TestForecastGrid::noRowSelectedAfterLoad()
{
    ForecastGrid grid;
    grid.resize(798, 100);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Forty rows overflow the 100-pixel height, so the view can scroll.
    addRows(grid, Home, QStringList(40, u"x"_s));

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.visualRect(grid.model()->index(1, Home)).center());
    const QModelIndexList selected = grid.selectionModel()->selectedIndexes();
    // A click selects the whole row. The selection model counts every column, the hidden Id and
    // Sport included, so there are ColumnCount indexes.
    QCOMPARE(selected.size(), ColumnCount);
    QVERIFY(std::all_of(selected.begin(), selected.end(),
                        [](const QModelIndex &i) { return i.row() == 1; }));

    grid.scrollToBottom();
    QVERIFY(grid.verticalScrollBar()->value() > 0);
    // ClearRows removes the selection and returns the scroll bar to the top.
    grid.ClearRows();
    QVERIFY(!grid.selectionModel()->hasSelection());
    QCOMPARE(grid.verticalScrollBar()->value(), 0);
    addRows(grid, Home, QStringList(40, u"y"_s));
    // Loading new rows does not restore a selection.
    QVERIFY(!grid.selectionModel()->hasSelection());
}

// Colours by the table's rules, with the desktop colours as Fusion's standard
// palette (pinned by the test main) gives them: COLOR_GRAYTEXT is its
// disabled Text (190, 190, 190), COLOR_WINDOW its Base (white);
// COLOR_ACTIVECAPTION has no palette role and keeps the classic desktop value
// (153, 180, 209).
void TestForecastGrid::paints()
{
    const QColor grayText(190, 190, 190);
    const QColor window(255, 255, 255);
    const QColor activeCaption(153, 180, 209);

    ForecastGrid grid;
    grid.setFlagImages(FlagImages::bundled());
    grid.resize(798, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // The frame width must match the support layout rules, or every expected rectangle below would
    // be offset.
    QCOMPARE(grid.frameWidth(), test::kGridFrame);
    grid.AddRow();
    grid.SetCellText(Home, 0, u"Arsenal & Chelsea & Tottenham Hotspur"_s);
    grid.SetCellColor(Rez, 0, QColor(0, 255, 0));
    grid.SetCellImageIndex(Flag, 0, 23);
    grid.AddRow();
    grid.SetCellImageIndex(Flag, 1, 500); // outside the set: nothing drawn
    showNewRows(grid);

    const QImage image = grid.grab().toImage();
    const QRect time = test::expectedHeaderRect(Time);
    // The Time header is filled with (128, 128, 255) and drawn with gray-text lines along its
    // bottom and its left edge.
    QCOMPARE(pixelAt(image, time.topLeft() + QPoint(1, 1)), QColor(128, 128, 255));
    QCOMPARE(pixelAt(image, {time.left() + 1, time.bottom()}), grayText);
    QCOMPARE(pixelAt(image, {time.left() - 1, time.top() + 5}), grayText);

    const QRect rez = test::expectedCellRect(Rez, 0);
    // The Rez cell's own green fills the inside; its right and bottom lines are in the
    // active-caption colour.
    QCOMPARE(pixelAt(image, rez.topLeft() + QPoint(1, 1)), QColor(0, 255, 0));
    QCOMPARE(pixelAt(image, {rez.right(), rez.center().y()}), activeCaption);
    QCOMPARE(pixelAt(image, {rez.center().x(), rez.bottom()}), activeCaption);

    // The flag is centred in the cell inside its lines: 30 x 15 pixels.
    const QImage flag = flagImage(23);
    // Three sample points inside the drawn flag are compared with the same points of the source
    // image.
    const QPoint flagAt = test::expectedCellRect(Flag, 0).topLeft() + QPoint(7, 0);
    for (const QPoint inFlag : {QPoint(8, 8), QPoint(3, 8), QPoint(3, 12)})
        QCOMPARE(pixelAt(image, flagAt + inFlag), QColor::fromRgb(flag.pixel(inFlag)));
    // The out-of-set index leaves the cell in the window colour.
    QCOMPARE(pixelAt(image, test::expectedCellRect(Flag, 1).topLeft() + QPoint(15, 8)), window);

    // Below the last row: the window colour.
    QCOMPARE(pixelAt(image, test::expectedCellRect(Home, 1).bottomLeft() + QPoint(5, 10)), window);

    // The triangle shows in a wide header, and is left out of a narrow one.
    const auto section = [&](int column) {
        // Grabs only the given header section, so the images compare one section before and after
        // a sort.
        return grid.grab(test::expectedHeaderRect(column)).toImage();
    };
    const QImage homePlain = section(Home);
    const QImage rezPlain = section(Rez);
    grid.sortByHeaderClick(Home);
    const QImage homeUp = section(Home);
    grid.sortByHeaderClick(Home);
    // The ascending and descending states each change the Home section, so the sort indicator is
    // drawn in this wide header.
    QVERIFY(homeUp != homePlain);
    QVERIFY(section(Home) != homeUp);
    grid.sortByHeaderClick(Rez);
    // Rez is 33 pixels wide, so its section looks the same after sorting: the indicator is left
    // out.
    QCOMPARE(section(Rez), rezPlain);
}

void TestForecastGrid::noImagesNoFlags()
{
    ForecastGrid grid;
    grid.resize(798, 100);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.AddRow();
    grid.SetCellImageIndex(Flag, 0, 23);
    showNewRows(grid);

    const QImage image = grid.grab().toImage();
    // Trimming one pixel from the right and bottom leaves out the grid lines, so only the inside
    // is checked.
    const QRect cell = test::expectedCellRect(Flag, 0).adjusted(0, 0, -1, -1);
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            QCOMPARE(pixelAt(image, {x, y}), QColor(255, 255, 255));
    // Without flag images, the Flag header is plain (128, 128, 255) throughout.
    const QRect header = test::expectedHeaderRect(Flag).adjusted(0, 0, -1, -1);
    for (int y = header.top(); y <= header.bottom(); ++y)
        for (int x = header.left(); x <= header.right(); ++x)
            QCOMPARE(pixelAt(image, {x, y}), QColor(128, 128, 255));
}

void TestForecastGrid::selectionShowsOnlyWithFocus()
{
    ForecastGrid grid;
    grid.resize(798, 200);
    grid.show();
    grid.activateWindow();
    // Keyboard focus needs an active window, so the test waits for activation before moving focus.
    QVERIFY(QTest::qWaitForWindowActive(&grid));
    grid.AddRow();
    grid.SetCellColor(Rez, 0, QColor(0, 255, 0));
    showNewRows(grid);
    grid.selectRow(0);
    const QPoint inRez = test::expectedCellRect(Rez, 0).topLeft() + QPoint(1, 1);

    grid.clearFocus();
    QVERIFY(!grid.hasFocus());
    // Without focus, the selected row shows the cell's own green.
    QCOMPARE(pixelAt(grid.grab().toImage(), inRez), QColor(0, 255, 0));
    grid.setFocus();
    QVERIFY(grid.hasFocus());
    // With focus, the selection colour (128, 128, 192) covers the cell colour.
    QCOMPARE(pixelAt(grid.grab().toImage(), inRez), QColor(128, 128, 192));
}

void TestForecastGrid::columnEdges_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("drag"); // pixels; 0: a double click on the edge
    QTest::addColumn<int>("width");

    // Fitted: the widest of the caption and the texts, each in its own font, plus
    // the margins and the line that a text needs to fit without a pop-up.
    const auto fitted = [](const QString &caption, const QString &text, bool bold) {
        return std::max(QFontMetrics(forecastCellFont(true)).horizontalAdvance(caption),
                        QFontMetrics(forecastCellFont(bold)).horizontalAdvance(text)) +
               5;
    };
    const QString longName = u"Borussia Mönchengladbach II"_s;
    // Home is 118 wide by default, so a 40-pixel drag gives 158. Bet is 130 wide, so a -60 drag
    // gives 70.
    QTest::newRow("drag widens") << int(Home) << QStringList{longName, u"Ajax"_s} << 40 << 158;
    QTest::newRow("drag narrows") << int(Bet) << QStringList{u"1"_s, u"X2"_s} << -60 << 70;
    QTest::newRow("double click fits a long name")
        << int(Home) << QStringList{u"Ajax"_s, longName} << 0 << fitted(u"Home"_s, longName, false);
    QTest::newRow("double click fits the caption")
        << int(Bet) << QStringList{u"1"_s, u"X2"_s} << 0 << fitted(u"Bet"_s, u"X2"_s, true);
}

// An edge resizes and never sorts; a click on the section still sorts; a new
// load keeps the width the user gave.
void TestForecastGrid::columnEdges()
{
    QFETCH(int, column);
    QFETCH(QStringList, texts);
    QFETCH(int, drag);

    ForecastGrid grid;
    grid.resize(798, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    addRows(grid, column, texts);
    QHeaderView *header = grid.horizontalHeader();
    QWidget *port = header->viewport();
    const auto middle = [&] {
        return QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, 8);
    };
    // A click in the middle of the section sorts ascending before any resize is tried.
    QTest::mouseClick(port, Qt::LeftButton, {}, middle());
    QCOMPARE(grid.sortOrder(), Qt::AscendingOrder);
    const QStringList sorted = columnTexts(grid, column);

    // The last pixel of the section is on its edge, where the header starts a resize instead of a
    // click.
    const QPoint edge(header->sectionViewportPosition(column) + header->sectionSize(column) - 1, 8);
    if (drag != 0) {
        QTest::mousePress(port, Qt::LeftButton, {}, edge);
        // The move comes in two steps, so the header sees a drag in progress before the release.
        QTest::mouseMove(port, edge + QPoint(drag / 2, 0));
        QTest::mouseMove(port, edge + QPoint(drag, 0));
        QTest::mouseRelease(port, Qt::LeftButton, {}, edge + QPoint(drag, 0));
    } else { // press, release, press, double click, release
        QTest::mouseClick(port, Qt::LeftButton, {}, edge);
        QTest::mousePress(port, Qt::LeftButton, {}, edge);
        QTest::mouseDClick(port, Qt::LeftButton, {}, edge);
        QTest::mouseRelease(port, Qt::LeftButton, {}, edge);
    }
    // QTEST compares against the "width" value of the current data row.
    QTEST(grid.columnWidth(column), "width");
    // The press on the edge neither changed the sort column or order nor reordered the rows.
    QCOMPARE(grid.sortColumn(), column);
    QCOMPARE(grid.sortOrder(), Qt::AscendingOrder);
    QCOMPARE(columnTexts(grid, column), sorted);

    // A clear and a new load keep the width the user set.
    grid.ClearRows();
    addRows(grid, column, texts);
    QTEST(grid.columnWidth(column), "width");
    // A later click in the middle still sorts and toggles the order to descending.
    QTest::mouseClick(port, Qt::LeftButton, {}, middle());
    QCOMPARE(grid.sortOrder(), Qt::DescendingOrder);
}

ORVANE_GUI_TEST_MAIN(TestForecastGrid)
#include "test_forecast_grid.moc"
