/*
 * Serves the forecast table's rows to Qt views, keeping each row in a deque with one shared byte
 * buffer whose Windows-1251 ranges are decoded only when a cell is shown; texts given as strings
 * live in m_strings instead. A row that addRow starts is filled while rowCount() still leaves it
 * out, then announceNewRow inserts it whole at the next addRow, at a sort, or from a queued call
 * when the event loop runs. Every setter checks its cell through added() and signals through
 * changed(), which stays silent for the row still being built. sort reorders rows stably and moves
 * persistent indexes with them.
 */
#include "table/forecast_grid_model.h"

#include "table/forecast_columns.h"
#include "text/text_codec.h"

#include <QBrush>
#include <QGuiApplication>
#include <QIcon>
#include <algorithm>
#include <limits>
#include <string_view>

namespace orvane {

namespace {

bool validColumn(int column)
{
    return column >= 0 && column < ForecastGridModel::ColumnCount;
}

// A view over the string's own UTF-16 units, with no copy; it is valid only while `text` lives,
// which holds for the operands of one comparison.
std::u16string_view units(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size())};
}

// Texts compare by UTF-16 code units, with no regard to locale.
struct ByUnits {
    bool operator()(const QString &a, const QString &b) const { return units(a) < units(b); }
};

// The roles each kind of change reports: the image roles include DecorationRole because the icon
// is looked up from the index, and a palette change touches both ink and the window-coloured
// backgrounds.
const QList<int> kTextRoles{Qt::DisplayRole};
const QList<int> kImageRoles{ForecastGridModel::ImageIndexRole, Qt::DecorationRole};
const QList<int> kBackgroundRoles{Qt::BackgroundRole};
const QList<int> kHintRoles{ForecastGridModel::HintRole};
const QList<int> kPaletteRoles{Qt::ForegroundRole, Qt::BackgroundRole};

QVariant alignment(Qt::Alignment horizontal)
{
    return QVariant::fromValue(horizontal | Qt::AlignVCenter);
}

// Each column takes one bit of Row::decimalComma; the twelve columns fit in 16 bits, and callers
// pass only columns that are already checked.
quint16 columnBit(int column)
{
    return quint16(1u << column);
}

// A null icon becomes an empty variant, so the view draws no decoration at all rather than an
// empty one.
QVariant iconOrNothing(const QIcon &icon)
{
    return icon.isNull() ? QVariant() : QVariant(icon);
}

// Row indices in a stable order of their keys. The keys are made side by
// side first, so the comparisons do not stride over whole rows.
template <typename KeyOf, typename Less = std::less<>>
void sortedPlaces(std::vector<int> &place, Qt::SortOrder order, KeyOf keyOf, Less less = {})
{
    using Key = decltype(keyOf(size_t()));
    // On return place[i] is the old index of the row that goes to position i. For keys
    // {"b","a","b"} ascending: (a,1),(b,0),(b,2) gives {1,0,2}. Descending swaps the comparison's
    // arguments rather than reversing the result, so equal keys keep their order: {0,2,1}.
    std::vector<std::pair<Key, int>> keys;
    keys.reserve(place.size());
    for (size_t i = 0; i < place.size(); ++i)
        keys.emplace_back(keyOf(i), int(i));
    if (order == Qt::AscendingOrder)
        std::stable_sort(keys.begin(), keys.end(),
                         [less](const auto &a, const auto &b) { return less(a.first, b.first); });
    else
        std::stable_sort(keys.begin(), keys.end(),
                         [less](const auto &a, const auto &b) { return less(b.first, a.first); });
    std::transform(keys.begin(), keys.end(), place.begin(), [](const auto &k) { return k.second; });
}

} // namespace

ForecastGridModel::ForecastGridModel(QObject *parent)
    : QAbstractTableModel(parent), m_palette(QGuiApplication::palette()),
      m_regular(forecastCellFont(false)), m_bold(forecastCellFont(true))
{
}

int ForecastGridModel::rowCount(const QModelIndex &parent) const
{
    // The row being built is not counted: with 5 rows stored and m_building set, views see 4.
    return parent.isValid() ? 0 : int(m_rows.size()) - int(m_building);
}

int ForecastGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ForecastGridModel::data(const QModelIndex &index, int role) const
{
    // checkIndex also compares the row with rowCount(), so the unannounced last row is never
    // served.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows[size_t(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return column == Flag ? QVariant() : QVariant(textOf(row, column));
    case Qt::DecorationRole:
        return column == Flag ? iconOrNothing(m_flags.icon(row.imageIndex)) : QVariant();
    case ImageIndexRole:
        return column == Flag ? QVariant(row.imageIndex) : QVariant();
    case HintRole:
        return decoded(row, row.hint[column]);
    case Qt::AccessibleTextRole:
        // A screen reader cannot see the flag: it reads the league the flag stands for.
        return column == Flag ? decoded(row, row.hint[column]) : QVariant();
    case Qt::BackgroundRole:
        // Set colours come from QColor::rgb(), which is always opaque, so alpha 0 means only "no
        // colour set" and falls back to the palette's window colour.
        return QBrush(qAlpha(row.background[column]) ? QColor::fromRgb(row.background[column])
                                                     : systemColor(SystemColor::Window, m_palette));
    case Qt::ForegroundRole:
        return QBrush(columnInk(column, m_palette));
    case Qt::FontRole:
        return columnLook(column).bold ? m_bold : m_regular;
    case Qt::TextAlignmentRole:
        return alignment(columnLook(column).alignment);
    default:
        return {};
    }
}

