// UserDefaults: single entries of the application's own defaults domain, where the updater keeps
// its start-up setting (SUCheckAtStartup); every other setting lives in the preferences store.
//
// The domain is the application's identifier (platform::ProgramIdentity,
// com.orvenna.quillbox6); the entries are kept by platform::UserDefaultsStore in the configuration
// home, with the types and the printed forms of the `defaults` tool, and no program is run.
//
// GetUserDefault reads the entry as the tool prints it, removes every line break from that text
// and converts it by the type name (compared without regard to case):
//   "Boolean" true exactly when the text is "1"     "String" the text
//   "Integer" the text's number, as 32 bits          "Double" the text's number
//   "Date"    the text's date and time
// It answers true with the value set; false, with the value untouched, for an entry or domain
// that does not exist and for any other type name. A domain that is there but cannot be read
// leaves the trace "Could not get entry: <domain> <key>"; a setting never written leaves none.
// SetUserDefault writes the value as text ("true"/"false" for a Boolean value and for the texts
// "1"/"0", else its text form) under the type flag ("-boolean", "-string", "-integer", "-float",
// "-date"); a write that fails leaves the trace "Could not set entry: <domain> <key>\r<status>"
// and tells the caller nothing.
// Traces go to QBMessaging::QBDebuglogWithNotification (the system log). Main thread.
#pragma once

#include <QString>
#include <QVariant>

namespace UserDefaults {

bool GetUserDefault(const QString &key, const QString &type, QVariant &value);
void SetUserDefault(const QString &key, const QString &typeFlag, const QVariant &value);

// The application's defaults domain.
[[nodiscard]] QString domain();

} // namespace UserDefaults
