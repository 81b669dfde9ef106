// ZRApplication: the application base of this family of programs. It owns the part of opening
// and closing that every such program needs: the minimum system version check, the start of the
// log, loading and saving the preferences store, and the last-resort handling of exceptions that
// no code caught.
//
// Opening (the toolkit's Open): raise Init -> check the system version (a message and a quit
// when it is too old; nothing is logged then) -> name the log file after applicationName ->
// start-of-run marker -> "Opening <name> (<version>)" at level 1006 -> Prefs::LoadPrefs(brand,
// name, previous name, defaults) -> raise Open.
// Closing (the toolkit's Close, once, at quit): raise Close -> save the preferences when the
// store exists -> "Closing <name>" at level 1006. A failure of the subclass's Close is logged and
// the closing goes on, so the preferences changed in the run are still saved.
// Unhandled exception: raise UnhandledException -> log it as an error of class "ZRApplication",
// method "UnhandledException" -> the fatal-error box ("Oops, we messed up! <name> must quit.",
// Quit) -> quit with exit code 0.
//
// The events ZRApplication raises to its subclass are the protected virtuals Init, Open, Close
// and UnhandledException. A quit requested through the preferences store (its reset commands)
// is this application's Quit(0).
#pragma once

#include "app/Prefs.h"
#include "toolkit/Application.h"
#include "toolkit/Dictionary.h"

#include <QString>
#include <memory>

class ZRApplication : public toolkit::Application {
public:
    ZRApplication();
    ~ZRApplication() override;

    // -- identity (set by the subclass in Init)
    // The reverse-DNS identifier; when empty, the desktop file name the program runs under.
    [[nodiscard]] QString applicationIdentifier();
    void setApplicationIdentifier(const QString &identifier);
    // The name (log file, opening and closing lines, preferences folder, fatal-error box); when
    // empty, the running process's application name. Setting it also names the Qt application.
    [[nodiscard]] QString applicationName();
    void setApplicationName(const QString &name);

    QString brandName = QStringLiteral("Orvenna");
    std::shared_ptr<toolkit::Dictionary> defaultPrefs; // the default of every preference key
    int OSMinMajorVersion = 10;
    int OSMinMinorVersion = 8;
    QString previousApplicationName; // its preferences folder is the migration source

    // True when the running system version is at least OSMinMajorVersion.OSMinMinorVersion.
    [[nodiscard]] bool checkOS() const;
    [[nodiscard]] static bool versionAtLeast(int major, int minor, int minMajor, int minMinor);

    // The message of the version check for the given minimum ("... You need OS X 10.8 or later.").
    [[nodiscard]] static QString osNotSupportedMessage(int minMajor, int minMinor);

protected:
    // -- the toolkit's events
    void Event_Open() override;
    void Event_Close() override;
    bool Event_UnhandledException(const toolkit::RuntimeException &error) override;

    // -- the events raised to the subclass
    virtual void Init() {}
    virtual void Open() {}
    virtual void Close() {}
    virtual bool UnhandledException(const toolkit::RuntimeException &) { return false; }

    // A plain message box with one OK button.
    static void ShowMessageBox(const QString &message);
    // The fatal-error box: stop icon, the messed-up text naming this application, a Quit button.
    void ShowMessedUpMessageBox();

private:
    QString mapplicationIdentifier;
    QString mapplicationName;
    Prefs::QuitHandler m_previousPrefsQuit; // restored when this object goes
    std::function<void()> m_previousDataSourceQuit;      // likewise
    std::function<QString()> m_previousLanguageSource;   // likewise
};
