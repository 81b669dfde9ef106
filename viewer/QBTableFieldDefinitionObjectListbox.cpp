/*
 * Shows and copies the fields of one table, which is looked up afresh for each request: from
 * tParent to its pane, to the pane's clip, to the object at tableID. Nothing is cached, so a newly
 * analysed clip is picked up by the next call. Row filling through SetRowItems and copying use a
 * row's source id as the index into the table's fields, so tParent and tableID must be set before
 * rows are filled.
 */
#include "viewer/QBTableFieldDefinitionObjectListbox.h"

#include "clips/QBClip.h"
#include "clips/QBFieldDefinitionObject.h"
#include "clips/QBTableDefinitionObject.h"
#include "toolkit/RuntimeException.h"
#include "viewer/XMTBContainer.h"
#include "viewer/clipContainer.h"

QBTableFieldDefinitionObjectListbox::QBTableFieldDefinitionObjectListbox(QWidget *parent)
    : QBFieldDefinitionObjectListbox(parent)
{
}

std::shared_ptr<QBTableDefinitionObject> QBTableFieldDefinitionObjectListbox::table() const
{
    const clipContainer *pane = tParent ? tParent->cParent.data() : nullptr;
    const std::shared_ptr<QBClip> clip = pane ? pane->clip() : nullptr;
    // The range test has to precede at(), which requires a valid index: with 5 objects, a tableID
    // of -1 or 5 gives none.
    if (!clip || tableID < 0 || tableID >= clip->clipObjects.size())
        return nullptr;
    const QBClipObjectPtr object = clip->clipObjects.at(tableID);
    if (!object)
        return nullptr;
    auto table = std::dynamic_pointer_cast<QBTableDefinitionObject>(object);
    if (!table)
        throw toolkit::RuntimeException(QStringLiteral("The object %1 is not a table.").arg(tableID));
    return table;
}

void QBTableFieldDefinitionObjectListbox::SetRowItems(const UIListBoxSourcePtr &source)
{
    // Leaving here for id -1 also skips the table lookup, which would raise if tableID named an
    // object of another kind.
    if (!source || source->id == -1 || !tParent)
        return;
    const std::shared_ptr<QBTableDefinitionObject> shown = table();
    if (!shown || source->id < 0 || source->id >= shown->fields.size())
        return;
    const QBClipObjectPtr entry = shown->fields.at(source->id);
    if (!entry)
        return;
    auto *field = dynamic_cast<QBFieldDefinitionObject *>(entry.get());
    if (!field)
        throw toolkit::RuntimeException(QStringLiteral("The entry %1 of the table is not a field.").arg(source->id));
    fillRow(*field, false);
}

QBClipObjectPtr QBTableFieldDefinitionObjectListbox::rowObjectToFill(int row) const
{
    const std::shared_ptr<QBTableDefinitionObject> shown = table();
    // The row number itself is the index here, not a source id, so rows must stand in field order.
    return shown && row >= 0 && row < shown->fields.size() ? shown->fields.at(row) : nullptr;
}

std::shared_ptr<QBClip> QBTableFieldDefinitionObjectListbox::GetSelectedClip() const
{
    const UIListBoxSourceArray &selected = GetSelectedSource();
    if (selected.isEmpty() || !tParent)
        return nullptr;
    const std::shared_ptr<QBTableDefinitionObject> shown = table();
    if (!shown || shown->fields.isEmpty())
        return nullptr;
    QBClipObjectList fields;
    for (const UIListBoxSourcePtr &source : selected) {
        // Rows are made from this table's fields; a row that names none adds nothing.
        if (source && source->id >= 0 && source->id < shown->fields.size())
            fields.append(shown->fields.at(source->id));
    }
    // The fields are passed in the order of the selected sources.
    return QBClipObject::getAsClip(fields);
}
