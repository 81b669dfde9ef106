/*
 * Makes the controls of a search-scope bar and turns clicks and choices into a clip class and a
 * field code. A subclass calls the add functions to create and place its controls; Event_Open then
 * fills in texts, states and kinds, so the controls must exist by that time. Each later change is
 * stored in searchField or searchClass before clickHandler receives both.
 */
#include "mainwindow/QBSearchBar.h"

#include "strings/LocStrings.h"
#include "toolkit/Appearance.h"
#include "toolkit/Application.h"
#include "toolkit/Graphics.h"
#include "toolkit/Label.h"
#include "toolkit/PopupMenu.h"
#include "ui/QBTheme.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

constexpr int kControlTop = 2;
constexpr int kControlHeight = 20;
constexpr int kLabelWidth = 45;
constexpr int kPopupWidth = 183;

// The popup of kinds: its rows, with the clip class each stands for; "-" is a separator.
struct KindRow {
    const LocString *text; // null for a separator
    const char *clipClass;
};

// Separators take up popup rows as well, so an index here equals the row there: All is 0, a
// separator 1, XMTB 2. All must stay first, because opening chooses row 0 and clears searchClass.
const KindRow kKindRows[] = {
    {&locQBBrowser::kSearchAll, ""},
    {nullptr, ""},
    {&locQBClipStrings::kXMTB, "XMTB"},
    {&locQBClipStrings::kXMFD, "XMFD"},
    {&locQBClipStrings::kXMFN, "XMFN"},
    {&locQBClipStrings::kXMVL, "XMVL"},
    {nullptr, ""},
    {&locQBClipStrings::kXMSC, "XMSC"},
    {&locQBClipStrings::kXMSS, "XMSS"},
    {nullptr, ""},
    {&locQBClipStrings::kXMLO, "XMLO"},
    {&locQBClipStrings::kXMTH, "XMTH"},
    {nullptr, ""},
    {&locQBClipStrings::kXMMS, "XMMS"},
    {&locQBClipStrings::kXMME, "XMME"},
};

// The popup whose change the bar handles.
class KindPopup : public toolkit::PopupMenu {
public:
    using toolkit::PopupMenu::PopupMenu;
    // Null during construction, as addKindPopup sets it afterwards; a change before that does
    // nothing.
    std::function<void()> changeHandler;

protected:
    void Event_Change() override
    {
        if (changeHandler)
            changeHandler();
    }
};

} // namespace

QBSearchBar::QBSearchBar(QWidget *parent, int separatorX) : toolkit::ContainerControl(parent), m_separatorX(separatorX)
{
}

QBSearchBar::~QBSearchBar() = default;

QList<QBSearchBarRecessedButton *> QBSearchBar::scopeButtons() const
{
    QList<QBSearchBarRecessedButton *> buttons;
    for (const Scope &scope : m_scopes)
        buttons.append(scope.button);
    return buttons;
}

QBSearchBarRecessedButton *QBSearchBar::addScopeButton(int left, int width, int field, const LocString &title)
{
    auto *button = new QBSearchBarRecessedButton(this);
    button->setBounds(left, kControlTop, width, kControlHeight);
    button->setLocks(true, true, false, false);
    // The cast holds because this handler is given only to the button made above. The captured bar
    // is that button's parent.
    button->actionHandler = [this](UIStyledButton &clicked) {
        scopeButton_Action(static_cast<QBSearchBarRecessedButton &>(clicked));
    };
    // The order of these calls is kept: Event_Open turns on the scope that was added first.
    m_scopes.push_back(Scope{button, field, title});
    return button;
}

