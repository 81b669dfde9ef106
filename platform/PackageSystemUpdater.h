// PackageSystemUpdater: the software updater where the system's package manager installs
// Quillbox's updates.
//
// It is always there (load() is true). A check reads no feed and finds nothing: it records the
// time of the check (the entry "SULastCheckTime" of the application's defaults domain, as the
// Mac updater keeps it), then, from the event loop, reports an empty feed. A check the user asked
// for also tells the user, in a box, where updates come from. The time is written as every
// default is (UserDefaultsStore): read back at once, in its file once the disk thread has
// written it.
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
};

} // namespace platform
