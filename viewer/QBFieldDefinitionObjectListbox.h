// QBFieldDefinitionObjectListbox: the object list of field definitions: column 0 a picture of
// the field's data type, column 1 a picture for calculation and summary fields (empty for the
// others), column 2 the field's name, column 3 the first line of its comment. Headings " ", " ",
// "Field Name" and "Comment"; the user may resize only the last two columns.
//
// Pictures: in the light appearance a row shows the grey pictures (the data-type picture on
// white) and a selected row the white ones over the selection; in the dark appearance every row
// shows the white ones on clear ground. The appearance is read when a row is filled.
//
// The field-type icons: sixteen class-level pictures, an ordinary (slate grey 767F8B) and an
// inverted (white) one for each of the eight kinds, each iconSize x s pixels on a side (s the
// screen's whole scale factor), made on first use from the artwork of the kind used as a stencil
// (stretched into the box 2s, 2s, 14s x 16s: no margin at the bottom) and then kept for the run,
// whatever happens to the scale or the appearance later. A missing artwork raises a nil-object
// error at the first call and leaves a clear picture of the right size, which later calls return.
//
// Rows whose id finds no field (-1, no pane or clip, past the end, a null slot) stay empty; an
// object that is not a field is an error to the caller of the row filling.
#pragma once

#include "viewer/QBObjectListbox.h"

class QBFieldDefinitionObject;

class QBFieldDefinitionObjectListbox : public QBObjectListbox {
public:
    explicit QBFieldDefinitionObjectListbox(QWidget *parent = nullptr);

    void SetRowItems(const UIListBoxSourcePtr &source) override;

    // -- the field-type icons (class-level; the same picture object at every call)
    [[nodiscard]] static int iconSize() { return 18; }
    [[nodiscard]] static toolkit::PicturePtr calculationIcon();
    [[nodiscard]] static toolkit::PicturePtr calculationIconInverted();
    [[nodiscard]] static toolkit::PicturePtr summaryIcon();
    [[nodiscard]] static toolkit::PicturePtr summaryIconInverted();
    [[nodiscard]] static toolkit::PicturePtr textIcon();
    [[nodiscard]] static toolkit::PicturePtr textIconInverted();
    [[nodiscard]] static toolkit::PicturePtr numberIcon();
    [[nodiscard]] static toolkit::PicturePtr numberIconInverted();
    [[nodiscard]] static toolkit::PicturePtr DateIcon();
    [[nodiscard]] static toolkit::PicturePtr DateIconInverted();
    [[nodiscard]] static toolkit::PicturePtr timeIcon();
    [[nodiscard]] static toolkit::PicturePtr timeIconInverted();
    [[nodiscard]] static toolkit::PicturePtr TimestampIcon();
    [[nodiscard]] static toolkit::PicturePtr TimestampIconInverted();
    [[nodiscard]] static toolkit::PicturePtr ContainerIcon();
    [[nodiscard]] static toolkit::PicturePtr ContainerIconInverted();
    // Forgets every built icon (tests that change the scale factor).
    static void clearIconsForTesting();

protected:
    void customOpen() override;
    // Raised at the end of the opening set-up; nothing handles it here.
    virtual void Open() {}
    // Fills the last added row from the field; dataTypeCellOpaque: in the light appearance the
    // data-type picture stands on white (this list) or on clear ground (the table's field list).
    void fillRow(QBFieldDefinitionObject &field, bool dataTypeCellOpaque);
};