QVariant ForecastGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !validColumn(section))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromUtf16(columnLook(section).caption);
    case Qt::DecorationRole:
        return section == Flag ? iconOrNothing(m_flags.headerIcon()) : QVariant();
    case Qt::AccessibleTextRole:
        return section == Flag ? QVariant(QStringLiteral("League")) : QVariant();
    case Qt::FontRole:
        return m_bold;
    case Qt::ForegroundRole:
        return QBrush(QColor::fromRgb(kHeaderInk));
    case Qt::BackgroundRole:
        return QBrush(QColor::fromRgb(kHeaderBackground));
    case Qt::TextAlignmentRole:
        return alignment(Qt::AlignHCenter);
    default:
        return {};
    }
}

Qt::ItemFlags ForecastGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void ForecastGridModel::sort(int column, Qt::SortOrder order)
{
    // The row being built joins first, so it is sorted with the rest and has a valid index
    // afterwards.
    announceNewRow();
    if (!validColumn(column) || m_rows.size() < 2)
        return;

    std::vector<int> place(m_rows.size());
    if (column == Flag) {
        sortedPlaces(place, order, [this](size_t i) { return m_rows[i].imageIndex; });
    } else {
        sortedPlaces(
            place, order, [this, column](size_t i) { return textOf(m_rows[i], column); },
            ByUnits());
    }

    // An order that does not change sends no layout signals, so views keep their state untouched.
    bool moved = false;
    for (size_t i = 0; i < place.size() && !moved; ++i)
        moved = place[i] != int(i);
    if (!moved)
        return;

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::deque<Row> sorted;
    for (const int from : place)
        sorted.push_back(std::move(m_rows[size_t(from)]));
    m_rows.swap(sorted);

    // newRow inverts place, mapping an old row to its new one: place {2,0,1} gives newRow {1,2,0}.
    const QModelIndexList before = persistentIndexList();
    if (!before.isEmpty()) {
        std::vector<int> newRow(place.size());
        for (size_t i = 0; i < place.size(); ++i)
            newRow[size_t(place[i])] = int(i);
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex &index : before)
            after.append(index.isValid() ? createIndex(newRow[size_t(index.row())], index.column())
                                         : QModelIndex());
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ForecastGridModel::setPalette(const QPalette &palette)
{
    if (palette == m_palette)
        return;
    m_palette = palette;
    // An empty model has no valid index for the range's corners, so there is nothing to signal.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1), kPaletteRoles);
}

void ForecastGridModel::setFlagImages(const FlagImages &images)
{
    m_flags = images;
    if (rowCount() > 0)
        emit dataChanged(index(0, Flag), index(rowCount() - 1, Flag), {Qt::DecorationRole});
    emit headerDataChanged(Qt::Horizontal, Flag, Flag);
}

void ForecastGridModel::clearRows()
{
    // Resetting also drops the building flag, so a queued announcement still pending finds nothing
    // to insert; every string slot goes too.
    beginResetModel();
    m_rows.clear();
    m_building = false;
    m_strings.clear();
    endResetModel();
}

void ForecastGridModel::addRow()
{
    // The previous row joins first, so at most one row is ever unannounced. The queued call is
    // posted once per event-loop turn, not once per row; with `this` as context it is dropped if
    // the model is destroyed.
    announceNewRow();
    m_rows.emplace_back();
    m_building = true;
    if (!m_announcePosted) {
        m_announcePosted = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_announcePosted = false;
                announceNewRow();
            },
            Qt::QueuedConnection);
    }
}

void ForecastGridModel::announceNewRow()
{
    if (!m_building)
        return;
    const int at = int(m_rows.size()) - 1;
    // The flag is cleared between begin and end, so rowCount() grows by exactly one inside the
    // insertion, as the view expects.
    beginInsertRows({}, at, at);
    m_building = false;
    endInsertRows();
}

ForecastGridModel::Row *ForecastGridModel::added(int column, int row)
{
    // Rows are checked against the stored rows, not rowCount(), so the row being built can be
    // filled.
    if (!validColumn(column) || row < 0 || size_t(row) >= m_rows.size())
        return nullptr;
    return &m_rows[size_t(row)];
}

