/*
 * Runs a list or tree of rows on top of Qt's tree view, holding the tree as one flat sequence in
 * which each row carries a depth. Row changes go into the model first and reach the view through
 * commit(), either queued by scheduleCommit() or called directly, so code that needs the view or
 * the selection up to date begins with it. Mouse, key, drag and paint events are offered to the
 * Event_ handlers, mostly through Application::runGuarded, and the built-in behaviour follows
 * where a handler declines. Slow work, such as laying out a long list again or freeing many rows,
 * is queued with afterNextPaint() so that the paint comes first.
 */
#include "toolkit/Listbox.h"

#include "toolkit/Appearance.h"
#include "toolkit/Application.h"
#include "toolkit/DragItem.h"
#include "toolkit/Graphics.h"
#include "toolkit/Keyboard.h"
#include "toolkit/ListboxDelegate.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintDevice>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace toolkit {

namespace {

constexpr int kTextMargin = 4;   // points between a cell's edge (or what precedes) and its text
constexpr int kCheckSize = 14;   // the check box of a check-box cell
// The private drag type that marks rows dragged to a new place in their own list.
constexpr char kReorderType[] = "toolkit.listbox.reorder";

using Flag = QItemSelectionModel::SelectionFlag;

// Pops an expansion when the ExpandRow handler is done (also when it throws); the outermost
// expansion commits its rows to the view as one block.
struct ExpansionScope {
    // Each entry is the row where the next child goes and the depth it gets; the last entry
    // belongs to the expansion running now.
    std::vector<std::pair<int, int>> &stack;
    const std::function<void()> commit;
    ~ExpansionScope()
    {
        stack.pop_back();
        if (stack.empty())
            commit();
    }
};

// Paints scroll bars in bands a few dozen device pixels high. The raster engine hands each fill
// taller than about a hundred pixel rows to Qt's thread pool in pieces and waits for them: for
// a scroll bar's small fills, waking the pool's threads costs far more than the filling (about
// 2 ms of every repaint of a tall list's scroll bar). Each band is the whole control drawn into
// an image of the band's height and laid over the place once.
class BandedScrollBarStyle : public QProxyStyle {
public:
    static constexpr int kBandPixels = 64; // the engine keeps fills of fewer than 96 rows whole

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        // The band is counted in logical points, so it shrinks as the ratio grows: at a ratio of 2
        // it is 32 points, which is 64 device pixels. A ratio below 1 counts as 1.
        const int band = std::max(1, int(kBandPixels / std::max(ratio, 1.0)));
        // Other controls and short scroll bars gain nothing from bands. A transformed painter is
        // left out too, because the strips take their resolution from the device ratio alone.
        if (control != CC_ScrollBar || option->rect.height() <= band || !painter->transform().isIdentity()) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QRect whole = option->rect;
        for (int top = whole.top(); top <= whole.bottom(); top += band) {
            // The last band takes what is left: a bar 150 points high at ratio 1 is drawn in bands
            // of 64, 64 and 22. QRect's bottom() is the last row inside, hence the + 1.
            const int height = std::min(band, whole.bottom() + 1 - top);
            // The image is sized in device pixels and then told its ratio, so drawing into it
            // still uses logical points and stays sharp on dense screens.
            QImage strip(QSize(whole.width(), height) * ratio, QImage::Format_ARGB32_Premultiplied);
            strip.setDevicePixelRatio(ratio);
            strip.fill(Qt::transparent);
            {
                // The painter lives in its own block because it must be finished with the strip
                // before the strip is drawn.
                QPainter into(&strip);
                into.setRenderHints(painter->renderHints());
                into.setFont(painter->font());
                // Shifts the control so that this band's top lands on the strip's first row;
                // whatever falls outside the strip is cut off by the image's edges.
                into.translate(-whole.left(), -top);
                QProxyStyle::drawComplexControl(control, option, &into, widget);
            }
            painter->drawImage(QPoint(whole.left(), top), strip);
        }
    }
};

