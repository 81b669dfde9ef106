/*
 * Answers a small fixed set of Objective-C runtime calls with plain numbers in place of objects.
 * Callers look up a class with getClass, register selector names, then pass both numbers to
 * sendMessage, which compares them and asks Pasteboard only for its change count. A class or
 * message it does not know gives 0.
 */
#include "platform/ObjCRuntime.h"

#include "platform/Pasteboard.h"

#include <QHash>

namespace platform::ObjCRuntime {

namespace {

// Fixed references of the classes and of the one pasteboard object; pool objects count up from
// their own base, so a reference alone tells its kind.
constexpr Ref kPasteboardClass = 0x1001;
constexpr Ref kAutoreleasePoolClass = 0x1002;
constexpr Ref kGeneralPasteboard = 0x2001;
constexpr Ref kFirstPool = 0x40000000;
constexpr Ref kFirstSelector = 0x100000;

QHash<QByteArray, Ref> &selectors()
{
    static QHash<QByteArray, Ref> table;
    return table;
}

Ref &lastPool()
{
    static Ref last = kFirstPool;
    return last;
}

// Only looks the name up and does not register it: a selector nobody registered matches nothing.
bool isSelector(Ref selector, const char *name)
{
    const auto it = selectors().constFind(QByteArray(name));
    return it != selectors().constEnd() && it.value() == selector;
}

} // namespace

Ref getClass(const QByteArray &name)
{
    if (name == "NSPasteboard")
        return kPasteboardClass;
    if (name == "NSAutoreleasePool")
        return kAutoreleasePoolClass;
    return 0;
}

Ref registerSelector(const QByteArray &name)
{
    if (name.isEmpty())
        return 0;
    QHash<QByteArray, Ref> &table = selectors();
    const auto it = table.constFind(name);
    if (it != table.constEnd())
        return it.value();
    // Entries are never removed, so the table size gives an unused number: the first name gets
    // 0x100000, the second 0x100001.
    const Ref selector = kFirstSelector + table.size();
    table.insert(name, selector);
    return selector;
}

Ref sendMessage(Ref receiver, Ref selector)
{
    // A message to nil gives 0, as in Objective-C.
    if (receiver == 0 || selector == 0)
        return 0;
    if (receiver == kPasteboardClass && isSelector(selector, "generalPasteboard"))
        return kGeneralPasteboard;
    if (receiver == kGeneralPasteboard && isSelector(selector, "changeCount"))
        return Pasteboard::general().changeCount();
    // Counts up before returning, so the first pool is 0x40000001 and kFirstPool itself is never
    // handed out; hence the strict > in the test for "init".
    if (receiver == kAutoreleasePoolClass && isSelector(selector, "alloc"))
        return ++lastPool();
    if (receiver > kFirstPool && receiver <= lastPool() && isSelector(selector, "init"))
        return receiver;
    return 0;
}

bool applicationLoad()
{
    return true;
}

} // namespace platform::ObjCRuntime
