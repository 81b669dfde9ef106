/*
 * Holds the menu tree, announces changes to it, reads shortcut strings and runs pop-up menus. A
 * pop-up goes from PopUp to choose, which calls prepareItems, then the presenter, and checks the
 * answer; PopUp then raises the chosen item's Action. Without a presenter set, presentWithQMenu
 * builds a temporary QMenu and maps the picked action back to its item. The enabling pass has to
 * come first, because that QMenu copies each state once and does not follow later changes.
 */
#include "toolkit/MenuItem.h"

#include "toolkit/Picture.h"

#include <QApplication>
#include <QCursor>
#include <QHash>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QStringList>
#include <QStyleFactory>

namespace toolkit {

MenuItem::MenuItem(const QString &name, const QString &text, const QString &shortcut, Role role)
    : m_name(name)
    , m_text(text)
    , m_shortcut(shortcut)
    , m_role(role)
{
    setObjectName(name);
}

MenuItem::~MenuItem() = default;

void MenuItem::setName(const QString &name)
{
    // An equal value returns before the signal, here and in the setters below, so prepareItems can
    // set every state at each opening without making the views update for nothing.
    if (m_name == name)
        return;
    m_name = name;
    setObjectName(name);
    emit changed();
}

void MenuItem::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    emit changed();
}

void MenuItem::setShortcut(const QString &shortcut)
{
    if (m_shortcut == shortcut)
        return;
    m_shortcut = shortcut;
    emit changed();
}

void MenuItem::setRole(Role role)
{
    if (m_role == role)
        return;
    m_role = role;
    emit changed();
}

void MenuItem::setAutoEnable(bool on)
{
    if (m_autoEnable == on)
        return;
    m_autoEnable = on;
    emit changed();
}

void MenuItem::setVisible(bool on)
{
    if (m_visible == on)
        return;
    m_visible = on;
    emit changed();
}

void MenuItem::setEnabled(bool on)
{
    if (m_enabled == on)
        return;
    m_enabled = on;
    emit changed();
}

void MenuItem::setChecked(bool on)
{
    if (m_checked == on)
        return;
    m_checked = on;
    emit changed();
}

void MenuItem::setIcon(std::shared_ptr<Picture> icon)
{
    if (m_icon == icon)
        return;
    m_icon = std::move(icon);
    emit changed();
}

// Splits the string into modifiers and one key, renames the modifiers for Qt and lets QKeySequence
// parse the result. "Cmd+Option+=" becomes "Ctrl+Alt+=", and "?" becomes "Ctrl+?". Text that
// cannot be read gives an empty sequence.
QKeySequence MenuItem::keySequenceFor(const QString &shortcut)
{
    const QString text = shortcut.trimmed();
    if (text.isEmpty())
        return {};

    QStringList parts;
    if (text.startsWith(QLatin1String("Cmd-"), Qt::CaseInsensitive)) {
        // The form a translation gives the delete shortcut: "Cmd-" and a key name.
        parts = {QStringLiteral("Cmd"), text.mid(4)};
    } else if (text.endsWith(QLatin1String("++"))) {
        // The key itself is a plus, which a plain split would lose: "Cmd++" leaves "Cmd" to split
        // and gets "+" back as the key, so Qt reads "Ctrl++".
        parts = text.left(text.size() - 2).split(QLatin1Char('+'), Qt::SkipEmptyParts);
        parts.append(QStringLiteral("+"));
    } else if (text == QLatin1String("+")) {
        parts = {QStringLiteral("+")};
    } else {
        parts = text.split(QLatin1Char('+'));
    }
    if (parts.isEmpty() || parts.last().isEmpty())
        return {};

    const QString key = parts.takeLast();
    QStringList qtParts;
    for (const QString &modifier : std::as_const(parts)) {
        const QString m = modifier.trimmed().toLower();
        if (m == QLatin1String("cmd") || m == QLatin1String("command"))
            qtParts << QStringLiteral("Ctrl");
        else if (m == QLatin1String("option") || m == QLatin1String("alt"))
            qtParts << QStringLiteral("Alt");
        else if (m == QLatin1String("control") || m == QLatin1String("ctrl"))
            qtParts << QStringLiteral("Meta");
        else if (m == QLatin1String("shift"))
            qtParts << QStringLiteral("Shift");
        else
            return {}; // an unknown modifier: better no shortcut than a wrong one
    }
    // A bare key is a Command shortcut, as the menu design writes it ("?" is Command-?).
    if (qtParts.isEmpty())
        qtParts << QStringLiteral("Ctrl");
    qtParts << key;
    const QKeySequence sequence = QKeySequence::fromString(qtParts.join(QLatin1Char('+')), QKeySequence::PortableText);
    if (sequence.isEmpty() || sequence[0].key() == Qt::Key_unknown)
        return {};
    return sequence;
}

void MenuItem::append(MenuItem *item)
{
    if (!item)
        return;
    item->setParent(this);
    m_children.append(item);
    emit childAppended(item);
}

MenuItem *MenuItem::parentItem() const
{
    return qobject_cast<MenuItem *>(parent());
}

