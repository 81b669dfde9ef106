#include "app/ZRApplication.h"

#include "app/Debugger.h"
#include "app/errorLog.h"
#include "platform/SystemVersion.h"
#include "strings/LocStrings.h"
#include "strings/QBXLAT.h"
#include "strings/dataSourceClass.h"
#include "toolkit/MadeFile.h"
#include "ui/UIMsgBox.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace {

// Replaces the first occurrence of placeholder in text (matched exactly).
QString replaceFirst(QString text, const QString &placeholder, const QString &value)
{
    const qsizetype at = text.indexOf(placeholder, 0, Qt::CaseSensitive);
    if (at >= 0)
        text.replace(at, placeholder.size(), value);
    return text;
}

} // namespace

ZRApplication::ZRApplication()
{
    // The preferences store's reset commands quit the application: through this object's Quit,
    // so the closing sequence runs and nothing after the request does.
    m_previousPrefsQuit = Prefs::setQuitHandler([this] { Quit(0); });
    // A database that cannot be set up quits the same way.
    m_previousDataSourceQuit = dataSourceClass::setQuitHandler([this] { Quit(0); });
    // FileMaker's own strings follow the preference `language` ("en" until the store is loaded).
    m_previousLanguageSource = QBXLAT::setLanguageSource([] {
        if (!Prefs::prefsInitialized())
            return QStringLiteral("en");
        const QString language = Prefs::GetPref(QStringLiteral("language")).toString();
        return language.isEmpty() ? QStringLiteral("en") : language;
    });
}

ZRApplication::~ZRApplication()
{
    Prefs::setQuitHandler(m_previousPrefsQuit);
    dataSourceClass::setQuitHandler(m_previousDataSourceQuit);
    QBXLAT::setLanguageSource(m_previousLanguageSource);
}

QString ZRApplication::applicationIdentifier()
{
    if (mapplicationIdentifier.isEmpty())
        mapplicationIdentifier = QGuiApplication::desktopFileName();
    return mapplicationIdentifier;
}

void ZRApplication::setApplicationIdentifier(const QString &identifier)
{
    mapplicationIdentifier = identifier;
}

QString ZRApplication::applicationName()
{
    if (mapplicationName.isEmpty())
        mapplicationName = QCoreApplication::applicationName();
    return mapplicationName;
}

void ZRApplication::setApplicationName(const QString &name)
{
    mapplicationName = name;
    // Boxes and the desktop read the Qt application's name: keep the two the same.
    if (!name.isEmpty())
        QCoreApplication::setApplicationName(name);
}

bool ZRApplication::versionAtLeast(int major, int minor, int minMajor, int minMinor)
{
    return major > minMajor || (major == minMajor && minor >= minMinor);
}

bool ZRApplication::checkOS() const
{
    const platform::SystemVersion &system = platform::SystemVersion::instance();
    return versionAtLeast(system.majorVersion(), system.minorVersion(), OSMinMajorVersion, OSMinMinorVersion);
}

QString ZRApplication::osNotSupportedMessage(int minMajor, int minMinor)
{
    QString text = locZRApp::kOSNotSupported.text();
    text = replaceFirst(text, QStringLiteral("%1"), QString::number(minMajor));
    return replaceFirst(text, QStringLiteral("%2"), QString::number(minMinor));
}

void ZRApplication::Event_Open()
{
    Init();
    if (!checkOS()) {
        ShowMessageBox(osNotSupportedMessage(OSMinMajorVersion, OSMinMinorVersion));
        Quit(0);
    }
    const QString name = applicationName();
    Debugger::InitDebugger(name);
    errorLog::newSession();
    errorLog::Log(errorLog::kLevelOpenClose, QStringLiteral("Opening ") + name + QStringLiteral(" (") + versionText()
                                                 + QStringLiteral(")"));
    // A run that was killed or crashed may have left temporary files (a save's partial file, a
    // clip handed to the external editor): the record of what the program made names them. A
    // record that runs left long is swept between events, so the start never waits for it.
    toolkit::MadeFile::sweepBetweenEvents();
    Prefs::LoadPrefs(brandName, name, previousApplicationName, defaultPrefs);
    Open();
}

void ZRApplication::Event_Close()
{
    try {
        Close();
    } catch (const toolkit::QuitRequested &) {
    } catch (const toolkit::RuntimeException &e) {
        Debugger::SUPERLOG(e, QStringLiteral("ZRApplication"), QStringLiteral("Close"));
    } catch (const std::exception &e) {
        Debugger::SUPERLOG(toolkit::RuntimeException(QString::fromLocal8Bit(e.what())), QStringLiteral("ZRApplication"),
                           QStringLiteral("Close"));
    } catch (...) {
        Debugger::SUPERLOG(toolkit::RuntimeException(QStringLiteral("An exception of unknown type")),
                           QStringLiteral("ZRApplication"), QStringLiteral("Close"));
    }
    if (Prefs::prefsInitialized()) {
        try {
            Prefs::SavePrefs();
        } catch (const toolkit::RuntimeException &e) {
            Debugger::SUPERLOG(e, QStringLiteral("ZRApplication"), QStringLiteral("Close"));
        }
    }
    errorLog::Log(errorLog::kLevelOpenClose, QStringLiteral("Closing ") + applicationName());
}

bool ZRApplication::Event_UnhandledException(const toolkit::RuntimeException &error)
{
    UnhandledException(error);
    Debugger::SUPERLOG(error, QStringLiteral("ZRApplication"), QStringLiteral("UnhandledException"));
    ShowMessedUpMessageBox();
    Quit(0);
}

void ZRApplication::ShowMessageBox(const QString &message)
{
    UIMsgBox::ShowMessageBox(message);
}

void ZRApplication::ShowMessedUpMessageBox()
{
    // No send button: nothing here can send a report.
    UIMsgBox::ShowMessedUpMessageBox({});
}
