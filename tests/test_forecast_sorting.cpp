/*
 * Checks the ordering ForecastGrid applies on a header click. Text columns compare by UTF-16 code
 * unit and the Flag column by image index. Rows with equal keys keep their previous order, each
 * column remembers its own direction, and hidden or out-of-range columns are ignored. Rows come
 * from the addRows helper and are read back with columnTexts. One test clicks the real header of a
 * shown window, and another checks the geometry sortMarkRect returns for the sort mark.
 */
#include "table/forecast_grid.h"
#include "table/forecast_header.h"
#include "tests/support/grid_rows.h"
#include "tests/support/gui_test_main.h"

#include <QHeaderView>
#include <QTest>

using namespace orvane;
using namespace orvane::test;
using enum orvane::ForecastGridModel::Column;
using namespace Qt::StringLiterals;

class TestForecastSorting : public QObject {
    Q_OBJECT

private slots:
    void sortsTextsByCodeUnits_data();
    void sortsTextsByCodeUnits();
    void sortsFlagsByIndex();
    void equalKeysKeepTheirOrder();
    void remembersDirectionPerColumn();
    void newLoadKeepsReplyOrder();
    void headerClickSorts();
    void sortMark_data();
    void sortMark();
};

// Each row lists the unsorted texts of one column and the order expected after one click. Profit
// is compared as text, so "-12" precedes "-3" and "10" precedes "7". Uppercase sorts before
// lowercase, a prefix sorts before its extensions, and Cyrillic Ё (U+0401), Я (U+042F) and я
// (U+044F) all follow Latin.
void TestForecastSorting::sortsTextsByCodeUnits_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("ascending");

    QTest::newRow("profit as text")
        << int(Profit) << QStringList{u"10"_s, u""_s, u"-3"_s, u"7"_s, u"-12"_s, u""_s}
        << QStringList{u""_s, u""_s, u"-12"_s, u"-3"_s, u"10"_s, u"7"_s};
    QTest::newRow("case and prefixes")
        << int(Home) << QStringList{u"b"_s, u"ab"_s, u"B"_s, u"a"_s, u"A"_s}
        << QStringList{u"A"_s, u"B"_s, u"a"_s, u"ab"_s, u"b"_s};
    QTest::newRow("cyrillic after latin")
        << int(Away) << QStringList{u"я"_s, u"Я"_s, u"z"_s, u"Ё"_s}
        << QStringList{u"z"_s, u"Ё"_s, u"Я"_s, u"я"_s};
    // Code units, not code points: a surrogate (D83D) sorts before U+FFFD.
    QTest::newRow("surrogates") << int(Bet) << QStringList{u"\uFFFD"_s, u"\U0001F600"_s}
                                << QStringList{u"\U0001F600"_s, u"\uFFFD"_s};
}

// The first click on a fresh grid always sorts ascending and the second flips to descending.
// Descending is checked as the ascending list reversed.
void TestForecastSorting::sortsTextsByCodeUnits()
{
    QFETCH(int, column);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, ascending);

    ForecastGrid grid;
    addRows(grid, column, texts);
    grid.sortByHeaderClick(column);
    QCOMPARE(grid.sortOrder(), Qt::AscendingOrder);
    QCOMPARE(columnTexts(grid, column), ascending);
    grid.sortByHeaderClick(column);
    QCOMPARE(grid.sortOrder(), Qt::DescendingOrder);
    QStringList descending(ascending.crbegin(), ascending.crend());
    if (column == Profit) // the two empty cells keep their order
        descending = QStringList{u"7"_s, u"10"_s, u"-3"_s, u"-12"_s, u""_s, u""_s};
    QCOMPARE(columnTexts(grid, column), descending);
}

// Flag cells are compared as numbers. Ascending gives 9 before 23 before 100, where text order
// would put "100" ahead of "23".
void TestForecastSorting::sortsFlagsByIndex()
{
    ForecastGrid grid;
    const QList<int> indices = {23, 0, 102, 9, 100};
    for (const int index : indices) {
        grid.AddRow();
        grid.SetCellImageIndex(Flag, grid.RowCount() - 1, index);
    }
    const auto images = [&grid] {
        QList<int> out;
        for (int row = 0; row < grid.RowCount(); ++row)
            out << cellImageIndex(grid, row);
        return out;
    };
    grid.sortByHeaderClick(Flag);
    QCOMPARE(images(), QList<int>({0, 9, 23, 100, 102}));
    grid.sortByHeaderClick(Flag);
    QCOMPARE(images(), QList<int>({102, 100, 23, 9, 0}));
}

// Id texts show each row's original position. Ascending on "b","a","b","a" yields rows 1,3,0,2.
// Descending yields 0,2,1,3, not 2,0,3,1, so ties keep their prior order in both directions.
void TestForecastSorting::equalKeysKeepTheirOrder()
{
    ForecastGrid grid;
    addRows(grid, Time, {u"b"_s, u"a"_s, u"b"_s, u"a"_s});
    grid.sortByHeaderClick(Time);
    QCOMPARE(columnTexts(grid, Id), QStringList({u"1"_s, u"3"_s, u"0"_s, u"2"_s}));
    grid.sortByHeaderClick(Time);
    QCOMPARE(columnTexts(grid, Id), QStringList({u"0"_s, u"2"_s, u"1"_s, u"3"_s}));
}

