// SoftwareUpdater: the program's software updater (the Sparkle framework of the Mac program).
//
// load() prepares the updater and tells whether there is one; the checks look for a newer
// version, one at the user's request (the updater answers the user itself) and one in the
// background (it speaks only when it finds something). After a check has read the update feed,
// the finished-loading handler hears the feed; when the feed offers a newer version, the
// found-update handler hears that item first. Handlers run on the main thread, from the event
// loop, never inside the call that started the check.
//
// The application uses PackageSystemUpdater: on Linux the system's package manager updates
// Quillbox, so a check finds nothing. Tests install SoftwareUpdaterDouble.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace platform {

// One offered version of the update feed.
struct AppcastItem {
    QString Title;
    QString DisplayVersionString;
    QString DSASignature;
};

// The update feed as a check read it.
struct Appcast {
    QList<AppcastItem> items;
};

class SoftwareUpdater {
public:
    using FinishedLoadingAppcastHandler = std::function<void(const Appcast &)>;
    using FoundValidUpdateHandler = std::function<void(const AppcastItem &)>;

    virtual ~SoftwareUpdater() = default;

    // Prepares the updater; false when there is none to use.
    virtual bool load() = 0;
    // A check the user asked for.
    virtual void checkForUpdates() = 0;
    // A check on the updater's own schedule.
    virtual void checkForUpdatesInBackground() = 0;
    // When the last check ran; an invalid date before the first.
    [[nodiscard]] virtual QDateTime lastUpdateCheckDate() = 0;

    void setFinishedLoadingAppcastHandler(FinishedLoadingAppcastHandler handler) { m_finished = std::move(handler); }
    void setFoundValidUpdateHandler(FoundValidUpdateHandler handler) { m_found = std::move(handler); }

    // The installed updater; a PackageSystemUpdater until one is installed.
    static SoftwareUpdater &instance();
    // Installs an updater (nullptr restores the package system's). Returns the previous one.
    static std::shared_ptr<SoftwareUpdater> install(std::shared_ptr<SoftwareUpdater> updater);

protected:
    void raiseFinishedLoadingAppcast(const Appcast &appcast)
    {
        if (const FinishedLoadingAppcastHandler handler = m_finished)
            handler(appcast);
    }
    void raiseFoundValidUpdate(const AppcastItem &item)
    {
        if (const FoundValidUpdateHandler handler = m_found)
            handler(item);
    }

private:
    FinishedLoadingAppcastHandler m_finished;
    FoundValidUpdateHandler m_found;
};

} // namespace platform
