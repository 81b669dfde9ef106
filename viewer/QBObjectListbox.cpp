/*
 * Connects the rows of a list with the objects of the pane's clip. Copying and dragging out follow
 * one chain, from selected ids to objects to a new clip, and differ only in where that clip is
 * put. A dropped reorder first changes the clip and its XML in reorderClipObjects and then
 * rebuilds the rows in reloadAfterReorder, which needs the old ids still on the row models. Rows
 * made on demand are loaded first and their objects noted afterwards, because LoadSource clears
 * that record.
 */
#include "viewer/QBObjectListbox.h"

#include "app/MainMenuBar.h"
#include "clips/QBClip.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/QBDragItem.h"
#include "toolkit/DragItem.h"
#include "toolkit/Graphics.h"
#include "toolkit/MenuHandlers.h"
#include "toolkit/MenuItem.h"
#include "toolkit/RuntimeException.h"
#include "viewer/QBViewerControls.h"
#include "viewer/clipContainer.h"

#include <QSet>

QBObjectListbox::QBObjectListbox(QWidget *parent)
    : UIListBoxwithCustomCell(parent)
{
}

QBObjectListbox::~QBObjectListbox() = default;

void QBObjectListbox::bindEditMenu()
{
    // The handlers call virtual methods, so a subclass changes a command by overriding its action,
    // without binding again.
    toolkit::MenuHandlers::bind(this, QStringLiteral("EditClear"), [this] { return _EditClear_Action(); });
    toolkit::MenuHandlers::bind(this, QStringLiteral("EditCopy"), [this] { return _EditCopy_Action(); });
    toolkit::MenuHandlers::bind(this, QStringLiteral("EditCut"), [this] { return _EditCut_Action(); });
    toolkit::MenuHandlers::bind(this, QStringLiteral("EditPaste"), [this] { return _EditPaste_Action(); });
}

std::shared_ptr<QBClip> QBObjectListbox::paneClip() const
{
    // cParent is a QPointer and reads as null once the pane is destroyed, so the lookups then find
    // nothing instead of following a dangling pointer.
    return cParent ? cParent->clip() : nullptr;
}

// Reads the clip directly and is not virtual, so an override of getClipObject does not change
// which object this finds.
QBClipObjectPtr QBObjectListbox::rowObject(const UIListBoxSourcePtr &source) const
{
    const std::shared_ptr<QBClip> clip = paneClip();
    if (!source || source->id < 0 || !clip || source->id >= clip->clipObjects.size())
        return nullptr;
    return clip->clipObjects.at(source->id);
}

// -- lookups

QBClipObjectPtr QBObjectListbox::getClipObject(qint64 id) const
{
    const std::shared_ptr<QBClip> clip = paneClip();
    if (id < 0 || !clip || clip->clipObjects.isEmpty() || id >= clip->clipObjects.size())
        return nullptr;
    return clip->clipObjects.at(id);
}

std::optional<QList<qint64>> QBObjectListbox::GetSelectedObjectsIds() const
{
    const UIListBoxSourceArray &selected = GetSelectedSource();
    const std::shared_ptr<QBClip> clip = paneClip();
    if (selected.isEmpty() || !clip || clip->clipObjects.isEmpty())
        return std::nullopt;
    QList<qint64> ids;
    ids.reserve(selected.size());
    // A row without a model gives -1 instead of being left out, so the ids stay in step with the
    // selection; getClipObject answers null for it.
    for (const UIListBoxSourcePtr &source : selected)
        ids.append(source ? source->id : -1);
    return ids;
}

std::optional<QBClipObjectList> QBObjectListbox::GetSelectedObjects() const
{
    const std::optional<QList<qint64>> ids = GetSelectedObjectsIds();
    if (!ids)
        return std::nullopt;
    QBClipObjectList objects;
    objects.reserve(ids->size());
    // Null results are kept, so the list is as long as the list of ids.
    for (qint64 id : *ids)
        objects.append(getClipObject(id));
    return objects;
}

std::shared_ptr<QBClip> QBObjectListbox::GetSelectedClip() const
{
    const std::optional<QBClipObjectList> objects = GetSelectedObjects();
    return objects ? QBClipObject::getAsClip(*objects) : nullptr;
}

void QBObjectListbox::HighlightRow(int row, bool on)
{
    // A tag that holds no row model converts to a null pointer, which the next check reports.
    const UIListBoxSourcePtr source = RowTag(row).value<UIListBoxSourcePtr>();
    if (!source)
        throw toolkit::RuntimeException(QStringLiteral("The row has no row model."));
    if (!source->extendedInfo)
        throw toolkit::NilObjectException(QStringLiteral("The row model has no details."));
    source->extendedInfo->setValue(QStringLiteral("hilite"), on);
}

