// NativeMenuItem: one item of a native menu (the desktop's menu kit, as a status-bar menu or a
// search field's menu uses it): a titled item or a separator, with an integer tag (0 unless set),
// an enabled flag, a check state (1 on, 0 off, -1 mixed), a tooltip, an image, a key equivalent
// with its modifier mask, and an optional submenu. Choosing it raises Action.
//
// Key-equivalent modifiers are the menu kit's flags: Shift 0x20000, Control 0x40000, Option
// 0x80000, Command 0x100000; shown on Linux as Shift, Ctrl, Alt and Meta, the keys the global
// hot keys grab for the same flags. Without a mask set, the kit's default is Command.
//
// Items are shared (std::shared_ptr) by the menus that hold them and their owners; every change
// is announced by changed(), so shown menus follow. Main thread only.
#pragma once

#include <QImage>
#include <QKeySequence>
#include <QObject>
#include <QString>
#include <memory>

namespace platform {

class NativeMenu;

class NativeMenuItem : public QObject {
    Q_OBJECT
public:
    static constexpr int kShiftKeyMask = 0x20000;
    static constexpr int kControlKeyMask = 0x40000;
    static constexpr int kOptionKeyMask = 0x80000;
    static constexpr int kCommandKeyMask = 0x100000;

    NativeMenuItem();
    ~NativeMenuItem() override;

    // Makes the item a titled item with that key equivalent, or a separator.
    void CreateMenuItem(const QString &title, const QString &keyEquivalent);
    void CreateSeparator();

    [[nodiscard]] bool isSeparatorItem() const { return m_separator; }
    [[nodiscard]] QString Title() const { return m_title; }
    void setTitle(const QString &title);
    [[nodiscard]] qint64 tag() const { return m_tag; }
    void setTag(qint64 tag);
    [[nodiscard]] bool Enabled() const { return m_enabled; }
    void setEnabled(bool on);
    [[nodiscard]] int state() const { return m_state; }
    void setState(int state);
    [[nodiscard]] QString ToolTip() const { return m_toolTip; }
    void setToolTip(const QString &text);
    [[nodiscard]] QImage image() const { return m_image; }
    void setImage(const QImage &image);
    [[nodiscard]] QString keyEquivalent() const { return m_keyEquivalent; }
    void setKeyEquivalent(const QString &key);
    [[nodiscard]] int keyEquivalentModifierMask() const { return m_keyMask; }
    void setKeyEquivalentModifierMask(int mask);
    [[nodiscard]] std::shared_ptr<NativeMenu> submenu() const { return m_submenu; }
    void setSubmenu(std::shared_ptr<NativeMenu> menu);

    // The key equivalent as the desktop shows it ("Ctrl+Alt+C"); empty without a key.
    [[nodiscard]] QKeySequence shortcut() const;
    // A text shown in the place of the key equivalent, which a shown menu then does not offer
    // ("Ctrl+Alt+D is held by another program": the key does not reach the item); empty: the key.
    [[nodiscard]] QString keyNote() const { return m_keyNote; }
    void setKeyNote(const QString &note);

    // The user chose the item.
    void raiseAction() { Event_Action(); }

signals:
    void changed();

protected:
    virtual void Event_Action() {}

private:
    bool m_separator = false;
    QString m_title;
    qint64 m_tag = 0;
    bool m_enabled = true;
    int m_state = 0;
    QString m_toolTip;
    QImage m_image;
    QString m_keyEquivalent;
    int m_keyMask = kCommandKeyMask;
    QString m_keyNote;
    std::shared_ptr<NativeMenu> m_submenu;
};

} // namespace platform
