// QBTableFieldDefinitionObjectListbox: the field list of one table of a tables clip, in the
// table viewer's detail pane. It looks like the field list (the same columns and pictures, both
// picture cells on clear ground) but a row's id is the position of its field in the `fields` of
// table tableID of the clip of tParent's pane, and the selection copies as a new fields clip of
// exactly the selected fields.
//
// The list never has a pane of its own (cParent stays none), so the object list's reordering
// declines every drop here and the clip is never changed from this list. A missing viewer, pane,
// clip, table or field leaves a row empty and gives no clip; an object at tableID that is not a
// table, or a field entry that is not a field, is an error to the caller.
#pragma once

#include "viewer/QBFieldDefinitionObjectListbox.h"

class QBTableDefinitionObject;
class XMTBContainer;

class QBTableFieldDefinitionObjectListbox : public QBFieldDefinitionObjectListbox {
public:
    explicit QBTableFieldDefinitionObjectListbox(QWidget *parent = nullptr);

    void SetRowItems(const UIListBoxSourcePtr &source) override;
    [[nodiscard]] std::shared_ptr<QBClip> GetSelectedClip() const override;

    QPointer<XMTBContainer> tParent; // the table viewer; its pane holds the clip
    qint64 tableID = 0;              // the shown table's position in the clip's objects

protected:
    // The field at the row's position in the shown table's fields.
    [[nodiscard]] QBClipObjectPtr rowObjectToFill(int row) const override;

private:
    // The table at tableID of tParent's pane's clip; none when any of them is missing.
    [[nodiscard]] std::shared_ptr<QBTableDefinitionObject> table() const;
};