// -- the Edit menu

void QBObjectListbox::Event_EnableMenuItems()
{
    // The upper bound is the last index: 0 for one selected row, below 0 for none.
    const bool any = GetSelectedSourceUbound() >= 0;
    for (toolkit::MenuItem *item : {EditCopy(), EditCopyAutoPaste(), EditCut(), EditClear()}) {
        if (item)
            item->setEnabled(any);
    }
    // Paste follows its own flag, since it does not depend on a selection.
    if (toolkit::MenuItem *item = EditPaste())
        item->setEnabled(focusedForPaste);
}

bool QBObjectListbox::_EditCopy_Action()
{
    const std::shared_ptr<QBClip> clip = GetSelectedClip();
    if (!clip)
        return false;
    MainWindow::putOnPasteboard(this, clip);
    return true;
}

bool QBObjectListbox::_EditCut_Action()
{
    // Passes neither models nor rows, so an override must accept null and read the selection
    // itself. The command counts as handled whatever the override does.
    MenuHandleCut(nullptr, nullptr);
    return true;
}

bool QBObjectListbox::_EditClear_Action()
{
    MenuHandleClear(nullptr, nullptr);
    return true;
}

bool QBObjectListbox::_EditPaste_Action()
{
    return true;
}

// -- dragging

bool QBObjectListbox::Event_DragRow(toolkit::DragItem &drag, int)
{
    std::shared_ptr<QBClip> clip;
    try {
        clip = GetSelectedClip();
    } catch (const toolkit::NilObjectException &) {
        // Only a nil object met while the clip is built declines the drag quietly; other errors go
        // on to the caller. dragClip is not touched on this path.
        return false;
    }
    // Stored before the null check, so a drag without a selection also clears the clip of the drag
    // before it.
    QBDragItem::dragClip = clip;
    if (!clip)
        return false;
    // The raw data is only a marker for the drop target; the clip itself travels in
    // QBDragItem::dragClip.
    drag.setPrivateRawData(QStringLiteral("qbcl"), QByteArrayLiteral("OK"));
    return true;
}

bool QBObjectListbox::Event_DragReorderRows(int newPosition, int)
{
    if (Hierarchical())
        return false;
    const std::shared_ptr<QBClip> clip = paneClip();
    const std::optional<QList<qint64>> moved = GetSelectedObjectsIds();
    if (!clip || !moved)
        return false;
    const UIListBoxSourceArray sources = rowSources();
    QList<qint64> rowIds;
    rowIds.reserve(sources.size());
    for (const UIListBoxSourcePtr &source : sources)
        rowIds.append(source ? source->id : -1);
    const std::optional<QList<qint64>> order = reorderClipObjects(*clip, rowIds, *moved, newPosition);
    if (!order)
        return false;
    // With rows numbered 0, 1, 2 and so on, an order equal to rowIds means that nothing moved, and
    // the source view can stay as rendered.
    if (*order != rowIds && cParent)
        cParent->sourceViewHasRendered = false;
    // Runs after an unchanged drop too, so the dropped rows end up selected either way.
    reloadAfterReorder(*order, newPosition, int(moved->size()));
    return true;
}

