// MenuItem: one node of the program's menu model: a menu bar, a menu, a submenu, an item or a
// separator. The model is shown by any number of Qt menu bars (MenuBarView), one per window, so
// every window shows the same names, texts, shortcuts and enabled states.
//
// Promise:
// - An item has a fixed name (handlers are bound to it, compared without regard to case), a text
//   (an "&" marks the access key; "-" makes a separator), a shortcut string, a role, an
//   auto-enable flag, and visible, enabled and checked states. Every change is announced by
//   changed(); children are announced by childAppended(), so views follow the model.
// - A node owns its children (as QObject children); children keep their insertion order.
// - find(name) searches the whole subtree (depth first, in order), so an entry inside a submenu is
//   found from the bar; child(name) looks only at direct children. Both ignore letter case.
//
// Item events: a chosen item first raises its own Action (a subclass's Event_Action); when that
// answers true the choice is done, otherwise the menu handlers of the focus chain get it (see
// Application). Before a menu shows, every item is set to its auto-enable flag and then raises
// EnableMenu, so an item can decide its own enabled state each time.
//
// Popping up: PopUp shows the item's children as a menu at a point of the screen, raises
// EnableMenu first, and returns the chosen item after its Action ran (nullptr when the menu was
// closed without a choice). The menu is shown by the popup presenter: a QMenu in the program,
// a script in tests (setPopupPresenter). The QMenu stays within the screen: a menu taller than
// the screen scrolls, one column wide.
//
// Shortcut strings: modifier names and one key joined by "+" ("Cmd+Shift+N", "Option+G",
// "Cmd+Option+="), or "Cmd-" followed by a key name. "Cmd" is the Command key, "Option" and
// "Control" the other two, "Shift" itself; a key without any modifier name ("?") is taken with
// the Command key. On Linux Command is Ctrl, Option is Alt and Control is Meta.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace toolkit {

class Picture;

class MenuItem : public QObject {
    Q_OBJECT
public:
    // Where the macOS design places an item. Linux shows every item in the menu that holds it.
    enum class Role {
        Plain,
        ApplicationMenu, // About, updates, feedback and their separator
        Preferences,
        Quit,            // choosing it quits the application; it takes no handler
    };

    explicit MenuItem(const QString &name = {}, const QString &text = {}, const QString &shortcut = {},
                      Role role = Role::Plain);
    ~MenuItem() override;

    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString &name);
    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString &text);
    [[nodiscard]] bool isSeparator() const { return m_text == QLatin1String("-"); }
    [[nodiscard]] QString shortcut() const { return m_shortcut; }
    void setShortcut(const QString &shortcut);
    [[nodiscard]] Role role() const { return m_role; }
    void setRole(Role role);
    [[nodiscard]] bool autoEnable() const { return m_autoEnable; }
    void setAutoEnable(bool on);
    [[nodiscard]] bool visible() const { return m_visible; }
    void setVisible(bool on);
    [[nodiscard]] bool enabled() const { return m_enabled; }
    void setEnabled(bool on);
    [[nodiscard]] bool checked() const { return m_checked; }
    void setChecked(bool on);
    // The picture shown beside the text (drawn at its size in points); null for none.
    [[nodiscard]] const std::shared_ptr<Picture> &icon() const { return m_icon; }
    void setIcon(std::shared_ptr<Picture> icon);

    // The Qt key sequence of the shortcut string; empty when there is none or it cannot be read.
    [[nodiscard]] QKeySequence keySequence() const { return keySequenceFor(m_shortcut); }
    [[nodiscard]] static QKeySequence keySequenceFor(const QString &shortcut);

    // -- the tree
    // Appends item (taking ownership) as the last child; nullptr is ignored.
    void append(MenuItem *item);
    [[nodiscard]] int count() const { return int(m_children.size()); }
    [[nodiscard]] MenuItem *item(int index) const { return m_children.value(index); }
    [[nodiscard]] const QList<MenuItem *> &children() const { return m_children; }
    [[nodiscard]] MenuItem *parentItem() const;
    // The direct child of that name, or nullptr.
    [[nodiscard]] MenuItem *child(const QString &name) const;
    // The first node of that name in the subtree below this one, or nullptr.
    [[nodiscard]] MenuItem *find(const QString &name) const;
    // Every node below this one, depth first in order.
    [[nodiscard]] QList<MenuItem *> descendants() const;

    // -- a value of the owner's choosing
    [[nodiscard]] QVariant tag() const { return m_tag; }
    void setTag(const QVariant &tag) { m_tag = tag; }

    // -- item events, as the toolkit raises them
    // Raises Action; true when the item handled the choice itself.
    bool raiseAction() { return Event_Action(); }
    void raiseEnableMenu() { Event_EnableMenu(); }
    // Sets every item below to its auto-enable flag, then raises EnableMenu on each.
    void prepareItems();

    // -- popping up
    // At the pointer's position, or at a point of the screen (global coordinates).
    MenuItem *PopUp();
    MenuItem *PopUp(int x, int y);
    // Shows the menu (after prepareItems) and answers the chosen item without raising its Action:
    // for owners that run the choice themselves (the contextual menus of the controls).
    MenuItem *choose(const QPoint &globalPos);

    // Shows menu's children at the point and answers the chosen item (nullptr: none chosen).
    using PopupPresenter = std::function<MenuItem *(MenuItem &menu, const QPoint &globalPos)>;
    // Replaces the presenter (tests); an empty one restores the QMenu. Returns the previous one.
    static PopupPresenter setPopupPresenter(PopupPresenter presenter);

signals:
    void changed();
    void childAppended(toolkit::MenuItem *item);

protected:
    // The item was chosen; true when handled (the menu handlers then do not run).
    virtual bool Event_Action() { return false; }
    // The menu that holds the item is about to show.
    virtual void Event_EnableMenu() {}

private:
    QVariant m_tag;
    QString m_name;
    QString m_text;
    QString m_shortcut;
    Role m_role = Role::Plain;
    bool m_autoEnable = true;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_checked = false;
    std::shared_ptr<Picture> m_icon; // shared with whoever made it
    QList<MenuItem *> m_children; // owned (QObject children), in order
};

} // namespace toolkit
