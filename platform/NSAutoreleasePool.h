// NSAutoreleasePool: a native autorelease pool made through the Cocoa helpers. The constructor
// raises toolkit::RuntimeException (no message) when the run time gives no pool. The destructor
// only forgets the pool: the event loop's own pools release what it held.
#pragma once

#include <QtGlobal>

class NSAutoreleasePool {
public:
    NSAutoreleasePool();
    ~NSAutoreleasePool();
    NSAutoreleasePool(const NSAutoreleasePool &) = delete;
    NSAutoreleasePool &operator=(const NSAutoreleasePool &) = delete;

    qint64 ObjCRef = 0; // the native pool; 0 when none
};