std::optional<QList<qint64>> QBObjectListbox::reorderClipObjects(QBClip &clip, const QList<qint64> &rowIds,
                                                                  const QList<qint64> &movedIds, int position)
{
    const QBClipObjectList &objects = clip.clipObjects;
    const qsizetype count = objects.size();
    // The rows stand for every object exactly once.
    if (count == 0 || rowIds.size() != count)
        return std::nullopt;
    // The sizes are equal, so ids in range without a repeat must be a permutation of 0 to count -
    // 1; no separate search for an object without a row is needed.
    QList<bool> seen(count, false);
    for (qint64 id : rowIds) {
        if (id < 0 || id >= count || seen.at(id))
            return std::nullopt;
        seen[id] = true;
    }
    // The moved rows are rows, each once, and the position lies among the rows that stay.
    QSet<qint64> moved;
    for (qint64 id : movedIds) {
        if (id < 0 || id >= count || moved.contains(id))
            return std::nullopt;
        moved.insert(id);
    }
    // The position counts only the rows that stay: with 5 rows and 2 moved, 0 to 3 are allowed,
    // and 3 puts the moved rows at the end.
    if (moved.isEmpty() || position < 0 || position > count - moved.size())
        return std::nullopt;
    // Every object has an element, and all elements have one parent to go back into.
    toolkit::XmlNode parent;
    // The first object sets the parent and each later one must match it. Nothing has been changed
    // up to here, so any of these returns leaves the clip whole.
    for (const QBClipObjectPtr &object : objects) {
        if (!object || object->node.isNull())
            return std::nullopt;
        const toolkit::XmlNode itsParent = object->node.parent();
        if (itsParent.isNull() || (!parent.isNull() && itsParent != parent))
            return std::nullopt;
        parent = itsParent;
    }

    // For rows 0 1 2 3 4 with 1 and 3 moved to position 1, the staying rows are 0 2 4 and the
    // result is 0 1 3 2 4.
    QList<qint64> order;
    order.reserve(count);
    for (qint64 id : rowIds) {
        if (!moved.contains(id))
            order.append(id);
    }
    // Collected by walking the rows, so the order of movedIds has no effect and the moved rows
    // keep their order among themselves.
    QList<qint64> movedInRowOrder;
    for (qint64 id : rowIds) {
        if (moved.contains(id))
            movedInRowOrder.append(id);
    }
    // Adding i puts each moved id right after the one before it; a fixed position would reverse
    // them.
    for (qsizetype i = 0; i < movedInRowOrder.size(); ++i)
        order.insert(position + i, movedInRowOrder.at(i));
    // The objects already stand in this order: a drop where the rows were changes nothing.
    bool same = true;
    for (qsizetype i = 0; i < count && same; ++i)
        same = order.at(i) == i;
    if (same)
        return order;

    // Each element moves with the whitespace right before it (its indentation in a clip that keeps
    // it, as value lists do); what follows the last element (the closing tag's indentation)
    // stays where it is, after them all.
    const auto leadOf = [](const toolkit::XmlNode &node) {
        // Only blank text counts as indentation; a comment, another element or text with content
        // before the node stays where it is.
        const toolkit::XmlNode before = node.previousSibling();
        return before.isText() && before.value().trimmed().isEmpty() ? before : toolkit::XmlNode();
    };
    // All leads are looked up before anything is removed, because a detached element no longer has
    // its neighbours. They are indexed by the old id, like objects.
    QList<toolkit::XmlNode> leads;
    leads.reserve(count);
    for (const QBClipObjectPtr &object : objects)
        leads.append(leadOf(object->node));
    // Must be read while the last element is still in place. It serves as a fixed point for the
    // insertions, so it must not be among the nodes removed below, which holds while the last
    // object's element also stands last of them in the parent.
    const toolkit::XmlNode anchor = objects.last()->node.nextSibling();
    for (qsizetype i = 0; i < count; ++i) {
        if (!leads.at(i).isNull())
            parent.removeChild(leads.at(i));
        parent.removeChild(objects.at(i)->node);
    }
    QBClipObjectList reordered;
    reordered.reserve(count);
    // Each node goes in right before the same anchor and so after those already inserted, which
    // builds the new order from front to back.
    for (qint64 id : order) {
        const QBClipObjectPtr &object = objects.at(id);
        if (!leads.at(id).isNull())
            parent.insertBefore(leads.at(id), anchor);
        parent.insertBefore(object->node, anchor);
        reordered.append(object);
    }
    // The list is replaced only now, because objects refers to clip.clipObjects itself and the
    // loops above index it by old id.
    clip.clipObjects = reordered;
    clip.setIsDirty(true);
    clip.setIsDirtyClipBoardSet(false);
    return order;
}

void QBObjectListbox::reloadAfterReorder(const QList<qint64> &order, int position, int movedCount)
{
    // Keyed by the old ids, and filled before any model is renumbered; renumbering during the
    // search could make two models answer to one id.
    QHash<qint64, UIListBoxSourcePtr> byId;
    for (const UIListBoxSourcePtr &source : rowSources()) {
        if (source)
            byId.insert(source->id, source);
    }
    UIListBoxSourceArray rows;
    rows.reserve(order.size());
    for (qsizetype i = 0; i < order.size(); ++i) {
        UIListBoxSourcePtr source = byId.value(order.at(i));
        // An id without a model gives no row, but i still advances, so the rows after it keep the
        // right object positions.
        if (!source)
            continue;
        // In the order 0 1 3 2 4 the model with old id 3 gets id 2, the new place of its object in
        // the clip.
        source->id = i;
        rows.append(source);
    }
    // Read before the load, which replaces the rows, and put back after it.
    const int scroll = ScrollPosition();
    LoadSource(rows);
    setScrollPosition(scroll);
    // The moved rows stand together after a reorder: position 1 with two moved rows selects rows 1
    // and 2. The check against ListCount covers rows left out above.
    for (int row = position; row < position + movedCount && row < ListCount(); ++row)
        setSelected(row, true);
}

