/*
 * Makes the pool in two messages, alloc and then init, and keeps init's answer because init may
 * return another object than alloc did; 0 from either raises.
 */
#include "platform/NSAutoreleasePool.h"

#include "platform/Cocoa.h"
#include "toolkit/RuntimeException.h"

NSAutoreleasePool::NSAutoreleasePool()
{
    ObjCRef = Cocoa::SendMessage(Cocoa::ClassRef(QStringLiteral("NSAutoreleasePool")), Cocoa::Selector(QStringLiteral("alloc")));
    if (ObjCRef == 0)
        throw toolkit::RuntimeException();
    ObjCRef = Cocoa::SendMessage(ObjCRef, Cocoa::Selector(QStringLiteral("init")));
    if (ObjCRef == 0)
        throw toolkit::RuntimeException();
}

NSAutoreleasePool::~NSAutoreleasePool()
{
    ObjCRef = 0;
}
