// UserDefaultsStore: the application's own defaults domains, as the `defaults` tool keeps them,
// in the configuration home: one settings file per domain, "$XDG_CONFIG_HOME/Orvenna/<domain>.conf"
// (QSettings, INI format).
//
// Entries are kept as the text that reading them prints, typed by the flag they were written
// with, exactly as the tool does:
//   -string / no value checks   the text
//   -int, -integer              a 64-bit integer ("12"); other text is refused
//   -float                      a number ("1.5"); other text is refused
//   -bool, -boolean             "1" for true/yes/1, "0" for false/no/0; other text is refused
//   -date                       "yyyy-MM-dd HH:mm:ss +0000" in UTC, from ISO 8601 text or that
//                               form; other text is refused
// write() answers an exit status like the tool's: 0 taken, 1 refused (unknown flag, a value the
// flag does not take, an empty domain or key). No shell and no outside program is involved.
//
// A write waits for no disk: writing the file takes its lock file and syncs both, which on a disk
// kept busy by another program lasts up to seconds, so the entry taken goes to the file on the
// disk thread (toolkit/DiskThread), the writes in the order they were made; read() answers a
// taken entry at once, from memory until its file has it. A write the file refuses (the QSettings
// status) is logged as a warning there.
#pragma once

#include <QString>
#include <optional>

namespace platform {

class UserDefaultsStore {
public:
    UserDefaultsStore() = delete;

    // What reading the entry prints; none when the domain or the key does not exist.
    [[nodiscard]] static std::optional<QString> read(const QString &domain, const QString &key);
    // Writes the entry (see above); the exit status.
    static int write(const QString &domain, const QString &key, const QString &typeFlag, const QString &value);
    // The file of a domain.
    [[nodiscard]] static QString domainFile(const QString &domain);
    // The application's own domain: its identifier (ProgramIdentity, "com.orvenna.quillbox6"),
    // else its application name.
    [[nodiscard]] static QString applicationDomain();
};

} // namespace platform
