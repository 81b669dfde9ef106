/*
 * Keeps a list's rows and cells in flat arrays and translates between two numberings: the list's
 * own, which counts each row at once, and Qt's, which stops at m_announced. Inserted rows wait
 * until flush() reports them; setColumns(), removeRows() and reorder() flush first, so that both
 * numberings agree while the arrays are reshaped. Reads through cell() and data() pass
 * ensureFilled(), which may call back into the model before the read goes on. Since Qt's row count
 * is m_announced itself, that counter has to change between the begin and end calls of an
 * insertion or removal.
 */
#include "toolkit/ListboxModel.h"

#include <algorithm>
#include <stdexcept>

namespace toolkit {

ListboxModel::ListboxModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

ListboxModel::~ListboxModel() = default;

void ListboxModel::setColumns(int count)
{
    count = std::max(count, 1);
    if (count == m_columns)
        return;
    // Staged cells are laid out at the old width too; committing them first leaves only m_cells to
    // rebuild.
    flush();
    // Moves the cells to the new stride: going from 2 to 3 columns, row 1's second cell goes from
    // place 3 to place 4. Columns that both widths share keep their cells, added ones start as
    // default cells, dropped ones are lost. It reads m_columns as the old width, so that field is
    // set only afterwards.
    const auto restride = [this, count](std::deque<Cell> &cells, size_t rows) {
        std::deque<Cell> out(rows * size_t(count));
        const int keep = std::min(count, m_columns);
        for (size_t r = 0; r < rows; ++r) {
            for (int c = 0; c < keep; ++c)
                out[r * size_t(count) + size_t(c)] = std::move(cells[r * size_t(m_columns) + size_t(c)]);
        }
        cells.swap(out);
    };
    if (count > m_columns) {
        beginInsertColumns({}, m_columns, count - 1);
        restride(m_cells, m_rows.size());
        m_columns = count;
        endInsertColumns();
    } else {
        beginRemoveColumns({}, count, m_columns - 1);
        restride(m_cells, m_rows.size());
        m_columns = count;
        endRemoveColumns();
    }
}

bool ListboxModel::isStaged(int r) const
{
    return m_stageAt >= 0 && r >= m_stageAt && r < m_stageAt + int(m_stagedRows.size());
}

// Maps a list row to its storage in three zones. With a block of 3 staged at 5, row 4 is
// m_rows[4], row 6 is m_stagedRows[1] and row 9 is m_rows[6]. It does not fill the row, so depth
// and flags can be read cheaply. The index is not checked, and a later insertion or flush may
// invalidate the reference.
const ListboxModel::Row &ListboxModel::row(int r) const
{
    if (m_stageAt >= 0) {
        const int n = int(m_stagedRows.size());
        if (r >= m_stageAt && r < m_stageAt + n)
            return m_stagedRows[size_t(r - m_stageAt)];
        if (r >= m_stageAt + n)
            return m_rows[size_t(r - n)];
    }
    return m_rows[size_t(r)];
}

ListboxModel::Row &ListboxModel::row(int r)
{
    // The const overload holds the only copy of the mapping; casting const away is valid because
    // this object is not const here.
    return const_cast<Row &>(std::as_const(*this).row(r));
}

const ListboxModel::Cell &ListboxModel::cell(int r, int c) const
{
    // Comes before the lookup, as the fill writes the row's cells through this same method. That
    // does not recurse without end: the row's toFill flag is already down when the fill runs.
    ensureFilled(r);
    const size_t column = size_t(c);
    if (m_stageAt >= 0) {
        const int n = int(m_stagedRows.size());
        if (r >= m_stageAt && r < m_stageAt + n)
            return m_stagedCells[size_t(r - m_stageAt) * size_t(m_columns) + column];
        if (r >= m_stageAt + n)
            return m_cells[size_t(r - n) * size_t(m_columns) + column];
    }
    return m_cells[size_t(r) * size_t(m_columns) + column];
}

ListboxModel::Cell &ListboxModel::cell(int r, int c)
{
    return const_cast<Cell &>(std::as_const(*this).cell(r, c));
}

void ListboxModel::insertRow(int r, Row newRow, const QString &text)
{
    r = std::clamp(r, 0, rowCount());
    const int n = int(m_stagedRows.size());
    // A place directly before, inside or directly after the block can join it: a block of 3 at 5
    // takes 5 to 8, while 4 or 9 commits it first. The commit leaves the list's numbering as it
    // was, so r stays valid.
    if (m_stageAt >= 0 && (r < m_stageAt || r > m_stageAt + n))
        flush();
    if (m_stageAt < 0 && r == int(m_rows.size())) {
        // At the end: straight into the arrays, past what Qt knows.
        m_rows.push_back(std::move(newRow));
        const size_t first = m_cells.size();
        m_cells.resize(first + size_t(m_columns));
        m_cells[first].text = text;
        return;
    }
    if (m_stageAt < 0) {
        if (m_announced < int(m_rows.size()))
            flush(); // rows waiting at the end go first
        m_stageAt = r;
    }
    // Both staged arrays are indexed from the start of the block, not from the start of the list.
    const size_t at = size_t(r - m_stageAt);
    m_stagedRows.insert(m_stagedRows.begin() + ptrdiff_t(at), std::move(newRow));
    const size_t first = at * size_t(m_columns);
    if (first == m_stagedCells.size()) {
        m_stagedCells.resize(first + size_t(m_columns));
    } else {
        // A Cell holds a unique_ptr and cannot be copied, so the vector's insert of n equal values
        // is not available; a row of fresh cells is moved in instead.
        std::vector<Cell> fresh(static_cast<size_t>(m_columns));
        m_stagedCells.insert(m_stagedCells.begin() + ptrdiff_t(first), std::make_move_iterator(fresh.begin()),
                             std::make_move_iterator(fresh.end()));
    }
    m_stagedCells[first].text = text;
}

void ListboxModel::flush()
{
    // The views hear of an insertion while it is under way, and may read the model back (a
    // selection that moves down raises the list's Change, whose handler asks for the selected
    // rows, which flushes): the insertion under way is the flush they wait for.
    if (m_flushing)
        return;
    m_flushing = true;
    // Lowers the flag on each way out, the early return below and an exception included; left up,
    // it would turn later flushes into no-ops.
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_flushing};
    // Rows added at the end are already in the arrays, so only the counter moves: with 100
    // announced and 250 held, Qt is told of rows 100 to 249.
    if (m_announced < int(m_rows.size())) {
        beginInsertRows({}, m_announced, int(m_rows.size()) - 1);
        m_announced = int(m_rows.size());
        endInsertRows();
    }
    if (m_stagedRows.empty()) {
        m_stageAt = -1;
        return;
    }
    const int at = m_stageAt;
    const int n = int(m_stagedRows.size());
    beginInsertRows({}, at, at + n - 1);
    m_rows.insert(m_rows.begin() + at, std::make_move_iterator(m_stagedRows.begin()),
                  std::make_move_iterator(m_stagedRows.end()));
    m_cells.insert(m_cells.begin() + ptrdiff_t(size_t(at) * size_t(m_columns)), std::make_move_iterator(m_stagedCells.begin()),
                   std::make_move_iterator(m_stagedCells.end()));
    // The staged copies must be gone before endInsertRows(), during which views may read back:
    // rowCount() would count the block twice and row() would shift the rows after it.
    m_stagedRows.clear();
    m_stagedCells.clear();
    m_stageAt = -1;
    m_announced += n;
    endInsertRows();
}

