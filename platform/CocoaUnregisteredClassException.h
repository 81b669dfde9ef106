// CocoaUnregisteredClassException: raised by Cocoa::ClassRef when the run time knows no class of
// the name asked for.
#pragma once

#include "toolkit/RuntimeException.h"

class CocoaUnregisteredClassException : public toolkit::RuntimeException {
public:
    explicit CocoaUnregisteredClassException(const QString &name)
        : RuntimeException(QStringLiteral("The class ") + name + QStringLiteral(" is not registered with the Cocoa runtime."))
    {
    }
    QString className() const override { return QStringLiteral("CocoaUnregisteredClassException"); }
};
