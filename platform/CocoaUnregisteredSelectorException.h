// CocoaUnregisteredSelectorException: raised by Cocoa::Selector when the run time gives no
// selector for the name asked for.
#pragma once

#include "toolkit/RuntimeException.h"

class CocoaUnregisteredSelectorException : public toolkit::RuntimeException {
public:
    explicit CocoaUnregisteredSelectorException(const QString &name)
        : RuntimeException(QStringLiteral("The selector ") + name + QStringLiteral(" is not registered with the Cocoa runtime."))
    {
    }
    QString className() const override { return QStringLiteral("CocoaUnregisteredSelectorException"); }
};