void ListboxModel::appendRowsToFill(int count)
{
    if (count <= 0)
        return;
    if (m_stageAt >= 0)
        flush(); // a staged block goes in first: these rows come after it
    Row waiting;
    waiting.toFill = true;
    // The copies share depth 0 and the raised flag. Their cells are allocated now, though empty,
    // to keep the arrays at rows times columns.
    m_rows.insert(m_rows.end(), size_t(count), waiting);
    m_cells.resize(m_cells.size() + size_t(count) * size_t(m_columns));
    m_toFill += count;
}

void ListboxModel::ensureFilled(int r) const
{
    // The zero count comes first, so a list without waiting rows pays almost nothing for this
    // check on its reads.
    if (m_toFill == 0 || r < 0 || r >= rowCount())
        return;
    auto *self = const_cast<ListboxModel *>(this); // a fill makes what the read was to find
    Row &waiting = self->row(r);
    if (!waiting.toFill)
        return;
    // Lowered before the callback, so that a fill writing through cell() does not start itself
    // again. Without a callback the row still counts as filled and keeps its empty content.
    waiting.toFill = false;
    --self->m_toFill;
    if (!fill)
        return;
    // A depth rather than a flag: a fill that reads another waiting row starts a second fill, and
    // the end of the inner one must not switch change signals back on for the outer one.
    ++self->m_filling;
    struct Done {
        int &depth;
        ~Done() { --depth; }
    } done{self->m_filling};
    fill(r);
}

void ListboxModel::removeRows(int first, int count)
{
    flush();
    first = std::max(first, 0);
    const int last = std::min(first + count, int(m_rows.size())) - 1;
    if (last < first)
        return;
    // Counted before the erase, while the flags can still be read; otherwise m_toFill would go on
    // counting rows that no longer exist.
    if (m_toFill > 0) {
        for (int r = first; r <= last; ++r)
            m_toFill -= m_rows[size_t(r)].toFill ? 1 : 0;
    }
    beginRemoveRows({}, first, last);
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
    m_cells.erase(m_cells.begin() + ptrdiff_t(size_t(first) * size_t(m_columns)),
                  m_cells.begin() + ptrdiff_t(size_t(last + 1) * size_t(m_columns)));
    // The flush above announced the waiting rows, so what is left in the array is just what Qt
    // knows.
    m_announced = int(m_rows.size());
    endRemoveRows();
}