// The one banded style of the application's lists (it goes with the application).
QStyle *bandedScrollBarStyle()
{
    // QPointer turns null when the application deletes the style with its other children, so a
    // call under a later application object makes a new one instead of returning a dangling
    // pointer.
    static QPointer<QStyle> style;
    if (!style) {
        style = new BandedScrollBarStyle;
        // QWidget::setStyle does not take ownership, so the application object is made the owner.
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

} // namespace

Listbox::Listbox(QWidget *parent)
    : QTreeView(RectControl::hostFor(parent))
    , RectControl(this)
    , m_model(new ListboxModel(this))
    , m_delegate(new ListboxDelegate(this))
    , m_afterPaintTimer(new QTimer(this))
    , m_releaseTimer(new QTimer(this))
{
    m_afterPaintTimer->setSingleShot(true);
    QObject::connect(m_afterPaintTimer, &QTimer::timeout, this, [this] { runAfterPaint(); });
    m_releaseTimer->setSingleShot(true);
    // A zero interval fires at the next turn of the event loop, which lets waiting input and
    // paints in between two slices.
    m_releaseTimer->setInterval(0);
    QObject::connect(m_releaseTimer, &QTimer::timeout, this, [this] { releaseSlice(); });
    // The scroll modes are set before the model: set after it, each asks the view to lay out its
    // rows, which a list that is never shown would otherwise not pay for.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setModel(m_model);
    setItemDelegate(m_delegate);
    // Qt is shown a flat list: indentation and triangles are drawn by textLeft() and
    // paintDisclosure(), and folders open through setExpanded(), so the tree view's own versions
    // of these are turned off.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    // Qt then measures one row and uses its height for all, which the scroll arithmetic relies on
    // when it multiplies a row number by m_rowHeight.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // With Qt's sorting on, a header click would ask the model to sort by itself; here
    // headerClicked() decides and Sort() does the ordering.
    setSortingEnabled(false);
    // Without tracking, moves arrive only while a button is down and Event_MouseMove would stay
    // silent.
    setMouseTracking(true);
    setHeaderHidden(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setStyle(bandedScrollBarStyle());
    viewport()->setAcceptDrops(true);

    QHeaderView *head = header();
    head->setStretchLastSection(false);
    head->setMinimumSectionSize(0);
    head->setSectionsMovable(false);
    head->setSectionsClickable(true);
    head->setHighlightSections(false);
    head->setSectionResizeMode(QHeaderView::Fixed);
    QObject::connect(head, &QHeaderView::sectionClicked, this, [this](int column) { headerClicked(column); });
    QObject::connect(head, &QHeaderView::sectionResized, this,
                     [this](int column, int oldSize, int newSize) { sectionResizedByUser(column, oldSize, newSize); });
    // This has to follow setModel(), which gives the view a new selection model; a connection made
    // earlier would listen to the wrong one.
    QObject::connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { selectionChangedNow(); });
    m_model->edited = [this](int row, int column) { Application::runGuarded([=, this] { Event_CellAction(row, column); }); };
    m_model->fill = [this](int row) { fillRow(row); };

    updateRowHeight();
    layoutColumns();
}

Listbox::~Listbox()
{
    // The model is created with this list as its parent and can outlive this body, so the
    // callbacks are cut first; otherwise it could call handlers on a list that is already partly
    // destroyed.
    m_model->edited = nullptr;
    m_model->fill = nullptr;
}

// Tells whether a bar is allowed, not whether one is showing: a bar switched on appears only when
// the content needs it.
bool Listbox::ScrollBarHorizontal() const
{
    return horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

bool Listbox::ScrollBarVertical() const
{
    return verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

void Listbox::setScrollBarHorizontal(bool on)
{
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void Listbox::setScrollBarVertical(bool on)
{
    setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// -- staging

void Listbox::commit() const
{
    // Const, because queries such as ListIndex() must bring the view up to date before they can
    // answer.
    m_model->flush();
}

// Holding stops the automatic commits that scheduleCommit() would queue; a direct commit() still
// goes through. Letting go queues one commit for whatever has gathered meanwhile.
void Listbox::setCommitsHeld(bool held)
{
    if (m_commitsHeld == held)
        return;
    m_commitsHeld = held;
    if (!held)
        scheduleCommit();
}

void Listbox::layOutNow()
{
    commit();
    if (!isVisible())
        return; // a hidden list lays out when it is shown
    executeDelayedItemsLayout();
    // Setting a policy lays the scroll bars and the viewport out for the current range at once.
    setVerticalScrollBarPolicy(verticalScrollBarPolicy());
}

// Many insertions in one turn of the event loop share a single queued commit, so adding a thousand
// rows in a loop leads to one layout, not a thousand.
void Listbox::scheduleCommit()
{
    if (m_commitQueued || m_commitsHeld)
        return;
    m_commitQueued = true;
    // The list is the context object of the call, so Qt drops the call if the list is destroyed
    // before it runs.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the layout, so rows added while the layout runs can queue a commit of
            // their own.
            m_commitQueued = false;
            layOutNow(); // before the paint, which then draws the new layout once
        },
        Qt::QueuedConnection);
}

void Listbox::rowsInserted(const QModelIndex &parent, int start, int end)
{
    // Rows added at the end (a load's pages) are laid out with the rest, as they come.
    const int laidOut = m_model->rowCount(QModelIndex()) - (end - start + 1);
    // The shortcut below is for one case only: rows put in the middle of a long, visible list. The
    // new rows are already in the count, so they are subtracted first: 10 rows inserted at row 50
    // of what is now 5000 give 4990 rows laid out before, and 50 lies among them. A start at or
    // past that number is an addition at the end.
    if (parent.isValid() || !isVisible() || laidOut < kLayOutAfterPaintRows || start >= laidOut) {
        QTreeView::rowsInserted(parent, start, end);
        return;
    }
    // Qt's tree view would lay every row out again before the next paint.
    QAbstractItemView::rowsInserted(parent, start, end);
    viewport()->update();
    // Only the first insertion since the last layout queues the work, so m_rowsLaidOut keeps the
    // count that the old layout really covers, however many insertions follow.
    if (std::exchange(m_layoutAfterPaint, true))
        return;
    // paintEvent() compares this with the visible range to see whether the old layout still
    // reaches far enough.
    m_rowsLaidOut = laidOut;
    afterNextPaint([this] { layOutAfterPaint(); });
}

// Reached from the queued work, from a key press and from a paint that comes near the end;
// whichever is first clears the flag and does the layout, and the others return at once.
void Listbox::layOutAfterPaint()
{
    if (!std::exchange(m_layoutAfterPaint, false))
        return;
    // Marks a layout as due, because the executeDelayedItemsLayout() inside layOutNow() does
    // nothing unless one is pending. For a hidden list the mark stays until it is shown.
    scheduleDelayedItemsLayout();
    layOutNow();
}

// The timer is the fallback for a paint that does not come, for instance in a hidden list. When a
// paint does come, paintEvent() restarts the timer at zero and the work runs right after it.
void Listbox::afterNextPaint(std::function<void()> work)
{
    m_afterPaint.push_back(std::move(work));
    // A running timer is left alone, so a steady stream of new work cannot keep pushing the older
    // work back.
    if (!m_afterPaintTimer->isActive())
        m_afterPaintTimer->start(kPaintWaitMs);
}

void Listbox::runAfterPaint()
{
    m_afterPaintTimer->stop();
    // The list is swapped out before it is walked: a step that calls afterNextPaint() adds to the
    // fresh list and waits for another paint, without disturbing this loop.
    const std::vector<std::function<void()>> work = std::exchange(m_afterPaint, {});
    for (const std::function<void()> &step : work)
        Application::runGuarded(step);
}

// Queues work that is done in pieces: the step gets the number of items it may free and returns
// true while some remain.
void Listbox::releaseLater(std::function<bool(int)> step)
{
    m_releases.push_back(std::move(step));
    if (m_releaseScheduled)
        return;
    // Stays set until the whole queue is empty, so one chain of timer shots serves all the steps
    // and later additions simply join it.
    m_releaseScheduled = true;
    afterNextPaint([this] { m_releaseTimer->start(); });
}

// Does one piece of the first step for each shot of the timer. While a visible list's rows are not
// complete, the chain stops here with m_releaseScheduled still set, and resumeReleases() must
// start it again.
void Listbox::releaseSlice()
{
    if (!rowsComplete() && isVisible()) {
        m_releaseHeld = true; // resumeReleases goes on
        return;
    }
    // A step stays at the front until it returns false; the next one begins at a later shot, never
    // in the same one.
    if (!m_releases.empty() && !m_releases.front()(kReleaseSlice))
        m_releases.erase(m_releases.begin());
    if (m_releases.empty())
        m_releaseScheduled = false;
    else
        m_releaseTimer->start();
}

void Listbox::resumeReleases()
{
    // The slice looks again whether the list still reads.
    if (std::exchange(m_releaseHeld, false))
        m_releaseTimer->start();
}

void Listbox::hideEvent(QHideEvent *event)
{
    QTreeView::hideEvent(event);
    resumeReleases(); // a hidden list reads nothing
}

bool Listbox::validCell(int row, int column) const
{
    return validRow(row) && column >= 0 && column < ColumnCount();
}

// -- columns

void Listbox::setColumnCount(int count)
{
    // The model changes first, since the layout and the sort arrow that follow work with the new
    // column count.
    m_model->setColumns(count);
    layoutColumns();
    updateSortIndicator();
}

void Listbox::setColumnWidths(const QString &text)
{
    m_widths = toolkit::ColumnWidths(text);
    layoutColumns();
}

int Listbox::ColumnWidthActual(int column) const
{
    return column >= 0 && column < ColumnCount() ? header()->sectionSize(column) : 0;
}

// Computes widths from m_widths and the viewport's present width, so it has to run again whenever
// either changes. Sections that already have their width are left alone, and a call that changes
// nothing causes no repaint.
void Listbox::layoutColumns()
{
    // Tells sectionResizedByUser() that widths changing now come from the layout and must not be
    // stored as the user's choice.
    m_layingOutColumns = true;
    const QList<int> widths = m_widths.layout(ColumnCount(), viewport()->width());
    bool resized = false;
    {
        // Qt's view would repaint the resized columns from a timer, after the paint under way or
        // the next one; the list repaints them with that paint instead.
        const QSignalBlocker quiet(header());
        for (int i = 0; i < widths.size(); ++i) {
            if (header()->sectionSize(i) != widths.at(i)) {
                header()->resizeSection(i, widths.at(i));
                resized = true;
            }
        }
    }
    // With the header's signals blocked the view has heard nothing of the new widths, so the
    // scroll range and the repaint are seen to here.
    if (resized) {
        updateGeometries();
        viewport()->update();
    }
    m_layingOutColumns = false;
}

// A width dragged by the user goes into m_widths, from which layoutColumns() computes later
// layouts, so it is not lost at the next resize.
void Listbox::sectionResizedByUser(int column, int, int newSize)
{
    if (!m_layingOutColumns)
        m_widths.setPoints(column, newSize);
}

void Listbox::setHasHeading(bool on)
{
    setHeaderHidden(!on);
}

QString Listbox::Heading(int column) const
{
    return m_model->headings.value(column);
}

// Headings may be set before their columns exist: setting heading 3 with none stored first appends
// four empty ones and then replaces the last.
void Listbox::setHeading(int column, const QString &text)
{
    if (column < 0)
        return;
    while (m_model->headings.size() <= column)
        m_model->headings.append(QString());
    m_model->headings[column] = text;
    emit m_model->headerDataChanged(Qt::Horizontal, column, column);
}

Listbox::Alignment Listbox::ColumnAlignment(int column) const
{
    const Qt::Alignment a = m_model->alignments.value(column, Qt::AlignLeft);
    if (a & Qt::AlignHCenter)
        return Alignment::Center;
    if (a & Qt::AlignRight)
        return Alignment::Right;
    // Default means that nothing is stored this far along. Setting column 2 first also stores left
    // for columns 0 and 1, which from then on answer Left; a column set to Default reads back as
    // Left too.
    return column < m_model->alignments.size() ? Alignment::Left : Alignment::Default;
}

void Listbox::setColumnAlignment(int column, Alignment alignment)
{
    if (column < 0)
        return;
    while (m_model->alignments.size() <= column)
        m_model->alignments.append(Qt::AlignLeft);
    m_model->alignments[column] = alignment == Alignment::Center ? Qt::AlignHCenter
        : alignment == Alignment::Right                          ? Qt::AlignRight
                                                                 : Qt::AlignLeft;
    viewport()->update();
}

ListboxModel::CellType Listbox::ColumnType(int column) const
{
    return m_model->columnTypes.value(column, TypeNormal);
}

void Listbox::setColumnType(int column, ListboxModel::CellType type)
{
    if (column < 0)
        return;
    while (m_model->columnTypes.size() <= column)
        m_model->columnTypes.append(TypeNormal);
    m_model->columnTypes[column] = type;
    viewport()->update();
}

// A column without a stored direction counts as ascending, so the first sort by it runs from low
// to high.
int Listbox::ColumnSortDirection(int column) const
{
    return m_sortDirections.value(column, 1);
}

void Listbox::setColumnSortDirection(int column, int direction)
{
    if (column < 0)
        return;
    while (m_sortDirections.size() <= column)
        m_sortDirections.append(1);
    // Only the sign is kept: 5 is stored as 1 and -3 as -1. Zero means the column does not sort,
    // and Sort() then leaves the rows alone.
    m_sortDirections[column] = direction > 0 ? 1 : direction < 0 ? -1 : 0;
    updateSortIndicator();
}

// Chooses the column and moves the arrow without sorting; Sort() does that when called. A column
// out of range is stored as -1, which hides the arrow.
void Listbox::setSortedColumn(int column)
{
    m_sortedColumn = column >= 0 && column < ColumnCount() ? column : -1;
    updateSortIndicator();
}

// Sets all columns alike and forgets the exceptions made by setColumnResizable().
void Listbox::setColumnsResizable(bool on)
{
    m_columnsResizable = on;
    m_fixedColumns.clear();
    header()->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

bool Listbox::ColumnResizable(int column) const
{
    return m_columnsResizable && !m_fixedColumns.value(column, false);
}

void Listbox::setColumnResizable(int column, bool on)
{
    if (column < 0 || column >= ColumnCount())
        return;
    // With three fixed columns, a call for column 1 marks all three as fixed and then frees column
    // 1, so the general switch can be turned on without freeing columns 0 and 2.
    if (on && !m_columnsResizable) {
        // The first column the user may resize: the others stay as they were, fixed.
        m_fixedColumns = QList<bool>(ColumnCount(), true);
        m_columnsResizable = true;
    }
    // Columns added since the last call are not marked fixed, so they follow the general switch.
    if (m_fixedColumns.size() < ColumnCount())
        m_fixedColumns.resize(ColumnCount(), false);
    m_fixedColumns[column] = !on;
    for (int c = 0; c < ColumnCount(); ++c)
        header()->setSectionResizeMode(c, ColumnResizable(c) ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void Listbox::updateSortIndicator()
{
    const int direction = m_sortedColumn >= 0 ? ColumnSortDirection(m_sortedColumn) : 0;
    header()->setSortIndicatorShown(direction != 0);
    // With Qt's sorting disabled this only places the arrow; it does not order any rows.
    if (direction != 0)
        header()->setSortIndicator(m_sortedColumn, direction > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// Clicking the sorted column again flips its direction, 1 to -1 and back, and 0 becomes 1. Another
// column keeps the direction it had, except that 0 becomes 1 so that the click has an effect. A
// handler that returns true takes the place of Sort().
void Listbox::headerClicked(int column)
{
    commit();
    // The direction turns first, so that HeaderPressed sees the order the sort will take.
    if (m_sortedColumn == column)
        setColumnSortDirection(column, ColumnSortDirection(column) == 0 ? 1 : -ColumnSortDirection(column));
    else if (ColumnSortDirection(column) == 0)
        setColumnSortDirection(column, 1);
    m_sortedColumn = column;
    updateSortIndicator();
    bool handled = false;
    Application::runGuarded([&] { handled = Event_HeaderPressed(column); });
    if (!handled)
        Application::runGuarded([this] { Sort(); });
}

// Orders the rows among their siblings and keeps the descendants of each right below it. It finds
// where each subtree ends, prepares the keys, then walks the tree from the top with a stack of
// sibling lists instead of recursion, and hands the finished order to the model in one step.
void Listbox::Sort()
{
    commit();
    const int column = m_sortedColumn;
    const int n = ListCount();
    if (column < 0 || column >= ColumnCount() || n < 2)
        return;
    const int direction = ColumnSortDirection(column);
    if (direction == 0)
        return;

    // Where each row's own rows end (the deeper rows right below it).
    std::vector<int> ends(size_t(n), n);
    // Holds the rows whose subtrees have not ended yet, outermost first. A row at the same or a
    // lesser depth ends them: depths 0, 1, 1, 0 give the ends 3, 2, 3, 4, the last being the n
    // that each entry starts with.
    std::vector<int> open;
    for (int r = 0; r < n; ++r) {
        const int depth = m_model->row(r).depth;
        while (!open.empty() && m_model->row(open.back()).depth >= depth) {
            ends[size_t(open.back())] = r;
            open.pop_back();
        }
        open.push_back(r);
    }
    // The texts without letter case, made once: comparing them is then a plain comparison.
    std::vector<QString> keys(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r)
        keys[size_t(r)] = m_model->cell(r, column).text.toCaseFolded();
    // The handler decides when it returns true; otherwise the folded texts are compared. Both
    // directions test strictly, so equal rows are never before each other and keep their order in
    // a descending sort as well.
    const auto before = [&](int a, int b) {
        int result = 0;
        if (!Event_CompareRows(a, b, column, result))
            result = QString::compare(keys[size_t(a)], keys[size_t(b)], Qt::CaseSensitive);
        return direction > 0 ? result < 0 : result > 0;
    };
    // Siblings are ordered among themselves; each takes its own rows along (a stable sort: equal
    // rows keep their order, and a handler that answers inconsistently cannot break the sort).
    std::vector<int> order;
    order.reserve(size_t(n));
    std::vector<std::vector<int>> pending; // siblings still to be placed, innermost last
    const auto siblingsOf = [&](int begin, int end) {
        std::vector<int> siblings;
        // Jumping to a row's end skips its descendants and lands on the next sibling; with the
        // ends 3, 2, 3, 4 the walk from 0 visits rows 0 and 3.
        for (int r = begin; r < end; r = ends[size_t(r)])
            siblings.push_back(r);
        std::stable_sort(siblings.begin(), siblings.end(), before);
        std::reverse(siblings.begin(), siblings.end()); // taken from the back
        return siblings;
    };
    pending.push_back(siblingsOf(0, n));
    // Rows b, d, c, a at depths 0, 1, 1, 0, sorted upwards, come out as 3, 0, 2, 1: a first, then
    // b followed at once by its children c and d.
    while (!pending.empty()) {
        if (pending.back().empty()) {
            pending.pop_back();
            continue;
        }
        const int r = pending.back().back();
        pending.back().pop_back();
        order.push_back(r);
        // The children go on top of the stack, so they are all placed before the row's next
        // sibling is taken.
        if (ends[size_t(r)] > r + 1)
            pending.push_back(siblingsOf(r + 1, ends[size_t(r)]));
    }
    // The position in this list is the new row, and the value is the row it had before.
    m_model->reorder(order);
    updateSortIndicator();
}

// -- rows

void Listbox::insertAt(int row, const ListboxModel::Row &data, const QString &text)
{
    // A row past the end is appended and a negative one goes first, so an insertion never fails
    // for its position.
    row = std::clamp(row, 0, ListCount());
    m_model->insertRow(row, data, text);
    // The callers rely on this right afterwards: they use m_lastIndex to fill in further cells or
    // to mark the new row as a folder.
    m_lastIndex = row;
    // Keeps the insertion points of the running expansions right. With folder 4 opening, the next
    // child goes to row 5; inserting there moves the point to 6, so the following child lands
    // below the first. Points of outer expansions further down move as well.
    for (auto &expansion : m_expanding) {
        if (expansion.first >= row)
            ++expansion.first;
    }
    // During an expansion nothing is queued, because ExpansionScope commits the rows when the
    // outermost handler is done.
    if (m_expanding.empty())
        scheduleCommit();
}

// Appends at the end of the list, except inside an ExpandRow handler: there the row goes below the
// children already added to the folder being opened, one level deeper than the folder.
void Listbox::AddRow(const QString &text)
{
    ListboxModel::Row data;
    int at = ListCount();
    if (!m_expanding.empty()) {
        at = m_expanding.back().first;
        data.depth = m_expanding.back().second;
    }
    insertAt(at, data, text);
}

void Listbox::AddRow(const QStringList &cells)
{
    AddRow(cells.value(0));
    // Cells beyond the last column are dropped. An empty list of cells still adds a row, with an
    // empty text.
    for (int c = 1; c < cells.size() && c < ColumnCount(); ++c)
        m_model->cell(m_lastIndex, c).text = cells.at(c);
}

// Appends rows without contents, at the end even during an expansion. Their contents come later,
// when the model's fill callback reaches fillRow() and so Event_FillRow.
void Listbox::AddRowsToFill(int count)
{
    if (count <= 0)
        return;
    m_model->appendRowsToFill(count);
    m_lastIndex = ListCount() - 1;
    if (m_expanding.empty())
        scheduleCommit();
}

void Listbox::fillRow(int row)
{
    // While the handler runs, the row being filled counts as the last one added. The old value is
    // put back afterwards, so a fill in the middle of someone's AddRow sequence does not disturb
    // it.
    const int last = std::exchange(m_lastIndex, row);
    Application::runGuarded([&] { Event_FillRow(row); });
    m_lastIndex = last;
}

// Stops as soon as no row is left to fill, so a list that is already complete costs one test.
void Listbox::fillAllRows()
{
    for (int row = 0; row < ListCount() && m_model->rowsToFill() > 0; ++row)
        m_model->ensureFilled(row);
}

void Listbox::AddFolder(const QString &text)
{
    AddRow(text);
    m_model->row(m_lastIndex).folder = true;
}

// A negative depth is raised to 0, but the depth is not compared with the rows around it; the
// caller has to choose one that fits the place.
void Listbox::InsertRow(int row, const QString &text, int depth)
{
    ListboxModel::Row data;
    data.depth = std::max(depth, 0);
    insertAt(row, data, text);
}

void Listbox::InsertFolder(int row, const QString &text, int depth)
{
    InsertRow(row, text, depth);
    m_model->row(m_lastIndex).folder = true;
}

// Takes the row's descendants with it, since without their parent they would seem to belong to the
// row above.
void Listbox::RemoveRow(int row)
{
    commit();
    if (!validRow(row))
        return;
    const int end = m_model->subtreeEnd(row);
    m_model->removeRows(row, end - row);
    if (m_lastIndex >= ListCount())
        m_lastIndex = ListCount() - 1;
}

void Listbox::DeleteAllRows()
{
    // Read before the rows go, because afterwards the selection is already empty and the change
    // could not be noticed.
    const bool hadSelection = selectionModel()->hasSelection();
    if (ListCount() > kReleaseSlice) {
        // A long list's rows are taken out whole and freed in slices after the next paint. The
        // shared pointer is there because std::function needs a target that can be copied; the
        // rows' last owner goes when releaseSlice() erases the step.
        auto taken = std::make_shared<ListboxModel::Taken>(m_model->take());
        releaseLater([taken](int count) { return taken->release(count); });
    } else {
        m_model->clear();
    }
    m_lastIndex = -1;
    m_expanding.clear();
    // The scroll bar learns its new range only at the next layout, after the new rows are in:
    // left alone, its old value would open the next rows scrolled down. Rows loaded again
    // in place get their place back from whoever saved it.
    verticalScrollBar()->setValue(0);
    // Clearing the model clears the selection without a word; the list says it.
    if (hadSelection)
        selectionChangedNow();
}

void Listbox::selectionChangedNow()
{
    Application::runGuarded([this] { Event_Change(); });
    // Works on a copy, since a receiver may add or remove receivers while being told. The test
    // inside the loop skips those removed meanwhile, and those added wait for the next change.
    const QList<ListSelectionNotificationReceiver *> receivers = m_receivers;
    for (ListSelectionNotificationReceiver *receiver : receivers) {
        if (m_receivers.contains(receiver))
            Application::runGuarded([&] { receiver->listSelectionChanged(*this); });
    }
}

// Null and repeated receivers are ignored. The list stores bare pointers and does not own them, so
// a receiver has to be taken off the list before it is destroyed.
void Listbox::addListSelectionNotificationReceiver(ListSelectionNotificationReceiver *receiver)
{
    if (receiver && !m_receivers.contains(receiver))
        m_receivers.append(receiver);
}

void Listbox::removeListSelectionNotificationReceiver(ListSelectionNotificationReceiver *receiver)
{
    m_receivers.removeAll(receiver);
}

int Listbox::RowDepth(int row) const
{
    return validRow(row) ? m_model->row(row).depth : 0;
}

bool Listbox::RowIsFolder(int row) const
{
    return validRow(row) && m_model->row(row).folder;
}

void Listbox::setRowIsFolder(int row, bool folder)
{
    if (!validRow(row))
        return;
    m_model->row(row).folder = folder;
    m_model->rowChanged(row);
}

bool Listbox::Expanded(int row) const
{
    return validRow(row) && m_model->row(row).expanded;
}

// Children exist only while their folder is open: opening asks Event_ExpandRow to add them and
// closing removes them. Rows that are not folders, and calls that change nothing, are ignored.
void Listbox::setExpanded(int row, bool expanded)
{
    if (!validRow(row))
        return;
    ListboxModel::Row &data = m_model->row(row);
    if (!data.folder || data.expanded == expanded)
        return;
    data.expanded = expanded;
    // The child depth is read before the handlers run; rows they insert or remove may move the
    // storage behind data, so the reference is not used after that.
    const int childDepth = data.depth + 1;
    m_model->rowChanged(row);
    if (expanded) {
        m_expanding.emplace_back(row + 1, childDepth);
        const ExpansionScope scope{m_expanding, [this] { commit(); }};
        Event_ExpandRow(row);
        return;
    }
    // The handler runs while the children are still there and can look at them. It may also remove
    // rows, so the row is checked again before its subtree is cut.
    Event_CollapseRow(row);
    commit();
    if (!validRow(row))
        return;
    const int end = m_model->subtreeEnd(row);
    if (end > row + 1)
        m_model->removeRows(row + 1, end - row - 1);
}

// The row is filled first, because Event_FillRow may be what sets its tag.
QVariant Listbox::RowTag(int row) const
{
    m_model->ensureFilled(row);
    return validRow(row) ? m_model->row(row).tag : QVariant();
}

// Filling comes first here as well: done later, it could overwrite the tag set now.
void Listbox::setRowTag(int row, const QVariant &tag)
{
    m_model->ensureFilled(row);
    if (validRow(row))
        m_model->row(row).tag = tag;
}

PicturePtr Listbox::RowPicture(int row) const
{
    m_model->ensureFilled(row);
    return validRow(row) ? m_model->row(row).picture : nullptr;
}

void Listbox::setRowPicture(int row, PicturePtr picture)
{
    if (!validRow(row))
        return;
    m_model->ensureFilled(row);
    m_model->row(row).picture = std::move(picture);
    m_model->rowChanged(row);
}

// -- cells

QString Listbox::Cell(int row, int column) const
{
    return validCell(row, column) ? m_model->cell(row, column).text : QString();
}

void Listbox::setCell(int row, int column, const QString &text)
{
    if (!validCell(row, column))
        return;
    ListboxModel::Cell &cell = m_model->cell(row, column);
    // An unchanged text ends here, so refreshing a list with the same values causes no repaint.
    if (cell.text == text)
        return;
    cell.text = text;
    m_model->cellChanged(row, column);
}

QVariant Listbox::CellTag(int row, int column) const
{
    if (!validCell(row, column))
        return {};
    const std::unique_ptr<QVariant> &tag = m_model->cell(row, column).tag;
    return tag ? *tag : QVariant();
}

// The tag is allocated only for cells that have one, so the others carry no more than a null
// pointer. An invalid QVariant removes the tag.
void Listbox::setCellTag(int row, int column, const QVariant &tag)
{
    if (!validCell(row, column))
        return;
    std::unique_ptr<QVariant> &own = m_model->cell(row, column).tag;
    if (tag.isValid())
        own = std::make_unique<QVariant>(tag);
    else
        own.reset();
}

// Gives the cell's own setting, which may be TypeDefault; painting and clicks ask the model's
// effectiveType() instead.
ListboxModel::CellType Listbox::CellType(int row, int column) const
{
    return validCell(row, column) ? m_model->cell(row, column).type : TypeDefault;
}

void Listbox::setCellType(int row, int column, ListboxModel::CellType type)
{
    if (!validCell(row, column))
        return;
    m_model->cell(row, column).type = type;
    m_model->cellChanged(row, column);
}

// An indeterminate box reads as not checked, so a click that toggles it makes it checked.
bool Listbox::CellCheck(int row, int column) const
{
    return CellState(row, column) == ListboxModel::Check::Checked;
}

void Listbox::setCellCheck(int row, int column, bool checked)
{
    setCellState(row, column, checked ? ListboxModel::Check::Checked : ListboxModel::Check::Unchecked);
}

ListboxModel::Check Listbox::CellState(int row, int column) const
{
    return validCell(row, column) ? m_model->cell(row, column).check : ListboxModel::Check::Unchecked;
}

void Listbox::setCellState(int row, int column, ListboxModel::Check state)
{
    if (!validCell(row, column))
        return;
    m_model->cell(row, column).check = state;
    m_model->cellChanged(row, column);
}

// -- selection

int Listbox::ListIndex() const
{
    commit();
    // The selection's ranges come in no fixed order, so all of them are looked at for the topmost
    // row.
    int first = -1;
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        if (first < 0 || range.top() < first)
            first = range.top();
    }
    return first;
}

void Listbox::setListIndex(int row)
{
    commit();
    if (!validRow(row)) {
        // Removes the selection but leaves Qt's current row where it was, so the keyboard goes on
        // from there.
        selectionModel()->clearSelection();
        return;
    }
    selectionModel()->setCurrentIndex(m_model->index(row, 0), Flag::ClearAndSelect | Flag::Rows);
}

bool Listbox::Selected(int row) const
{
    if (!m_commitsHeld || row >= committedRowCount()) // rows held back wait past the end
        commit();
    return validRow(row) && selectionModel()->isRowSelected(row, {});
}

void Listbox::setSelected(int row, bool selected)
{
    commit();
    if (!validRow(row))
        return;
    // The selection model does not follow the view's selection mode when called directly, so the
    // single-selection rule is applied here by clearing the old row first.
    const QItemSelectionModel::SelectionFlags how = !selected ? Flag::Deselect
        : m_selectionType == SelectionType::Single            ? Flag::ClearAndSelect
                                                              : Flag::Select;
    selectionModel()->select(m_model->index(row, 0), how | Flag::Rows);
}

QList<int> Listbox::SelectedRowIndices() const
{
    commit(); // rows held back are past the end, never selected
    QList<int> rows;
    const int lastColumn = ColumnCount() - 1;
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        // For a range that spans all columns, its rows are known to be selected, which saves
        // asking isRowSelected() for each; in a long selection that question would search the
        // ranges again for every row.
        const bool whole = range.left() == 0 && range.right() == lastColumn; // every cell of its rows
        for (int row = range.top(); row <= range.bottom(); ++row) {
            if (validRow(row) && (whole || selectionModel()->isRowSelected(row, {})))
                rows.append(row);
        }
    }
    // Ranges are unordered and may touch the same row twice, so the result is sorted and repeated
    // rows are dropped.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int Listbox::SelCount() const
{
    commit();
    int count = 0;
    for (const QItemSelectionRange &range : selectionModel()->selection())
        count += range.height();
    return count;
}

void Listbox::setSelectionType(SelectionType type)
{
    m_selectionType = type;
    setSelectionMode(type == SelectionType::Single ? QAbstractItemView::SingleSelection
                                                   : QAbstractItemView::ExtendedSelection);
}

// -- geometry and look

QPoint Listbox::toControl(const QPoint &viewportPos) const
{
    return viewport()->mapTo(this, viewportPos);
}

// Takes positions in the control, which include the header and the scroll bars. A point on those,
// or below the last row, gives -1.
int Listbox::RowFromXY(int x, int y) const
{
    commit();
    const QPoint at = viewport()->mapFrom(this, QPoint(x, y));
    if (!viewport()->rect().contains(at))
        return -1;
    const QModelIndex index = indexAt(at);
    return index.isValid() ? index.row() : -1;
}

// Needs no row under the point, so the empty space below the rows still gives a column.
int Listbox::ColumnFromXY(int x, int y) const
{
    const QPoint at = viewport()->mapFrom(this, QPoint(x, y));
    if (!viewport()->rect().contains(at))
        return -1;
    return columnAt(at.x());
}

void Listbox::updateRowHeight()
{
    // A font 17 high gives rows of 21, and one 11 high gives 16, the least. A height set through
    // setDefaultRowHeight() wins over both, even when it is smaller.
    const int automatic = std::max(QFontMetrics(font()).height() + 4, 16);
    const int height = m_defaultRowHeight > 0 ? m_defaultRowHeight : automatic;
    if (height == m_rowHeight)
        return;
    m_rowHeight = height;
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void Listbox::setDefaultRowHeight(int height)
{
    m_defaultRowHeight = height > 0 ? height : -1;
    updateRowHeight();
}

// The bar counts pixels, and dividing rounds down to the row at the top edge even when it is
// partly scrolled out: at 95 with rows of 20 the answer is 4.
int Listbox::ScrollPosition() const
{
    return m_rowHeight > 0 ? verticalScrollBar()->value() / m_rowHeight : 0;
}

// Rows are committed and laid out first, since the scroll bar would otherwise cut the value down
// to its old range and a jump to a newly added row would fall short.
void Listbox::setScrollPosition(int row)
{
    commit();
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(std::max(row, 0) * m_rowHeight);
}

int Listbox::ScrollPositionX() const
{
    return horizontalScrollBar()->value();
}

void Listbox::setScrollPositionX(int x)
{
    executeDelayedItemsLayout();
    horizontalScrollBar()->setValue(std::max(x, 0));
}

// A negative number stands for all: both negative repaint the whole list, a negative row repaints
// one column, and a negative column repaints one row.
void Listbox::InvalidateCell(int row, int column)
{
    commit();
    QWidget *port = viewport();
    if (row < 0 && column < 0) {
        port->update();
        return;
    }
    if (row < 0) {
        port->update(QRect(columnViewportPosition(column), 0, columnWidth(column), port->height()));
        return;
    }
    if (!validRow(row))
        return;
    const QRect line = visualRect(m_model->index(row, 0));
    if (column < 0)
        port->update(QRect(0, line.y(), port->width(), line.height()));
    else
        port->update(visualRect(m_model->index(row, column)));
}

void Listbox::setHierarchical(bool on)
{
    m_hierarchical = on;
    viewport()->update();
}

void Listbox::setBorder(bool on)
{
    setFrameShape(on ? QFrame::StyledPanel : QFrame::NoFrame);
}

void Listbox::setTextFont(const QString &name)
{
    m_textFont = name;
    // The font is built from name and size together, so a new name goes through setTextSize() with
    // the size already stored.
    setTextSize(m_textSize);
}

void Listbox::setTextSize(double points)
{
    m_textSize = points;
    // Starts from the application's font each time, so nothing of an earlier setting remains. An
    // empty name or System keeps its family, and a size of zero or less keeps its size.
    QFont f = QApplication::font();
    if (!m_textFont.isEmpty() && m_textFont.compare(QLatin1String("System"), Qt::CaseInsensitive) != 0)
        f.setFamilies({m_textFont});
    if (points > 0)
        f.setPixelSize(std::max(1, int(std::lround(points))));
    setFont(f);
    updateRowHeight();
}

// -- editing

void Listbox::EditCell(int row, int column)
{
    commit();
    if (!validCell(row, column))
        return;
    // Qt's version with one argument calls the virtual edit() below, so an edit started from code
    // is recorded and announced like one started by the user.
    QTreeView::edit(m_model->index(row, column));
}

// Null while nothing is being edited, and also when the cell's editor is not a QLineEdit.
QLineEdit *Listbox::ActiveCell() const
{
    return m_editor.data();
}

bool Listbox::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool started = QTreeView::edit(index, trigger, event);
    // Qt may report success again for an editor that is already open; testing m_editor keeps
    // Event_CellGotFocus from being repeated.
    if (started && !m_editor) {
        m_editIndex = index;
        m_editor = qobject_cast<QLineEdit *>(indexWidget(index));
        Application::runGuarded([&] { Event_CellGotFocus(index.row(), index.column()); });
    }
    return started;
}

void Listbox::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The fields are cleared before Qt's method runs, because its hint may open the editor of the
    // next cell, and edit() then stores the new one in them. The persistent index follows its row
    // when rows move and turns invalid when the row is gone, in which case no event is sent.
    const QPersistentModelIndex where = m_editIndex;
    m_editIndex = QPersistentModelIndex();
    m_editor = nullptr;
    QTreeView::closeEditor(editor, hint);
    if (where.isValid())
        Application::runGuarded([&] { Event_CellLostFocus(where.row(), where.column()); });
}

// -- events

bool Listbox::Event_CellClick(int, int, int, int)
{
    // False from a default handler means not handled, and the list carries on with its own
    // behaviour.
    return false;
}

bool Listbox::Event_CellBackgroundPaint(Graphics &, int, int)
{
    return false;
}

bool Listbox::Event_CellTextPaint(Graphics &, int, int, int, int)
{
    return false;
}

// False makes Sort() compare the cells' texts; a handler that returns true must put a negative,
// zero or positive answer into the last argument.
bool Listbox::Event_CompareRows(int, int, int, int &)
{
    return false;
}

bool Listbox::Event_HeaderPressed(int)
{
    return false;
}

bool Listbox::Event_DragRow(DragItem &, int)
{
    return false;
}

bool Listbox::Event_DragReorderRows(int, int)
{
    return false;
}

// Spans the cell's whole height, so the click target is larger than the triangle drawn in it.
QRect Listbox::disclosureBox(int row, const QRect &cell) const
{
    return QRect(cell.x() + RowDepth(row) * kIndent, cell.y(), kDisclosureWidth, cell.height());
}

// Adds up what stands before the text: indentation and triangle, then the picture, then the check
// box. A check-box cell in column 1 gives 4 + 14 + 4 = 22. paintCell() places its parts by the
// same steps and press() counts back from this value, so the three must change together.
int Listbox::textLeft(int row, int column) const
{
    int x = kTextMargin;
    if (column == 0) {
        if (m_hierarchical)
            x = RowDepth(row) * kIndent + kDisclosureWidth + 2;
        if (const PicturePtr picture = RowPicture(row))
            x += picture->Width() + kTextMargin;
    }
    if (validCell(row, column) && m_model->effectiveType(row, column) == TypeCheckbox)
        x += kCheckSize + kTextMargin;
    return x;
}

// Offers a press to the handlers from the most general to the most specific and returns true when
// Qt must not see it: Event_MouseDown first, then the disclosure triangle, Event_CellClick and the
// check box. For the right button a menu follows instead.
bool Listbox::press(QMouseEvent *event)
{
    commit();
    const QPoint at = event->position().toPoint();
    const QPoint inControl = toControl(at);
    const QModelIndex index = indexAt(at);
    const int row = index.isValid() ? index.row() : -1;
    const int column = index.isValid() ? index.column() : columnAt(at.x());
    const QRect cell = index.isValid() ? visualRect(index) : QRect();

    if (event->button() == Qt::RightButton) {
        ContextualClickScope contextual;
        bool taken = false;
        Application::runGuarded([&] { taken = Event_MouseDown(inControl.x(), inControl.y()); });
        if (taken) {
            // From now on the mouse belongs to the handler: moves go to Event_MouseDrag and the
            // release to Event_MouseUp.
            m_pressTaken = true;
            return true;
        }
        if (row >= 0) {
            bool clicked = false;
            Application::runGuarded([&] { clicked = Event_CellClick(row, column, at.x() - cell.x(), at.y() - cell.y()); });
            // Inside the selection the menu is about the selection; elsewhere about that row alone.
            if (!clicked && validRow(row) && !Selected(row))
                selectionModel()->setCurrentIndex(m_model->index(row, 0), Flag::ClearAndSelect | Flag::Rows);
        }
        Application::runGuarded([&] { runContextualMenu(inControl, event->globalPosition().toPoint()); });
        return true;
    }
    if (event->button() != Qt::LeftButton)
        return false;
    bool taken = false;
    Application::runGuarded([&] { taken = Event_MouseDown(inControl.x(), inControl.y()); });
    if (taken) {
        m_pressTaken = true;
        return true;
    }
    // Checked again, because the handler just called may have removed rows since the position was
    // looked up.
    if (row < 0 || !validRow(row))
        return false;
    if (column == 0 && m_hierarchical && RowIsFolder(row) && disclosureBox(row, cell).contains(at)) {
        Application::runGuarded([&] { setExpanded(row, !Expanded(row)); });
        return true;
    }
    bool clicked = false;
    Application::runGuarded([&] { clicked = Event_CellClick(row, column, at.x() - cell.x(), at.y() - cell.y()); });
    if (clicked || !validCell(row, column))
        return clicked;
    if (m_checksTakeClicks && m_model->effectiveType(row, column) == TypeCheckbox) {
        // Counts back from the text to the box's left edge: 22 - 14 - 4 puts it 4 points into the
        // cell, where paintCell() draws it. Only the box itself takes the click; the rest of the
        // cell selects the row.
        const int left = cell.x() + textLeft(row, column) - kCheckSize - kTextMargin;
        if (at.x() >= left && at.x() < left + kCheckSize) {
            // The click toggles the box and is done: selecting the row too would hand the row to
            // the list's own reaction to a selection, which may toggle it once more.
            setCellCheck(row, column, !CellCheck(row, column));
            Application::runGuarded([&] { Event_CellAction(row, column); });
            return true;
        }
    }
    return false;
}

void Listbox::mousePressEvent(QMouseEvent *event)
{
    m_pressTaken = false;
    // Remembered for the moves and the release that follow: Qt did not see a handled press, so it
    // must not see them either.
    m_pressHandled = press(event);
    if (m_pressHandled)
        event->accept();
    else
        QTreeView::mousePressEvent(event);
}

// The second click goes through press() like a first one, so two quick clicks on a check box
// toggle it twice. Qt's own double-click handling is not called.
void Listbox::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_pressTaken = false;
    m_pressHandled = press(event);
    if (m_pressTaken || event->button() != Qt::LeftButton)
        return;
    // press() may have run handlers that changed the rows, so the list is brought up to date and
    // the position looked up again.
    commit();
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    const QPoint inControl = toControl(at);
    Application::runGuarded([&] {
        Event_DoubleClick(index.isValid() ? index.row() : -1, index.isValid() ? index.column() : columnAt(at.x()),
                          inControl.x(), inControl.y());
    });
}

void Listbox::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint inControl = toControl(event->position().toPoint());
    if (m_pressTaken && event->buttons() != Qt::NoButton) {
        Application::runGuarded([&] { Event_MouseDrag(inControl.x(), inControl.y()); });
        return;
    }
    // Plain movement is told to the handler and still reaches Qt. With a button down after a
    // handled press it stops here, or Qt would begin a selection or a drag from a press it never
    // saw.
    if (event->buttons() == Qt::NoButton)
        Application::runGuarded([&] { Event_MouseMove(inControl.x(), inControl.y()); });
    else if (m_pressHandled)
        return;
    QTreeView::mouseMoveEvent(event);
}

void Listbox::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressTaken) {
        m_pressTaken = false;
        const QPoint inControl = toControl(event->position().toPoint());
        Application::runGuarded([&] { Event_MouseUp(inControl.x(), inControl.y()); });
        return;
    }
    if (m_pressHandled) {
        m_pressHandled = false;
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

void Listbox::keyPressEvent(QKeyEvent *event)
{
    commit();
    layOutAfterPaint(); // a key may go to rows the last layout lacks (End)
    const QString key = Keyboard::KeyString(*event);
    bool used = false;
    if (!key.isEmpty())
        Application::runGuarded([&] { used = Event_KeyDown(key); });
    if (used) {
        event->accept();
        return;
    }
    const bool leftOrRight = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
    // The keypad modifier is ignored because some platforms, macOS among them, set it on the
    // ordinary arrow keys.
    if (m_hierarchical && leftOrRight && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        const int row = currentIndex().isValid() ? currentIndex().row() : ListIndex();
        if (validRow(row)) {
            const bool folder = RowIsFolder(row);
            const bool open = Expanded(row);
            int go = -1;
            // Right opens a closed folder, and on an open one moves to its first child if it has
            // any. Left closes an open folder, and from any other row goes up to the folder around
            // it.
            if (event->key() == Qt::Key_Right) {
                if (folder && !open)
                    Application::runGuarded([&] { setExpanded(row, true); });
                else if (folder && open && validRow(row + 1) && RowDepth(row + 1) > RowDepth(row))
                    go = row + 1;
            } else if (folder && open) {
                Application::runGuarded([&] { setExpanded(row, false); });
            } else {
                // To the enclosing folder: the nearest row above that is less deep.
                for (int r = row - 1; r >= 0; --r) {
                    // For depths 0, 1, 2, 2 and the last row current, row 2 is passed over as
                    // equally deep and row 1 is chosen.
                    if (RowDepth(r) < RowDepth(row)) {
                        go = r;
                        break;
                    }
                }
            }
            if (go >= 0) {
                selectionModel()->setCurrentIndex(m_model->index(go, 0), Flag::ClearAndSelect | Flag::Rows);
                scrollTo(m_model->index(go, 0));
            }
            // Accepted even when there was nowhere to go, so that Qt does not give the arrow a
            // meaning of its own.
            event->accept();
            return;
        }
    }
    QTreeView::keyPressEvent(event);
}

void Listbox::contextMenuEvent(QContextMenuEvent *event)
{
    // The right button was handled at its press; this is the menu key, about the current row.
    event->accept();
    if (event->reason() == QContextMenuEvent::Mouse)
        return;
    commit();
    ContextualClickScope contextual;
    const int row = currentIndex().isValid() ? currentIndex().row() : ListIndex();
    // Without a current or selected row the menu opens at the control's top left corner.
    QPoint at(0, 0);
    if (validRow(row))
        at = toControl(visualRect(m_model->index(row, 0)).center());
    Application::runGuarded([&] { runContextualMenu(at, mapToGlobal(at)); });
}

bool Listbox::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        Application::runGuarded([this] { Event_MouseEnter(); });
        break;
    case QEvent::Leave:
        Application::runGuarded([this] { Event_MouseExit(); });
        break;
    default:
        break;
    }
    const bool result = QTreeView::viewportEvent(event);
    // The viewport can change width while the list keeps its size, as when the vertical scroll bar
    // appears, so columns are laid out here as well as in resizeEvent(). Qt goes first so that its
    // own handling of the new size is done.
    if (event->type() == QEvent::Resize)
        layoutColumns();
    return result;
}

void Listbox::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    layoutColumns();
}

// Qt has one switch for both kinds of drag; each setter works it out from both flags, so turning
// one kind off leaves the other working.
void Listbox::setEnableDrag(bool on)
{
    m_enableDrag = on;
    setDragEnabled(m_enableDrag || m_enableDragReorder);
}

void Listbox::setEnableDragReorder(bool on)
{
    m_enableDragReorder = on;
    setDragEnabled(m_enableDrag || m_enableDragReorder);
}

void Listbox::startDrag(Qt::DropActions)
{
    commit();
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    DragItem drag;
    bool go = false;
    if (m_enableDrag)
        Application::runGuarded([&] { go = Event_DragRow(drag, current.row()); });
    // A reorder needs no consent from Event_DragRow. Its mark is added to the same item, so one
    // drag can carry the handler's data for other targets and still reorder this list.
    if (m_enableDragReorder && SelCount() > 0) {
        // The mark of a reorder: private, so it never leaves the process; the list's own address
        // tells its own drag from another list's.
        drag.setPrivateRawData(QString::fromLatin1(kReorderType), QByteArray::number(quintptr(this)));
        go = true;
    }
    if (go)
        drag.Drag(this);
}

// A drag from another list has the same type but a different address, so it is passed on to
// handleDragEvent() as an ordinary drop.
bool Listbox::isOwnReorderDrag(const QDropEvent *event) const
{
    if (!m_enableDragReorder || !event->mimeData())
        return false;
    const DragItem drag = DragItem::fromMimeData(event->mimeData());
    return drag.PrivateRawData(QString::fromLatin1(kReorderType)) == QByteArray::number(quintptr(this));
}

int Listbox::reorderRowAt(const QPoint &viewportPos) const
{
    // Looks at the left edge whatever the pointer's x, so a drag beyond the last column still
    // finds its row.
    const QModelIndex index = indexAt(QPoint(0, viewportPos.y()));
    if (!index.isValid())
        return ListCount();
    const QRect rect = visualRect(index);
    // The answer is a gap between rows, from 0 to ListCount(). For a row at y 40 and 20 high the
    // centre is 49, so a pointer at 49 means the gap above it and at 50 the gap below.
    return viewportPos.y() < rect.center().y() + 1 ? index.row() : index.row() + 1;
}

void Listbox::reorderDragEvent(QEvent *event)
{
    const int previousLine = m_reorderLine;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *e = static_cast<QDragMoveEvent *>(event);
        m_reorderLine = reorderRowAt(e->position().toPoint());
        e->setDropAction(Qt::MoveAction);
        e->accept();
        break;
    }
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        const int before = reorderRowAt(e->position().toPoint());
        m_reorderLine = -1;
        // The place among the rows that stay: the unselected rows above the drop line.
        int newPosition = 0;
        // With rows A, B, C, D, B selected and the line above D, A and C are counted and the new
        // position is 2, which puts B between C and D.
        for (int row = 0; row < before && row < ListCount(); ++row) {
            if (!Selected(row))
                ++newPosition;
        }
        e->setDropAction(Qt::MoveAction);
        e->accept();
        Application::runGuarded([&] { Event_DragReorderRows(newPosition, -1); });
        break;
    }
    default:
        m_reorderLine = -1;
        break;
    }
    if (m_reorderLine != previousLine)
        viewport()->update();
}

