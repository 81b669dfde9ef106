/*
 * Thin calls into platform::ObjCRuntime, plus the one autorelease timer of the process.
 * Initialize, AutoreleasePool and Shutdown share that timer through a function-local static. The
 * lookups turn a zero reference into an exception, while SendMessage turns an exception into zero.
 */
#include "platform/Cocoa.h"

#include "platform/CocoaUnregisteredClassException.h"
#include "platform/CocoaUnregisteredSelectorException.h"
#include "platform/ObjCRuntime.h"

#include <memory>

namespace Cocoa {

namespace {

std::unique_ptr<AutoreleaseTimer> &autoreleaseTimer()
{
    static std::unique_ptr<AutoreleaseTimer> timer;
    return timer;
}

} // namespace

void Initialize()
{
    // A failed load leaves a timer from an earlier call in place.
    if (!platform::ObjCRuntime::applicationLoad())
        return;
    // On a repeated call the new timer is built before the old one is destroyed.
    autoreleaseTimer() = std::make_unique<AutoreleaseTimer>();
}

AutoreleaseTimer *AutoreleasePool()
{
    return autoreleaseTimer().get();
}

void Shutdown()
{
    autoreleaseTimer().reset();
}

qint64 ClassRef(const QString &name)
{
    const qint64 ref = platform::ObjCRuntime::getClass(name.toUtf8());
    if (ref == 0)
        throw CocoaUnregisteredClassException(name);
    return ref;
}

qint64 Selector(const QString &name)
{
    const qint64 ref = platform::ObjCRuntime::registerSelector(name.toUtf8());
    if (ref == 0)
        throw CocoaUnregisteredSelectorException(name);
    return ref;
}

qint64 SendMessage(qint64 receiver, qint64 selector)
{
    try {
        return platform::ObjCRuntime::sendMessage(receiver, selector);
    } catch (...) {
        // Callers cannot tell this 0 from a message that really answered 0.
        return 0;
    }
}

NSRange NSMakeRange(quint32 location, quint32 length)
{
    return NSRange{quint64(location), quint64(length)};
}

} // namespace Cocoa