ListboxModel::Taken ListboxModel::take()
{
    beginResetModel();
    // The column count travels with the rows because release() needs the stride these cells were
    // stored with, even if setColumns() changes the model's meanwhile. Staged rows are not handed
    // over; they are dropped below.
    Taken taken{std::move(m_rows), std::move(m_cells), m_columns};
    m_rows.clear();
    m_cells.clear();
    m_stagedRows.clear(); // a block below an expanding folder: a few rows
    m_stagedCells.clear();
    m_stageAt = -1;
    m_announced = 0;
    m_toFill = 0;
    endResetModel();
    return taken;
}

bool ListboxModel::Taken::release(int count)
{
    // Limits the slice to the rows left, and a negative count frees nothing. With 10 rows of 3
    // columns, release(4) leaves 6 rows and 18 cells and returns true.
    const size_t n = std::min(rows.size(), size_t(std::max(count, 0)));
    rows.resize(rows.size() - n);
    cells.resize(cells.size() - std::min(cells.size(), n * size_t(columns)));
    if (rows.empty())
        cells.clear();
    return !rows.empty();
}

void ListboxModel::clear()
{
    // Staged and unannounced rows are dropped without a flush: a reset makes the views read
    // everything anew, so no insertion has to be reported for them.
    beginResetModel();
    m_rows.clear();
    m_cells.clear();
    m_stagedRows.clear();
    m_stagedCells.clear();
    m_stageAt = -1;
    m_announced = 0;
    m_toFill = 0;
    endResetModel();
}

int ListboxModel::qtRow(int r) const
{
    if (r < 0 || r >= rowCount() || isStaged(r))
        return -1;
    // Takes the block's length off rows behind it: with 3 rows staged at 5, list row 9 is Qt's row
    // 6. Rows at or past m_announced are still unknown to Qt and give -1.
    const int committed = (m_stageAt >= 0 && r > m_stageAt) ? r - int(m_stagedRows.size()) : r;
    return committed < m_announced ? committed : -1;
}

void ListboxModel::rowChanged(int r)
{
    // Any fill under way silences the signal, whichever row it is for.
    if (m_filling > 0)
        return;
    const int at = qtRow(r);
    if (at >= 0)
        emit dataChanged(index(at, 0), index(at, m_columns - 1));
}

void ListboxModel::cellChanged(int r, int c)
{
    if (m_filling > 0)
        return;
    const int at = qtRow(r);
    if (at < 0 || c < 0 || c >= m_columns)
        return;
    const QModelIndex cell = index(at, c);
    emit dataChanged(cell, cell);
}

// Scans forward over deeper rows, so the cost grows with the subtree. For depths 0, 1, 2, 1, 0,
// row 0 ends at 4 and row 1 at 3; a row without children gives r + 1, and an index out of range
// comes back unchanged.
int ListboxModel::subtreeEnd(int r) const
{
    const int count = rowCount();
    if (r < 0 || r >= count)
        return r;
    const int depth = row(r).depth;
    int end = r + 1;
    while (end < count && row(end).depth > depth)
        ++end;
    return end;
}

