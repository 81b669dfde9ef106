/*
 * Builds the window's toolbar in one pass of the constructor and then passes state changes on to
 * its controls. Widgets are added from left to right, and the identifier lists grow in the same
 * order, so the sequence of calls in the constructor is the layout. Later changes arrive as
 * numeric codes that are mapped to a segment or a button. Painting is done here rather than by the
 * style.
 */
#include "mainwindow/NSToolbar.h"

#include "strings/LocStrings.h"
#include "ui/NSToolbarSearchField.h"

#include <QAction>
#include <QPainter>

NSToolbar::NSToolbar(const QString &identifier, NSToolbarSearchField *searchField, QWidget *parent)
    : QToolBar(parent)
{
    // The object name is the key under which the window's state keeps the toolbar.
    setObjectName(identifier);
    setWindowTitle(QStringLiteral("Toolbar"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Stops a right click here from reaching the parent, whose own context menu could otherwise
    // offer to hide the toolbar.
    setContextMenuPolicy(Qt::PreventContextMenu);

    backforward = new NSToolbarBackForward(this);
    addItem(backforwardItem, QStringLiteral("backforward"), locToolbar::kBackForward.text(), backforward);
    addFlexibleSpace();
    history = new NSToolbarHistoryButton(this);
    addItem(historyItem, QStringLiteral("historie"), locToolbar::kHistory.text(), history);
    getset = new NSToolbarGetSet(this);
    addItem(getsetItem, QStringLiteral("getset"), locToolbar::kGetSet.text(), getset);
    addFlexibleSpace();
    // Without a search field the item is still registered below, but with no view and no action.
    if (searchField) {
        searchField->setParent(this);
        searchField->setMinimumSize(50, 24);
        searchField->setMaximumSize(140, 24);
        searchField->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    addItem(SearchFieldItem, QStringLiteral("search"), locToolbar::kSearch.text(), searchField);
    SearchFieldItem.minSize = QSize(50, 24);
    SearchFieldItem.maxSize = QSize(140, 24);
    leftPane = new NSToolbarLeftPaneButton(this);
    addItem(leftPaneItem, QStringLiteral("LeftPane"), QStringLiteral("Browser"), leftPane);
    inspector = new NSToolbarInspector(this);
    addItem(inspectorItem, QStringLiteral("inspector"), locToolbar::kInspector.text(), inspector);

    // The segments start disabled because no clip or history is there yet; EnableToolbarItem
    // switches them on one code at a time.
    for (int segment : {0, 1})
        backforward->setSegmentEnabled(segment, false);
    for (int segment : {0, 1, 2})
        getset->setSegmentEnabled(segment, false);
    inspector->setEnabled(true);
    leftPane->setEnabled(true);
}

NSToolbar::~NSToolbar() = default;

// The toolbar takes ownership of the view. The action returned by addWidget is kept because a
// widget in a QToolBar is shown or hidden through its action, not directly.
void NSToolbar::addItem(NSToolbarItem &item, const QString &identifier, const QString &label, QWidget *view)
{
    item.identifier = identifier;
    item.label = label;
    item.paletteLabel = label;
    item.view = view;
    if (view) {
        item.action = addWidget(view);
        item.action->setText(label);
    }
    AllowEdit.append(identifier);
    ItemIdentifiers.append(identifier);
}

// Each spacer takes a share of the spare width. Its identifier is appended on every call, so the
// lists hold it more than once.
void NSToolbar::addFlexibleSpace()
{
    auto *space = new QWidget(this);
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(space);
    ItemIdentifiers.append(kFlexibleSpaceIdentifier);
    AllowEdit.append(kFlexibleSpaceIdentifier);
}

// Code 4 sets segments 1 and 2 of getset together and leaves segment 0 to code 3. Codes not
// listed, such as 2, change nothing.
void NSToolbar::EnableToolbarItem(int code, bool enabled)
{
    switch (code) {
    case 0:
        backforward->setSegmentEnabled(0, enabled);
        break;
    case 1:
        backforward->setSegmentEnabled(1, enabled);
        break;
    case 3:
        getset->setSegmentEnabled(0, enabled);
        break;
    case 4:
        getset->setSegmentEnabled(1, enabled);
        getset->setSegmentEnabled(2, enabled);
        break;
    case 9:
    case 11:
        inspector->setEnabled(enabled);
        break;
    default:
        break;
    }
}

void NSToolbar::updateGetMenu()
{
    if (getset)
        getset->updateGetButton();
}

// Mode 2 is refused whatever the default; other modes get the caller's default back.
bool NSToolbar::Event_allowsSizeMode(int sizeMode, bool defaultAnswer) const
{
    return sizeMode == 2 ? false : defaultAnswer;
}

// Case is ignored, so "leftpane" finds "LeftPane". The pointer refers to a member and is valid
// only as long as the toolbar; an unknown identifier gives null.
const NSToolbarItem *NSToolbar::Event_itemForItemIdentifier(const QString &identifier, bool) const
{
    for (const NSToolbarItem *item : {&backforwardItem, &historyItem, &getsetItem, &SearchFieldItem, &leftPaneItem, &inspectorItem}) {
        if (item->identifier.compare(identifier, Qt::CaseInsensitive) == 0)
            return item;
    }
    return nullptr;
}

void NSToolbar::paintEvent(QPaintEvent *)
{
    // A flat bar with a hairline below it. (The style's toolbar is a gradient drawn across the
    // whole width at every paint, which costs the window more than its panes at start-up.)
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    // Drawn after the fill, which would cover it: at a height of 40 the line is row 39.
    p.fillRect(QRect(0, height() - 1, width(), 1), palette().mid());
}