void Listbox::dragEnterEvent(QDragEnterEvent *event)
{
    if (isOwnReorderDrag(event))
        reorderDragEvent(event);
    else
        handleDragEvent(event, toControl(event->position().toPoint()));
}

void Listbox::dragMoveEvent(QDragMoveEvent *event)
{
    if (isOwnReorderDrag(event))
        reorderDragEvent(event);
    else
        handleDragEvent(event, toControl(event->position().toPoint()));
}

void Listbox::dragLeaveEvent(QDragLeaveEvent *event)
{
    // A leave event brings no data to recognise the drag by; a visible drop line shows that it was
    // a reorder, and the line is removed.
    if (m_reorderLine >= 0)
        reorderDragEvent(event);
    handleDragEvent(event, {});
}

void Listbox::dropEvent(QDropEvent *event)
{
    if (isOwnReorderDrag(event))
        reorderDragEvent(event);
    else
        handleDragEvent(event, toControl(event->position().toPoint()));
}

void Listbox::paintReorderLine()
{
    if (m_reorderLine < 0)
        return;
    int y = 0;
    if (m_reorderLine < ListCount())
        y = visualRect(m_model->index(m_reorderLine, 0)).top();
    else if (ListCount() > 0)
        y = visualRect(m_model->index(ListCount() - 1, 0)).bottom() + 1;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), 2));
    painter.drawLine(0, y, viewport()->width(), y);
}

