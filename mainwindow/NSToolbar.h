// NSToolbar: the main window's toolbar. From left to right: back/forward, a flexible space,
// history recording, Get/Set, a flexible space, the search field, the browser switch and the
// inspector switch. Items are known by identifier ("backforward", "historie", "getset",
// "search", "LeftPane", "inspector" and the flexible space); the allowed and the default lists
// hold the same eight entries in that order.
//
// The desktop offers no palette in which the user rearranges a toolbar, so the arrangement is
// always the default one; the item lookup and the two lists are kept as the arrangement's
// description. Icons only, regular size (the small size is refused).
//
// EnableToolbarItem by code: 0 back, 1 forward, 3 Get, 4 both Set segments, 9 and 11 the
// inspector button; any other code changes nothing. All segments start disabled; the three
// buttons and the search field start usable. Main thread only.
#pragma once

#include "mainwindow/NSToolbarControls.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QToolBar>

class NSToolbarSearchField;
class QAction;

// One item of the toolbar: its identifier, labels, view and size limits.
struct NSToolbarItem {
    QString identifier;
    QString label;
    QString paletteLabel;
    QWidget *view = nullptr;  // owned by the toolbar
    QAction *action = nullptr; // the toolbar's action that shows the view
    QSize minSize;
    QSize maxSize;
};

class NSToolbar : public QToolBar {
public:
    static inline const QString kFlexibleSpaceIdentifier = QStringLiteral("NSToolbarFlexibleSpaceItem");

    // parent: the main window, whose toggles the browser and inspector buttons call.
    NSToolbar(const QString &identifier, NSToolbarSearchField *searchField, QWidget *parent = nullptr);
    ~NSToolbar() override;

    NSToolbarBackForward *backforward = nullptr;
    NSToolbarItem backforwardItem;
    NSToolbarHistoryButton *history = nullptr;
    NSToolbarItem historyItem;
    NSToolbarGetSet *getset = nullptr;
    NSToolbarItem getsetItem;
    NSToolbarItem SearchFieldItem;
    NSToolbarLeftPaneButton *leftPane = nullptr;
    NSToolbarItem leftPaneItem;
    NSToolbarInspector *inspector = nullptr;
    NSToolbarItem inspectorItem;
    QStringList AllowEdit;       // the allowed identifiers
    QStringList ItemIdentifiers; // the default identifiers

    void EnableToolbarItem(int code, bool enabled);
    void updateGetMenu();

    // -- the arrangement's description
    [[nodiscard]] bool Event_allowsSizeMode(int sizeMode, bool defaultAnswer) const;
    // The item of that identifier (letter case ignored); null for any other.
    [[nodiscard]] const NSToolbarItem *Event_itemForItemIdentifier(const QString &identifier, bool willBeInserted) const;
    [[nodiscard]] QStringList Event_toolbarAllowedItemIdentifiers() const { return AllowEdit; }
    [[nodiscard]] QStringList Event_toolbarDefaultItemIdentifiers() const { return ItemIdentifiers; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void addItem(NSToolbarItem &item, const QString &identifier, const QString &label, QWidget *view);
    void addFlexibleSpace();
};