// The order must name each old row exactly once, since rows are moved out of their old places; one
// of another length leaves the rows as they are.
void ListboxModel::reorder(const std::vector<int> &order)
{
    flush();
    if (order.size() != m_rows.size())
        return;
    // Sent before anything moves, so that views can save their state as persistent indexes, which
    // the list fetched further down then includes.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The inverse of order, from old row to new place: order {2, 0, 1} gives newPlace {1, 2, 0}.
    std::vector<int> newPlace(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        newPlace[size_t(order[i])] = int(i);
    std::deque<Row> rows;
    std::deque<Cell> cells;
    for (const int old : order) {
        rows.push_back(std::move(m_rows[size_t(old)]));
        for (int c = 0; c < m_columns; ++c)
            cells.push_back(std::move(m_cells[size_t(old) * size_t(m_columns) + size_t(c)]));
    }
    m_rows.swap(rows);
    m_cells.swap(cells);
    // These indexes still carry the old row numbers although the arrays are already swapped, which
    // is why newPlace can translate them.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &i : before)
        after.append(index(newPlace[size_t(i.row())], i.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ListboxModel::checkInvariants() const
{
    if (m_cells.size() != m_rows.size() * size_t(m_columns))
        throw std::logic_error("ListboxModel: committed cells are not rows x columns");
    if (m_stagedCells.size() != m_stagedRows.size() * size_t(m_columns))
        throw std::logic_error("ListboxModel: staged cells are not rows x columns");
    if (m_announced < 0 || m_announced > int(m_rows.size()))
        throw std::logic_error("ListboxModel: Qt knows of more rows than there are");
    if (!m_stagedRows.empty() && m_announced < int(m_rows.size()))
        throw std::logic_error("ListboxModel: rows wait both at the end and in a staged block");
    if (!m_stagedRows.empty() && (m_stageAt < 0 || m_stageAt > int(m_rows.size())))
        throw std::logic_error("ListboxModel: a staged block without a valid place");
    int toFill = 0;
    // Goes through row() and not cell(), so checking does not set off the fills it is counting.
    for (int r = 0; r < rowCount(); ++r) {
        if (row(r).depth < 0)
            throw std::logic_error("ListboxModel: a negative depth at row " + std::to_string(r));
        toFill += row(r).toFill ? 1 : 0;
    }
    if (toFill != m_toFill)
        throw std::logic_error("ListboxModel: " + std::to_string(toFill) + " rows wait for their fill, counted " +
                               std::to_string(m_toFill));
}

QModelIndex ListboxModel::index(int r, int column, const QModelIndex &parent) const
{
    // Rows not yet announced get no index, and neither does anything below a valid parent, as Qt
    // sees a flat table.
    if (parent.isValid() || r < 0 || column < 0 || r >= m_announced || column >= m_columns)
        return {};
    return createIndex(r, column);
}

QModelIndex ListboxModel::parent(const QModelIndex &) const
{
    return {};
}

int ListboxModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_announced;
}

int ListboxModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

// The cell's own type wins, then the column's, and a missing or Default column type ends as
// Normal. Reading through cell() fills a waiting row, which flags() avoids.
ListboxModel::CellType ListboxModel::effectiveType(int r, int c) const
{
    const CellType own = cell(r, c).type;
    if (own != CellType::Default)
        return own;
    const CellType column = columnTypes.value(c, CellType::Normal);
    return column == CellType::Default ? CellType::Normal : column;
}

QVariant ListboxModel::data(const QModelIndex &at, int role) const
{
    if (!at.isValid() || at.model() != this)
        return {};
    // Qt's indexes are committed rows; while nothing is staged they are the list's rows too.
    if (at.row() >= m_announced)
        return {};
    // Has to precede taking the reference, so that the text, type and check state read below are
    // those the fill wrote.
    ensureFilled(at.row());
    const size_t i = size_t(at.row()) * size_t(m_columns) + size_t(at.column());
    const Cell &c = m_cells[i];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
        return c.text;
    case Qt::CheckStateRole: {
        const CellType type = c.type != CellType::Default ? c.type : columnTypes.value(at.column(), CellType::Normal);
        if (type != CellType::CheckBox)
            return {};
        return c.check == Check::Checked ? Qt::Checked : c.check == Check::Indeterminate ? Qt::PartiallyChecked : Qt::Unchecked;
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignments.value(at.column(), Qt::AlignLeft) | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool ListboxModel::setData(const QModelIndex &at, const QVariant &value, int role)
{
    // While rows wait, Qt's row number may differ from the list's, and edited() passes this number
    // on as the list's; the edit is therefore refused.
    if (!at.isValid() || role != Qt::EditRole || hasStaged())
        return false;
    ensureFilled(at.row());
    Cell &c = m_cells[size_t(at.row()) * size_t(m_columns) + size_t(at.column())];
    const QString text = value.toString();
    // Unchanged text counts as success but raises neither dataChanged nor edited.
    if (c.text == text)
        return true;
    c.text = text;
    emit dataChanged(at, at);
    if (edited)
        edited(at.row(), at.column());
    return true;
}

Qt::ItemFlags ListboxModel::flags(const QModelIndex &at) const
{
    if (!at.isValid() || at.row() >= m_announced)
        return Qt::NoItemFlags;
    // Unfilled, a row answers by its columns' types: Qt's layout asks every row for its flags,
    // which must not make them all. A cell is read (and its row made) before it is edited or
    // its box clicked, so a type a row's fill gives a cell is there by then.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
    const Cell &c = m_cells[size_t(at.row()) * size_t(m_columns) + size_t(at.column())];
    const CellType type = c.type != CellType::Default ? c.type : columnTypes.value(at.column(), CellType::Normal);
    if (type == CellType::Editable)
        f |= Qt::ItemIsEditable;
    if (type == CellType::CheckBox)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ListboxModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns)
        return {};
    // A column without a heading gives an empty string, as value() falls back to a default when
    // the list is shorter.
    if (role == Qt::DisplayRole)
        return headings.value(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignments.value(section, Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

} // namespace toolkit