// -- painting

void Listbox::paintEvent(QPaintEvent *event)
{
    // Rows held back wait past the end; they matter to the paint only when the end is in view.
    if (!m_commitsHeld || committedRowCount() * std::max(m_rowHeight, 1) < verticalScrollBar()->value() + viewport()->height())
        commit();
    // The rows laid out last lack the list's new end: a paint that reaches it lays out first.
    if (m_layoutAfterPaint && m_rowsLaidOut * std::max(m_rowHeight, 1) < verticalScrollBar()->value() + viewport()->height())
        layOutAfterPaint();
    QTreeView::paintEvent(event);
    // These follow Qt's painting and go in this order so that the drop line ends up on top of the
    // rows, the empty space and the message.
    paintEmptyRows();
    paintEmptyText();
    paintReorderLine();
    // Work waiting for this paint runs at the next turn, once the window has handed it over.
    if (!m_afterPaint.empty())
        m_afterPaintTimer->start(0);
}

void Listbox::setEmptyText(const QString &text)
{
    if (m_emptyText == text)
        return;
    m_emptyText = text;
    viewport()->update();
}

void Listbox::paintEmptyText()
{
    // The message waits until the rows are complete, so a list that is still being read does not
    // claim to be empty.
    if (m_emptyText.isEmpty() || m_model->rowCount(QModelIndex()) > 0 || !rowsComplete())
        return;
    QWidget *port = viewport();
    QPainter painter(port);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    // In the list's upper part, where the first rows would be: a tall list keeps it in view.
    const int top = std::min(port->height() / 3, 3 * std::max(m_rowHeight, 1));
    painter.drawText(QRect(4, top, std::max(port->width() - 8, 0), std::max(port->height() - top, 0)),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_emptyText);
}