MenuItem *MenuItem::child(const QString &name) const
{
    for (MenuItem *c : m_children) {
        if (c->name().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return nullptr;
}

// Each child is tested before its own subtree, so with duplicate names the earliest in depth-first
// order wins, even when it lies deeper than a later sibling. This node itself is not tested.
MenuItem *MenuItem::find(const QString &name) const
{
    for (MenuItem *c : m_children) {
        if (c->name().compare(name, Qt::CaseInsensitive) == 0)
            return c;
        if (MenuItem *inner = c->find(name))
            return inner;
    }
    return nullptr;
}

QList<MenuItem *> MenuItem::descendants() const
{
    QList<MenuItem *> out;
    for (MenuItem *c : m_children) {
        out.append(c);
        out.append(c->descendants());
    }
    return out;
}

namespace {

MenuItem::PopupPresenter &popupPresenter()
{
    static MenuItem::PopupPresenter presenter;
    return presenter;
}

// The style of the program's pop-up menus: the application's, except that a menu taller than
// the screen scrolls within it rather than spreading over it in columns (a clip's symbol menu
// can hold thousands of items).
class ScrollingMenuStyle : public QProxyStyle {
public:
    // QProxyStyle takes ownership of the style it is given, so a fresh one is created by name;
    // passing QApplication::style() itself would let this short-lived object delete it.
    ScrollingMenuStyle()
        : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
    {
    }
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_Menu_Scrollable)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

struct MenuFill {
    QStyle *style;                                // the menus' style; outlives them
    QHash<QAction *, QPointer<MenuItem>> actions; // the chosen action's item
    QHash<const Picture *, QIcon> icons;          // items of one kind share their picture
};

void fillMenu(QMenu &menu, const MenuItem &item, MenuFill &fill)
{
    // A widget's style is not passed on to its child menus, so each recursion sets it again;
    // setStyle leaves ownership with the caller.
    menu.setStyle(fill.style);
    for (MenuItem *child : item.children()) {
        if (!child->visible())
            continue;
        if (child->isSeparator()) {
            menu.addSeparator();
            continue;
        }
        if (!child->children().isEmpty()) {
            QMenu *sub = menu.addMenu(child->text());
            sub->setEnabled(child->enabled());
            fillMenu(*sub, *child, fill);
            continue;
        }
        QAction *action = menu.addAction(child->text());
        if (const Picture *picture = child->icon().get()) {
            auto icon = fill.icons.find(picture);
            if (icon == fill.icons.end())
                icon = fill.icons.insert(picture, QIcon(QPixmap::fromImage(picture->image())));
            action->setIcon(*icon);
        }
        action->setEnabled(child->enabled());
        // Only a checked item is made checkable, and setChecked works only on a checkable action;
        // an unchecked item stays a plain action without an empty box.
        action->setCheckable(child->checked());
        action->setChecked(child->checked());
        // Only leaves are recorded, so the action of a submenu maps to no item.
        fill.actions.insert(action, child);
    }
}

MenuItem *presentWithQMenu(MenuItem &item, const QPoint &globalPos)
{
    ScrollingMenuStyle style; // made before the menu, so it goes after it
    QMenu menu;
    MenuFill fill{&style, {}, {}};
    fillMenu(menu, item, fill);
    QAction *chosen = menu.exec(globalPos);
    return chosen ? fill.actions.value(chosen).data() : nullptr;
}

} // namespace

void MenuItem::prepareItems()
{
    const QList<MenuItem *> items = descendants();
    // All flags are reset before the first handler runs, so an EnableMenu that sets another item's
    // state is not overwritten by that item's reset. The list is a snapshot: items appended by a
    // handler wait for the next pass.
    for (MenuItem *item : items)
        item->setEnabled(item->autoEnable());
    for (MenuItem *item : items)
        item->raiseEnableMenu();
}

MenuItem *MenuItem::PopUp()
{
    const QPoint at = QCursor::pos();
    return PopUp(at.x(), at.y());
}

MenuItem *MenuItem::PopUp(int x, int y)
{
    // Action may delete the chosen item, for instance by rebuilding the menu; the QPointer then
    // makes PopUp return nullptr instead of a dangling pointer. The result of raiseAction is not
    // used here.
    QPointer<MenuItem> chosen = choose(QPoint(x, y));
    if (chosen)
        chosen->raiseAction();
    return chosen;
}

MenuItem *MenuItem::choose(const QPoint &globalPos)
{
    prepareItems();
    if (m_children.isEmpty())
        return nullptr;
    // The answer is tested below because a presenter set from outside can return a node of another
    // menu or a disabled one; choose then answers nullptr, as for a closed menu.
    MenuItem *chosen = popupPresenter() ? popupPresenter()(*this, globalPos) : presentWithQMenu(*this, globalPos);
    // Only an enabled item of this menu can be chosen.
    if (!chosen || chosen->isSeparator() || !chosen->enabled() || (chosen != this && !descendants().contains(chosen)))
        return nullptr;
    return chosen;
}

MenuItem::PopupPresenter MenuItem::setPopupPresenter(PopupPresenter presenter)
{
    // A moved-from std::function has no defined content, so the slot must be assigned at once,
    // even when the new presenter is empty.
    PopupPresenter previous = std::move(popupPresenter());
    popupPresenter() = std::move(presenter);
    return previous;
}

} // namespace toolkit

// The meta-object code of MenuItem.h lies with the class, so that a program that uses one class of
// the folder does not link every other class's code and libraries with it.
#include "moc_MenuItem.cpp"
