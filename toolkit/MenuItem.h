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
// Shortcut strings: modifier names and one key joined by "+" ("Cmd+Shift+N", "Option+G",
// "Cmd+Option+="), or "Cmd-" followed by a key name. "Cmd" is the Command key, "Option" and
// "Control" the other two, "Shift" itself; a key without any modifier name ("?") is taken with
// the Command key. On Linux Command is Ctrl, Option is Alt and Control is Meta.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

namespace toolkit {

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

signals:
    void changed();
    void childAppended(toolkit::MenuItem *item);

private:
    QString m_name;
    QString m_text;
    QString m_shortcut;
    Role m_role = Role::Plain;
    bool m_autoEnable = true;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_checked = false;
    QList<MenuItem *> m_children; // owned (QObject children), in order
};

} // namespace toolkit