void ForecastGridModel::changed(int column, int row, const QList<int> &roles)
{
    if (m_building && size_t(row) == m_rows.size() - 1)
        return; // the row being built: it is announced whole
    const QModelIndex at = index(row, column);
    emit dataChanged(at, at, roles);
}

// A cell that already holds a string overwrites its own slot, so setting it again does not grow
// m_strings; any other cell, empty or a range, takes a new slot.
void ForecastGridModel::putString(Text &cell, const QString &text)
{
    if (cell.size == Text::kString) {
        m_strings[size_t(cell.at)] = text;
        return;
    }
    cell = {qint32(m_strings.size()), Text::kString};
    m_strings.push_back(text);
}

bool ForecastGridModel::putRange(Row &row, Text &cell, const QByteArray &buffer,
                                 QByteArrayView text)
{
    // An empty text clears the cell (size kNone), which shows as an empty string, and counts as
    // kept.
    if (text.isEmpty()) {
        cell = {};
        return true;
    }
    // Compared as addresses: whether `text` lies inside `buffer`.
    const auto first = reinterpret_cast<quintptr>(buffer.constData());
    const auto at = reinterpret_cast<quintptr>(text.data());
    const auto size = quintptr(buffer.size());
    // Unsigned differences avoid overflow: with buffer at 1000 of size 50 and text at 1040, a
    // length of 10 fits (10 <= 50 - 40) but 11 does not. Buffers over the qint32 range are refused
    // because offsets are stored as qint32.
    if (at < first || at - first > size || quintptr(text.size()) > size - (at - first) ||
        buffer.size() > std::numeric_limits<qint32>::max())
        return false;
    // The row's first range fixes its buffer; a later range from a different buffer is refused,
    // and the caller decodes that text at once.
    if (row.bytes.isNull())
        row.bytes = buffer;
    if (row.bytes.constData() != buffer.constData())
        return false;
    cell = {qint32(at - first), qint32(text.size())};
    return true;
}

QString ForecastGridModel::decoded(const Row &row, const Text &cell, bool decimalComma) const
{
    if (cell.size == Text::kString)
        return m_strings[size_t(cell.at)];
    // kNone, the only other negative size, is an empty cell.
    if (cell.size < 0)
        return {};
    QString text = fromCp1251(QByteArrayView(row.bytes).sliced(cell.at, cell.size));
    if (decimalComma)
        text.replace(u'.', u',');
    return text;
}

QString ForecastGridModel::textOf(const Row &row, int column) const
{
    return decoded(row, row.text[column], row.decimalComma & columnBit(column));
}

void ForecastGridModel::setText(int column, int row, const QString &text)
{
    Row *cells = added(column, row);
    if (!cells || column == Flag)
        return;
    putString(cells->text[column], text);
    // A string already shows as given, so the column's comma bit is cleared and cannot rewrite a
    // later string.
    cells->decimalComma &= quint16(~columnBit(column));
    changed(column, row, kTextRoles);
}

void ForecastGridModel::setText(int column, int row, const QByteArray &buffer, QByteArrayView text,
                                bool decimalComma)
{
    Row *cells = added(column, row);
    if (!cells || column == Flag)
        return;
    const bool kept = putRange(*cells, cells->text[column], buffer, text);
    // A refused range is decoded now, with the comma replacement done once here; the bit is set
    // only for kept ranges, so the text is never replaced again when shown.
    if (!kept) {
        QString now = fromCp1251(text);
        if (decimalComma)
            now.replace(u'.', u',');
        putString(cells->text[column], now);
    }
    if (kept && decimalComma)
        cells->decimalComma |= columnBit(column);
    else
        cells->decimalComma &= quint16(~columnBit(column));
    changed(column, row, kTextRoles);
}

void ForecastGridModel::setImageIndex(int column, int row, int index)
{
    Row *cells = added(column, row);
    // Only the flag column keeps an image index; other columns ignore the call.
    if (!cells || column != Flag)
        return;
    cells->imageIndex = index;
    changed(column, row, kImageRoles);
}

void ForecastGridModel::setBackground(int column, int row, const QColor &color)
{
    Row *cells = added(column, row);
    if (!cells)
        return;
    // An invalid colour is stored as 0, alpha 0, which data() shows as the window colour.
    cells->background[column] = color.isValid() ? color.rgb() : QRgb(0);
    changed(column, row, kBackgroundRoles);
}

void ForecastGridModel::setHint(int column, int row, const QString &hint)
{
    Row *cells = added(column, row);
    if (!cells)
        return;
    putString(cells->hint[column], hint);
    changed(column, row, kHintRoles);
}

void ForecastGridModel::setHint(int column, int row, const QByteArray &buffer, QByteArrayView hint)
{
    Row *cells = added(column, row);
    if (!cells)
        return;
    if (!putRange(*cells, cells->hint[column], buffer, hint))
        putString(cells->hint[column], fromCp1251(hint));
    changed(column, row, kHintRoles);
}

} // namespace orvane