void TestForecastSorting::remembersDirectionPerColumn()
{
    ForecastGrid grid;
    addRows(grid, Home, {u"b"_s, u"a"_s, u"c"_s});
    // Before any click the grid reports sort column -1.
    QCOMPARE(grid.sortColumn(), -1);

    // Each click sorts by the given column and checks both the sort column and the direction that
    // results.
    const auto click = [&grid](int column, Qt::SortOrder expected) {
        grid.sortByHeaderClick(column);
        QCOMPARE(grid.sortColumn(), column);
        QCOMPARE(grid.sortOrder(), expected);
    };
    // A column never sorted starts ascending. Clicking the current sort column flips it, and
    // switching to another column reuses the direction that column last had. After Home goes
    // descending, Away starts ascending, then Home returns still descending.
    click(Home, Qt::AscendingOrder);
    click(Home, Qt::DescendingOrder);
    QCOMPARE(columnTexts(grid, Home), QStringList({u"c"_s, u"b"_s, u"a"_s}));
    click(Away, Qt::AscendingOrder);
    click(Home, Qt::DescendingOrder); // kept while Away was the sort column
    click(Away, Qt::AscendingOrder);
    click(Away, Qt::DescendingOrder);
    click(Home, Qt::DescendingOrder);
    click(Home, Qt::AscendingOrder);

    // Hidden columns have no header to click.
    grid.sortByHeaderClick(Id);
    // ColumnCount is one past the last column. Like the hidden Id column, a click on it leaves the
    // sort column on Home.
    grid.sortByHeaderClick(ColumnCount);
    QCOMPARE(grid.sortColumn(), int(Home));
}

// A row added after a sort is appended unsorted, so "0" stays last. After ClearRows, new rows keep
// their arrival order, but the grid still remembers Home as the ascending sort column. The next
// click on Home therefore flips it to descending.
void TestForecastSorting::newLoadKeepsReplyOrder()
{
    ForecastGrid grid;
    addRows(grid, Home, {u"b"_s, u"a"_s, u"c"_s});
    grid.sortByHeaderClick(Home);
    addRows(grid, Home, {u"0"_s});
    QCOMPARE(columnTexts(grid, Home), QStringList({u"a"_s, u"b"_s, u"c"_s, u"0"_s}));

    grid.ClearRows();
    addRows(grid, Home, {u"b"_s, u"a"_s, u"c"_s});
    QCOMPARE(columnTexts(grid, Home), QStringList({u"b"_s, u"a"_s, u"c"_s}));
    grid.sortByHeaderClick(Home);
    QCOMPARE(grid.sortOrder(), Qt::DescendingOrder);
    QCOMPARE(columnTexts(grid, Home), QStringList({u"c"_s, u"b"_s, u"a"_s}));
}

// The window must be exposed before clicking so the header has real section geometry. The click
// lands 10 pixels inside the Away section and 8 pixels down, within the header's height.
void TestForecastSorting::headerClickSorts()
{
    ForecastGrid grid;
    grid.resize(798, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    addRows(grid, Away, {u"b"_s, u"c"_s, u"a"_s});
    QHeaderView *header = grid.horizontalHeader();
    const QPoint away(header->sectionViewportPosition(Away) + 10, 8);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, away);
    QCOMPARE(columnTexts(grid, Away), QStringList({u"a"_s, u"b"_s, u"c"_s}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, away);
    QCOMPARE(columnTexts(grid, Away), QStringList({u"c"_s, u"b"_s, u"a"_s}));
}

// Each row gives a header section and the x where its content ends. The mark is expected to fit
// only when there is room to its right. With a 40-pixel section, content ending at 25 still fits
// and content ending at 26 does not.
void TestForecastSorting::sortMark_data()
{
    QTest::addColumn<QRect>("section");
    QTest::addColumn<int>("contentRight");
    QTest::addColumn<bool>("fits");

    QTest::newRow("wide section") << QRect(100, 0, 118, 18) << 170 << true;
    QTest::newRow("last pixel") << QRect(0, 0, 40, 18) << 25 << true;
    QTest::newRow("one pixel short") << QRect(0, 0, 40, 18) << 26 << false;
    QTest::newRow("narrow section") << QRect(0, 0, 33, 18) << 29 << false;
}

// When the mark fits, it is always 8 pixels wide, starts 4 pixels after the content and lies
// wholly inside the section. When it does not fit, no rectangle is returned.
void TestForecastSorting::sortMark()
{
    QFETCH(QRect, section);
    QFETCH(int, contentRight);
    QFETCH(bool, fits);

    const std::optional<QRect> mark = sortMarkRect(section, contentRight);
    QCOMPARE(mark.has_value(), fits);
    if (fits) {
        QCOMPARE(mark->width(), 8);
        QCOMPARE(mark->left(), contentRight + 4);
        QVERIFY(section.contains(*mark));
    }
}

ORVANE_GUI_TEST_MAIN(TestForecastSorting)
#include "test_forecast_sorting.moc"
