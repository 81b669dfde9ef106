#include "ui/UIPrefs.h"

#include "toolkit/Dictionary.h"

namespace UIPrefs {

namespace {

Store &installed()
{
    static Store store;
    return store;
}

// What the library keeps while no store is installed: the values of this run.
toolkit::Dictionary &standIn()
{
    static toolkit::Dictionary values;
    return values;
}

} // namespace

QVariant GetPref(const QString &key)
{
    if (const Store &s = installed(); s.get)
        return s.get(key);
    return standIn().lookup(key);
}

void SetPref(const QString &key, const QVariant &value)
{
    if (const Store &s = installed(); s.set) {
        s.set(key, value);
        return;
    }
    standIn().setValue(key, value);
}

Store install(Store store)
{
    Store previous = std::move(installed());
    installed() = std::move(store);
    return previous;
}

} // namespace UIPrefs