// Carries the background on below the last row by calling the paint handler with row numbers past
// the end, so striped rows continue to the bottom. Handlers must therefore expect rows that do not
// exist.
void Listbox::paintEmptyRows()
{
    QWidget *port = viewport();
    const int count = m_model->rowCount(QModelIndex());
    int top = 0;
    if (count > 0) {
        const QRect last = visualRect(m_model->index(count - 1, 0));
        // Without a valid place for the last row the end of the rows is unknown, so nothing is
        // drawn rather than painting over them.
        top = last.isValid() ? last.bottom() + 1 : port->height();
    }
    if (top >= port->height() || m_rowHeight <= 0)
        return;
    QPainter painter(port);
    int row = count;
    for (int y = top; y < port->height(); y += m_rowHeight, ++row) {
        for (int c = 0; c < ColumnCount(); ++c) {
            const QRect cell(columnViewportPosition(c), y, columnWidth(c), m_rowHeight);
            if (cell.width() <= 0 || cell.right() < 0 || cell.left() >= port->width())
                continue;
            painter.save();
            painter.setClipRect(cell);
            painter.translate(cell.topLeft());
            {
                // The Graphics object sits in its own block so that it is gone before the
                // painter's saved state is restored.
                Graphics g(painter, cell.width(), cell.height());
                Application::runGuarded([&] { Event_CellBackgroundPaint(g, row, c); });
            }
            painter.restore();
        }
    }
}

