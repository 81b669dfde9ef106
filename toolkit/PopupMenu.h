// PopupMenu: a pop-up menu of rows, one of which is chosen (ListIndex, -1 for none).
//
// A row whose text is "-" is a separator: it counts as a row, so the indices stay those the
// rows were added with, and it cannot be chosen. Every row has a tag of the owner's choosing.
// No row is chosen until the user or code chooses one. Change follows every change of ListIndex,
// by the user or by code.
#pragma once

#include "toolkit/RectControl.h"

#include <QComboBox>
#include <QVariant>

namespace toolkit {

class PopupMenu : public QComboBox, public RectControl {
public:
    explicit PopupMenu(QWidget *parent = nullptr);
    ~PopupMenu() override;

    [[nodiscard]] ControlKind Kind() const override { return ControlKind::PopupMenu; }

    void AddRow(const QString &text);
    void AddRows(const QStringList &texts);
    void InsertRow(int index, const QString &text);
    void RemoveRow(int index);
    void DeleteAllRows() { clear(); }
    [[nodiscard]] int ListCount() const { return count(); }
    [[nodiscard]] QString List(int index) const;
    [[nodiscard]] QVariant RowTag(int index) const { return itemData(index, Qt::UserRole); }
    void setRowTag(int index, const QVariant &tag) { setItemData(index, tag, Qt::UserRole); }
    [[nodiscard]] int ListIndex() const { return currentIndex(); }
    void setListIndex(int index) { setCurrentIndex(index); }
    // The chosen row's text; empty when none is chosen.
    [[nodiscard]] QString Text() const { return currentText(); }

protected:
    virtual void Event_Change() {}
};

} // namespace toolkit
