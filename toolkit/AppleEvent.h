// AppleEvent: one scripting request as the application object receives it: the event's
// four-character class and ID, its parameters by keyword, and the reply that the handler fills.
// On Linux these arrive as a D-Bus method call that carries the same three parts.
#pragma once

#include "toolkit/Dictionary.h"

#include <QString>
#include <QVariant>

namespace toolkit {

struct AppleEvent {
    QString eventClass;    // four characters, for example "QVBX" or "core"
    QString eventID;       // four characters
    Dictionary parameters; // by four-character keyword ("----" is the direct parameter)
    QVariant reply;        // set by the handler; invalid when there is no result
    QString errorMessage;  // set by the handler when the event failed
};

} // namespace toolkit