UIListBoxSourceArray QBObjectListbox::rowSources() const
{
    // A flat list's rows are its top level: loaded from models, in their order; made on demand,
    // each made now.
    if (!sourceArray.isEmpty())
        return sourceArray;
    UIListBoxSourceArray sources;
    sources.reserve(ListCount());
    for (int row = 0; row < ListCount(); ++row)
        sources.append(getListBoxSource(row));
    return sources;
}

// -- the objects the rows were loaded from

void QBObjectListbox::LoadSource(const UIListBoxSourceArray &rows, bool keepState)
{
    m_loadedCount = 0; // rows of their own: the caller notes their objects, if it knows them
    m_loadedFirst.reset();
    m_loadedLast.reset();
    UIListbox::LoadSource(rows, keepState);
}

// Call it after the rows are loaded, since LoadSource wipes the record and rowsShowFirstOf
// compares the count with the rows then in the list.
void QBObjectListbox::noteRowsLoadedFrom(const QBClipObjectList &objects)
{
    m_loadedCount = objects.size();
    m_loadedFirst = objects.isEmpty() ? nullptr : objects.first();
    m_loadedLast = objects.isEmpty() ? nullptr : objects.last();
}

bool QBObjectListbox::rowsShowFirstOf(const QBClipObjectList &objects) const
{
    // The order of the tests matters: a count above 0 and within objects makes first() and
    // at(count - 1) valid. With 200 rows noted and 500 objects now, objects 0 and 199 must be the
    // noted ones. An object that has died locks to null and so does not match a live one.
    const qsizetype count = m_loadedCount;
    return count > 0 && count == ListCount() && count <= objects.size() && m_loadedFirst.lock() == objects.first()
        && m_loadedLast.lock() == objects.at(count - 1);
}

// -- rows of objects

void QBObjectListbox::loadRowsOf(const QBClipObjectList &objects, RowTitle rowTitle)
{
    // Set before the rows exist, because a row may ask for its title as soon as it is read.
    m_rowTitle = std::move(rowTitle);
    LoadRowsToFill(int(objects.size()));
    noteRowsLoadedFrom(objects);
}

void QBObjectListbox::appendRowsOf(const QBClipObjectList &objects)
{
    // With 200 rows and 500 objects this adds 300. It trusts the present rows to stand for the
    // first objects, so rowsShowFirstOf should have answered true; the titles still come from the
    // function given to loadRowsOf.
    AddRowsToFill(int(objects.size()) - ListCount());
    noteRowsLoadedFrom(objects);
}

QBClipObjectPtr QBObjectListbox::rowObjectToFill(int row) const
{
    // The row number serves as the id, which holds because these rows are loaded one per object
    // from 0 up. A list whose rows stand for other objects overrides this.
    return getClipObject(row);
}

UIListBoxSourcePtr QBObjectListbox::rowSourceToFill(int row)
{
    const QBClipObjectPtr object = rowObjectToFill(row);
    // Without an object or a title function the row gets no model.
    if (!object || !m_rowTitle)
        return nullptr;
    auto source = std::make_shared<UIListBoxSource>(m_rowTitle(object));
    // Binds the row to its object by position, so later lookups through the model reach the object
    // the title was made from.
    source->id = row;
    return source;
}

void QBObjectListbox::Event_FillRow(int row)
{
    QBViewerControls::guarded("QBObjectListbox", "FillRow", [&] { UIListBoxwithCustomCell::Event_FillRow(row); });
}

// -- painting and focus

bool QBObjectListbox::Event_CellBackgroundPaint(toolkit::Graphics &g, int row, int column)
{
    // The text cells of a selected row take the pictures' selection colour, so that a row reads
    // as one band whether the list has the focus or not.
    if (row < ListCount() && Selected(row) && !cellAt(row, column)) {
        fillSelection(g);
        return true;
    }
    paintSelection(g, row, column);
    return UIListBoxwithCustomCell::Event_CellBackgroundPaint(g, row, column);
}

void QBObjectListbox::GotFocus()
{
    // The list passes itself, so one handler can serve several lists.
    if (gotFocusHandler)
        gotFocusHandler(*this);
}