void Listbox::paintDisclosure(Graphics &g, int row, bool selected)
{
    const ListboxModel::Row &data = m_model->row(row);
    if (!data.folder)
        return;
    const int x = data.depth * kIndent;
    const int y = g.Height() / 2;
    QColor colour = IsDarkMode() ? QColor(0xC8, 0xC8, 0xC8) : QColor(0x70, 0x70, 0x70);
    if (selected)
        colour = palette().color(QPalette::HighlightedText);
    g.setForeColor(colour);
    // An open folder points down and a closed one points right, both centred on y, within the
    // space disclosureBox() accepts clicks in.
    if (data.expanded)
        g.FillPolygon({QPoint(x + 4, y - 2), QPoint(x + 12, y - 2), QPoint(x + 8, y + 2)});
    else
        g.FillPolygon({QPoint(x + 6, y - 4), QPoint(x + 6, y + 4), QPoint(x + 10, y)});
}

// Paints one cell in layers: background, selection, triangle, picture, check box, text. The
// painter is moved to the cell's corner, so the handlers and the steps below work in the cell's
// own coordinates, and the clip keeps them out of the neighbours.
void Listbox::paintCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const int row = index.row();
    const int column = index.column();
    if (!validCell(row, column))
        return;
    const QRect cell = option.rect;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool active = option.state.testFlag(QStyle::State_Active);
    painter->save();
    painter->setClipRect(cell);
    painter->translate(cell.topLeft());
    {
        Graphics g(*painter, cell.width(), cell.height());
        bool custom = false;
        Application::runGuarded([&] { custom = Event_CellBackgroundPaint(g, row, column); });
        // A handler that returns true has painted the whole background, so the selection panel is
        // left out and showing the selection is up to the handler.
        if (!custom && selected) {
            QStyleOptionViewItem opt(option);
            // The option still holds the cell's place in the viewport; with the painter already
            // moved, using it would shift the panel twice.
            opt.rect = QRect(0, 0, cell.width(), cell.height());
            style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, &g.painter(), this);
            const QPalette::ColorGroup group = active ? QPalette::Active : QPalette::Inactive;
            g.setTextBackdrop(palette().color(group, QPalette::Highlight).rgb(),
                              palette().color(group, QPalette::HighlightedText).rgb());
        }
        if (column == 0 && m_hierarchical)
            paintDisclosure(g, row, selected && active);

        const int x = textLeft(row, column);
        // Walks through the same places as textLeft(), stopping at the picture and the box to draw
        // them; a change to one calls for the same change to the other.
        int left = column == 0 && m_hierarchical ? RowDepth(row) * kIndent + kDisclosureWidth + 2 : kTextMargin;
        if (column == 0) {
            if (const PicturePtr picture = RowPicture(row)) {
                g.DrawPicture(*picture, left, (cell.height() - picture->Height()) / 2);
                left += picture->Width() + kTextMargin;
            }
        }
        if (m_model->effectiveType(row, column) == TypeCheckbox) {
            QStyleOptionButton box;
            box.rect = QRect(left, (cell.height() - kCheckSize) / 2, kCheckSize, kCheckSize);
            box.state = QStyle::State_Enabled;
            const ListboxModel::Check check = m_model->cell(row, column).check;
            box.state |= check == ListboxModel::Check::Checked ? QStyle::State_On
                : check == ListboxModel::Check::Indeterminate  ? QStyle::State_NoChange
                                                               : QStyle::State_Off;
            style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &g.painter(), this);
        }
        const QFontMetrics fm(font());
        // Centres the text's full height: in a cell 20 high with ascent 11 and descent 3 the
        // baseline is 14, so the text reaches from 3 to 17.
        const int baseline = (cell.height() + fm.ascent() - fm.descent()) / 2;
        bool customText = false;
        Application::runGuarded([&] { customText = Event_CellTextPaint(g, row, column, x, baseline); });
        if (!customText) {
            const QString text = m_model->cell(row, column).text;
            // A margin is kept on the right as well: a cell 100 wide with its text at 4 leaves 92.
            // Text that does not fit is shortened with an ellipsis before it is aligned.
            const int room = cell.width() - x - kTextMargin;
            if (!text.isEmpty() && room > 0) {
                QPainter &p = g.painter();
                p.setFont(font());
                g.setForeColor(palette().color(active ? QPalette::Active : QPalette::Inactive,
                                               selected ? QPalette::HighlightedText : QPalette::Text));
                p.setPen(g.ReadableForeColor()); // on a selection whose colour the palette did not pick
                const QString shown = fm.elidedText(text, Qt::ElideRight, room);
                int tx = x;
                const Alignment align = ColumnAlignment(column);
                // For a text 30 wide in that cell, right alignment starts it at 100 - 4 - 30 = 66
                // and centring at 4 + (92 - 30) / 2 = 35. Centring uses the room after the picture
                // and the box, not the whole cell.
                if (align == Alignment::Right)
                    tx = cell.width() - kTextMargin - fm.horizontalAdvance(shown);
                else if (align == Alignment::Center)
                    tx = x + (room - fm.horizontalAdvance(shown)) / 2;
                p.drawText(QPoint(tx, baseline), shown);
            }
        }
    }
    painter->restore();
}

} // namespace toolkit
