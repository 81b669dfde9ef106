// GlobalHotKeysDouble: the GlobalHotKeys of the tests. It grabs nothing: it records every
// registration and reports a release when the test calls release(). Its key names are a US
// keyboard's letters and digits at the Mac key codes (A is 0, S 1, ...), which tests may change.
// Install one with installNew().
#pragma once

#include "platform/GlobalHotKeys.h"
#include "toolkit/InstalledService.h"

#include <QHash>
#include <QSet>
#include <map>

namespace platform {

class GlobalHotKeysDouble : public GlobalHotKeys {
public:
    GlobalHotKeysDouble()
    {
        const char *const names = "asdfhgzxcv\0bqweryt123465=97-80]ou[ip\0lj'k;\\,/nm.";
        for (int code = 0; code < 48; ++code) {
            if (names[code])
                keyNames.insert(code, QString(QChar(names[code])));
        }
    }

    bool addKey(int keyCode, int modifiers, quint32 signature, qint64 id) override
    {
        if (refuse || !keyNames.contains(keyCode)) {
            setLastRefusal(Refusal::Unavailable);
            return false;
        }
        if (taken.contains(keyCode)) {
            setLastRefusal(Refusal::Taken);
            return false;
        }
        registrations[id] = Registration{keyCode, modifiers, signature};
        setLastRefusal(Refusal::None);
        return true;
    }
    void removeKey(qint64 id) override { registrations.erase(id); }
    QString displayNameForKeyCode(int keyCode) override { return keyNames.value(keyCode); }

    // The user releases the combination: the first registration that holds it is reported.
    bool release(int keyCode, int modifiers)
    {
        for (const auto &[id, registration] : registrations) {
            if (registration.keyCode == keyCode && registration.modifiers == modifiers) {
                raiseReleased(registration.signature, id);
                return true;
            }
        }
        return false;
    }
    // A release as the system reports it, whatever is registered.
    void releaseAs(quint32 signature, qint64 id) { raiseReleased(signature, id); }

    struct Registration {
        int keyCode = 0;
        int modifiers = 0;
        quint32 signature = 0;
    };
    std::map<qint64, Registration> registrations; // by id
    QHash<int, QString> keyNames;                 // key code -> name
    bool refuse = false;                          // true: every registration fails
    QSet<int> taken;                              // key codes another program holds

    // Installs a fresh double for the life of the returned guard.
    using Guard = toolkit::InstalledDouble<GlobalHotKeysDouble, GlobalHotKeys>;
    [[nodiscard]] static Guard installNew() { return Guard(); }
};

} // namespace platform
