// PackageSystemUpdater: the software updater where the system's package manager installs
// Quillbox's updates.
//
// It is always there (load() is true). A check reads no feed and finds nothing: it records the
// time of the check (the entry "SULastCheckTime" of the application's defaults domain, as the
// Mac updater keeps it), then, from the event loop, reports an empty feed. A check the user asked
// for also tells the user, in a box, where updates come from. A background check writes the time
// off the event loop's thread (the user waits for none of it) and reports the feed after that.
#pragma once

#include "platform/SoftwareUpdater.h"

#include <QObject>

namespace platform {

class PackageSystemUpdater : public SoftwareUpdater {
public:
    static inline const QString kLastCheckKey = QStringLiteral("SULastCheckTime");

    bool load() override { return true; }
    void checkForUpdates() override;
    void checkForUpdatesInBackground() override;
    QDateTime lastUpdateCheckDate() override;

private:
    void check();

    QObject m_context; // ties the queued reports to this updater's life
    bool m_waitsAtQuit = false; // the end of the event loop waits for a background check's write
};

} // namespace platform
