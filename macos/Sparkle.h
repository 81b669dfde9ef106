// Sparkle: the program's single software updater, over the platform's updater
// (platform::SoftwareUpdater; on Linux the package system's stand-in, where a check finds
// nothing).
//
// Initialize (every other operation runs it first) does its work until it has made the updater:
//   1. when the user default SUCheckAtStartup cannot be read as a Boolean, it is written true
//      (so a first start checks in the background);
//   2. the platform's updater is prepared; when there is none, the user is told "The Sparkle
//      Framework could not be found inside the application bundle!" (a notification banner)
//      and no updater is made, so the next call tries again and tells again;
//   3. otherwise the updater is made (su) and kept until quit.
// Check and CheckInBackGround start the platform's checks; GetLastCheckDate answers when the
// last check ran (an invalid date without an updater or before the first check); SetHandlers
// makes the delegate the one that hears each feed read, replacing the one before.
// Event_didFindValidUpdate hands its four lines to the silent diagnostic hook only.
// Main thread.
#pragma once

#include "platform/SoftwareUpdater.h"

#include <QDateTime>
#include <functional>
#include <memory>

class Sparkle {
public:
    using finishedLoadingAppCastDelegate = std::function<void(const platform::Appcast &)>;

    static void Initialize();
    static void Check();
    static void CheckInBackGround();
    [[nodiscard]] static QDateTime GetLastCheckDate();
    static void SetHandlers(finishedLoadingAppCastDelegate handler);

    // The updater, once made; null before (tests).
    [[nodiscard]] static Sparkle *su();
    // Drops the updater, so the next call makes a new one (tests that install their own updater
    // call it while that updater still exists).
    static void resetForTests();

    finishedLoadingAppCastDelegate FinishedLoadingAppCastHandler; // nil until SetHandlers

protected:
    virtual void Event_didFindValidUpdate(const platform::AppcastItem &item);
    virtual void Event_didFinishLoadingAppcast(const platform::Appcast &appcast);

public:
    virtual ~Sparkle() = default;

private:
    explicit Sparkle(platform::SoftwareUpdater &updater);
    platform::SoftwareUpdater &m_updater; // the platform's; lives until quit
};
