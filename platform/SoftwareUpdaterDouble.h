// SoftwareUpdaterDouble: the SoftwareUpdater of the tests. It counts loads and checks, answers
// load() from `present`, and reports a feed or an offered update when the test says so.
// Install one with installNew().
#pragma once

#include "platform/SoftwareUpdater.h"
#include "toolkit/InstalledService.h"

namespace platform {

class SoftwareUpdaterDouble : public SoftwareUpdater {
public:
    bool load() override
    {
        ++loads;
        return present;
    }
    void checkForUpdates() override
    {
        ++userChecks;
        lastCheck = QDateTime::currentDateTime();
    }
    void checkForUpdatesInBackground() override
    {
        ++backgroundChecks;
        lastCheck = QDateTime::currentDateTime();
    }
    QDateTime lastUpdateCheckDate() override { return lastCheck; }

    // The feed has been read (the updater's event).
    void finishLoading(const Appcast &appcast) { raiseFinishedLoadingAppcast(appcast); }
    // The feed offered a newer version (the updater's event).
    void findValidUpdate(const AppcastItem &item) { raiseFoundValidUpdate(item); }

    bool present = true;
    int loads = 0;
    int userChecks = 0;
    int backgroundChecks = 0;
    QDateTime lastCheck;

    // Installs a fresh double for the life of the returned guard.
    using Guard = toolkit::InstalledDouble<SoftwareUpdaterDouble, SoftwareUpdater>;
    [[nodiscard]] static Guard installNew() { return Guard(); }
};

} // namespace platform
