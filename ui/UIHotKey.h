// UIHotKey: a system-wide hot key as a status-bar menu item holds it, and the maker that
// registers one.
//
// The hot-key service belongs to the system services, which sit above the UI library; they
// install the maker at start-up (their hot keys are UIHotKeys). The maker registers the
// combination (a key code, or with key code -1 a one-character key name), the hot-key modifiers
// and the four-character signature, keeps the handler, and hands the item to the handler when
// the combination is released; it never keeps the item alive. Until a maker is installed, make
// registers nothing and answers null. Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class UIHotKey {
public:
    // Called with the item the hot key stands for; null once that item has gone.
    using ReleasedDelegate = std::function<void(QObject *item)>;
    using Maker = std::function<std::shared_ptr<UIHotKey>(int keyCode, const QString &keyName, int modifiers,
                                                          const QString &signature, ReleasedDelegate handler,
                                                          QObject *item)>;

    virtual ~UIHotKey() = default;

    // The id the service gave the hot key; -1 for one that registered nothing.
    [[nodiscard]] virtual qint64 HotKeyID() const = 0;
    // Whether it registered nothing because another program holds the combination.
    [[nodiscard]] virtual bool takenElsewhere() const { return false; }

    [[nodiscard]] static std::shared_ptr<UIHotKey> make(int keyCode, const QString &keyName, int modifiers,
                                                        const QString &signature, ReleasedDelegate handler,
                                                        QObject *item);
    // Installs the maker (empty: none); returns the previous one.
    static Maker setMaker(Maker maker);
};