toolkit::Label *QBSearchBar::addLabel(int left)
{
    auto *label = new toolkit::Label(this);
    label->setBounds(left, kControlTop, kLabelWidth, kControlHeight);
    label->setLocks(true, true, false, false);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

toolkit::Label *QBSearchBar::addSearchLabel(int left)
{
    m_searchLabel = addLabel(left);
    return m_searchLabel;
}

toolkit::Label *QBSearchBar::addKindLabel(int left)
{
    m_searchKindIs = addLabel(left);
    return m_searchKindIs;
}

toolkit::PopupMenu *QBSearchBar::addKindPopup(int left)
{
    auto *popup = new KindPopup(this);
    popup->setBounds(left, kControlTop, kPopupWidth, kControlHeight);
    popup->setLocks(true, true, false, false);
    popup->changeHandler = [this] { clipTypeSearchCombobox_Change(); };
    m_kinds = popup;
    return popup;
}

// The label colour is settled once here, whereas Event_Paint asks for the appearance at each
// painting.
void QBSearchBar::Event_Open()
{
    // The labels: bold 11 points in the colour of the appearance at opening.
    const QColor labelColour = toolkit::IsDarkMode() ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x2A, 0x33, 0x3C);
    const auto setUp = [&](toolkit::Label *label, const LocString &text) {
        // A subclass that added no such label leaves its pointer null.
        if (!label)
            return;
        // 11 points of the bar's drawing, as the toolkit sizes text: 11 pixels at scale 1.
        QFont font = label->font();
        font.setPixelSize(11);
        font.setBold(true);
        label->setFont(font);
        label->setTextColor(labelColour);
        label->setText(text.text() + QLatin1Char(':'));
    };
    setUp(m_searchLabel, locQBBrowser::kSearch);
    setUp(m_searchKindIs, locQBBrowser::kKindIs);

    for (const Scope &scope : m_scopes) {
        scope.button->setProperties(scope.field, scope.title.text(), QString());
        // The loop variable is a reference, so comparing addresses finds the first scope; with a
        // copy, no button would be turned on.
        scope.button->setState(&scope == &m_scopes.front());
    }

    if (m_kinds) {
        for (int row = 0; row < int(std::size(kKindRows)); ++row) {
            const KindRow &kind = kKindRows[row];
            m_kinds->AddRow(kind.text ? kind.text->text() : QStringLiteral("-"));
            if (kind.text)
                m_kinds->setRowTag(row, QString::fromLatin1(kind.clipClass));
        }
        // Chooses "All"; its change hands nothing on, as the host sets the handler after opening.
        m_kinds->setListIndex(0);
    }
    // Set after setListIndex, whose change may already have written searchClass, so that both
    // values match the first scope and the All row.
    searchField = 1;
    searchClass.clear();
}

void QBSearchBar::scopeButton_Action(QBSearchBarRecessedButton &clicked)
{
    // True means the clicked scope is already in force. With field 1 on, a second click on it ends
    // here, while a click on field 2 goes on to toggleFor.
    if (clicked.state()) {
        // The scope that was on stays on: the click only switched its look off.
        clicked.setState(true);
        return;
    }
    // Reached only when the clicked button was off. The two-button bar relies on this, as it flips
    // both: on and off become off and on.
    toggleFor(clicked);
    searchField = clicked.field;
    if (clickHandler)
        clickHandler(searchClass, searchField);
}

void QBSearchBar::clipTypeSearchCombobox_Change()
{
    if (!m_kinds)
        return;
    // The class comes from the row's tag, with no look into the table: row 0 gives an empty
    // string, row 2 gives XMTB.
    searchClass = m_kinds->RowTag(m_kinds->ListIndex()).toString();
    if (clickHandler)
        clickHandler(searchClass, searchField);
}

void QBSearchBar::Event_Paint(toolkit::Graphics &g, const QList<QRect> &)
{
    if (toolkit::IsDarkMode())
        return; // the bar stays transparent over the window
    const toolkit::PicturePtr background = QBTheme::BarBackground(g.Width(), g.Height());
    if (background)
        g.DrawPicture(*background, 0, 0);
    // Eight less than the height, drawn from 4 down, leaves 4 free above and below: in a bar 25
    // high the line is 17 high and ends at 21.
    const toolkit::PicturePtr separator = QBTheme::VerticalSeperator(g.Height() - 8);
    g.DrawPicture(*separator, m_separatorX, 4);
}

void QBSearchBar::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Given the size of the whole widget and not of the event's region, so a partial repaint lays
    // out the background and separator as a full one does.
    toolkit::Graphics g(painter, width(), height());
    const QRegion region = event->region();
    const QList<QRect> areas(region.begin(), region.end());
    toolkit::Application::runGuarded([&] { Event_Paint(g, areas); });
}
