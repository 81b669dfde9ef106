// QBSearchBar: what the two search-scope bars share (QBFileSearchBarController over the clip
// files, QBDBSearchBarController over the history and the snippets): a "Search:" label, a row of
// scope buttons of which exactly one is on, a "Kind is:" label and a popup of clip kinds. Every
// change of scope or kind hands the pair (searchClass, searchField) to clickHandler.
//
// Opening (once, with the window that holds the bar): the labels get their texts (bold 11
// points, white in the dark appearance, else 2A333C, centred), the scope buttons their field
// codes and titles (the first on, the others off), the popup its rows of kinds with their clip
// classes as row tags and its first row ("All") chosen; then searchField is 1 and searchClass
// empty.
//
// A click on the scope button that is on keeps it on and hands nothing on; a click on another
// one leaves only that one on, takes its field code and hands the pair on. Choosing a kind takes
// its class ("" for all) and hands the pair on. reset() keeps every choice. Painting: in the
// light appearance a grey gradient and a vertical separator 8 points shorter than the bar at
// separatorX; nothing in the dark appearance. Main thread only.
#pragma once

#include "mainwindow/QBSearchBarRecessedButton.h"
#include "strings/LocString.h"
#include "toolkit/ContainerControl.h"

#include <QList>
#include <functional>
#include <vector>

namespace toolkit {
class Graphics;
class Label;
class PopupMenu;
} // namespace toolkit

class QBSearchBar : public toolkit::ContainerControl {
public:
    // Takes the clip class ("" for all kinds, else a four-letter FileMaker code) and the field code.
    using clickDelegate = std::function<void(const QString &clipClass, int field)>;

    ~QBSearchBar() override;

    [[nodiscard]] toolkit::Label *searchLabel() const { return m_searchLabel; }
    [[nodiscard]] toolkit::Label *searchKindIs() const { return m_searchKindIs; }
    [[nodiscard]] toolkit::PopupMenu *clipTypeSearchCombobox() const { return m_kinds; }
    // The scope buttons, left to right.
    [[nodiscard]] QList<QBSearchBarRecessedButton *> scopeButtons() const;

    // Keeps the selected scope, the chosen kind, searchClass and searchField as they are.
    virtual void reset() {}

    clickDelegate clickHandler; // null until the host sets it
    QString searchClass;
    int searchField = 1;

protected:
    QBSearchBar(QWidget *parent, int separatorX);

    // -- the controls, made by the subclass in its order of creation
    QBSearchBarRecessedButton *addScopeButton(int left, int width, int field, const LocString &title);
    toolkit::Label *addSearchLabel(int left);
    toolkit::Label *addKindLabel(int left);
    toolkit::PopupMenu *addKindPopup(int left);

    // Leaves the clicked button the only one on.
    virtual void toggleFor(QBSearchBarRecessedButton &clicked) = 0;

    void scopeButton_Action(QBSearchBarRecessedButton &clicked);
    void clipTypeSearchCombobox_Change();
    void Event_Open() override;
    virtual void Event_Paint(toolkit::Graphics &g, const QList<QRect> &areas);
    void paintEvent(QPaintEvent *event) override;

private:
    struct Scope {
        QBSearchBarRecessedButton *button; // owned by the bar (Qt child)
        int field;
        LocString title;
    };
    toolkit::Label *addLabel(int left);

    int m_separatorX;
    std::vector<Scope> m_scopes;
    toolkit::Label *m_searchLabel = nullptr;  // owned (Qt child)
    toolkit::Label *m_searchKindIs = nullptr; // owned (Qt child)
    toolkit::PopupMenu *m_kinds = nullptr;    // owned (Qt child)
};
