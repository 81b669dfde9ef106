// Prefs::preferencesException: the failure of the preferences store and its file.
//
// It is the program's runtime exception with the store's own error numbers (the messages are
// the store's texts, kept as they stand):
//    12  the brand or application folder could not be created
//    13  the preferences file could not be opened or created (the first-run migration included)
//    14  the stored preferences could not be read, or a pending reset could not be carried out
//    16  a preference could not be written
//    17  a value is of a kind the file cannot keep
//   100  SetPref with an empty key       101  SetPref with a nil value
//   200  GetPref with an empty key
// The store catches 12 to 17 and tells the user; 100, 101 and 200 reach the caller.
#pragma once

#include "toolkit/RuntimeException.h"

namespace Prefs {

class preferencesException : public toolkit::RuntimeException {
public:
    preferencesException(int code, const QString &message, const QString &reason = QString())
        : toolkit::RuntimeException(message, code), m_reason(reason)
    {
    }
    QString className() const override { return QStringLiteral("Prefs.preferencesException"); }
    // What was wrong, for the user, naming the file or folder (13: why the file could not be
    // opened or created); empty when the message says it all.
    [[nodiscard]] QString reason() const { return m_reason; }

private:
    QString m_reason;
};

} // namespace Prefs
