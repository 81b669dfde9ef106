// NSSearchFieldControl: a search field placed in a window's layout: a toolkit control whose View
// is the native search field, with the delegates of UISearchField and a key delegate. The owner
// calls loadMenu (with its key, or an empty one to keep the list itself) from its Open event or
// later; the delegates here are the View's own, so setting either sets both.
//
// KeyDown hands the key and the field's text of that moment to keyDownHandle and never takes the
// key (Return arrives as the character 13).
#pragma once

#include "toolkit/RectControl.h"
#include "ui/UISearchField.h"

#include <QWidget>

class NSSearchFieldControl : public QWidget, public toolkit::RectControl {
    UISearchField *m_view; // owned (a child widget); made before the references bound to it

public:
    explicit NSSearchFieldControl(QWidget *parent = nullptr);
    ~NSSearchFieldControl() override;

    [[nodiscard]] toolkit::ControlKind Kind() const override { return toolkit::ControlKind::EditField; }
    [[nodiscard]] UISearchField *View() const { return m_view; }

    UISearchField::actionDelegate &actionHandle;
    UISearchField::keyDelegate &keyDownHandle;
    UISearchField::textDelegate &textDidBeginEditingHandle;
    UISearchField::textDelegate &textDidChangeHandle;
    UISearchField::textDelegate &textDidEndEditingHandle;
    UISearchField::textDelegate &textShouldBeginEditingHandle;
    UISearchField::textDelegate &textShouldEndEditingHandle;

    void loadMenu(const QString &key) { m_view->loadMenu(key); }
    void updatePrefName(const QString &key) { m_view->updatePrefName(key); }
    void Clear() { m_view->Clear(); }
    void SetFocus() { m_view->SetFocus(); }

protected:
    void resizeEvent(QResizeEvent *event) override;
};
