// The window-frame operations of Prefs: each window reopens where the user left it, with one
// remembered frame per number of attached screens, pulled back into the visible area.
#include "app/Prefs.h"

#include <QGuiApplication>
#include <algorithm>
#include <QScreen>
#include <QWidget>

namespace Prefs {

namespace {

const char *const kSuffixes[] = {"Width", "Height", "Top", "Left"};

QString keyPrefix(const QString &name, const QList<ScreenArea> &screens)
{
    // The screen count identifies the arrangement, not the screen the window stands on.
    const qsizetype count = std::max<qsizetype>(screens.size(), 1);
    return name + QStringLiteral("Screen") + QString::number(count - 1);
}

} // namespace

QList<ScreenArea> attachedScreens()
{
    return toolkit::Screens();
}

int GetWindowScreen(const QRect &frame, const QList<ScreenArea> &screens)
{
    for (int i = 0; i < screens.size(); ++i) {
        const ScreenArea &s = screens.at(i);
        // The vertical bound is the available height by itself, as the frames were always
        // placed; the horizontal one is the screen's left plus its available width.
        if (s.frame.top() < frame.top() && frame.top() < s.available.height()
            && s.available.left() < frame.left() && frame.left() < s.frame.left() + s.available.width())
            return i;
    }
    return 0;
}

int GetWindowScreen(QWidget *window)
{
    return GetWindowScreen(window->geometry(), attachedScreens());
}

QRect fitWindowFrame(const QRect &frame, const QList<ScreenArea> &screens, const QMargins &margins)
{
    if (screens.isEmpty())
        return frame;
    // The window manager's title bar and borders lie outside the frame stored: they must be on
    // the screen too, or the window cannot be moved (a top at the available top put the title
    // bar above the screen).
    QRect fitted = frame.marginsAdded(margins);
    const int m = GetWindowScreen(frame, screens);
    if (m > 0) {
        const QRect &available = screens.at(m).available;
        if (fitted.width() > available.width())
            fitted.setWidth(available.width());
        if (fitted.height() > available.height())
            fitted.setHeight(available.height());
        return fitted.marginsRemoved(margins);
    }
    const ScreenArea &mainScreen = screens.first();
    const QRect &main = mainScreen.available;
    const int L = main.left(), W = main.width();
    if (fitted.left() < 0 || fitted.left() > W || fitted.left() < L)
        fitted.moveLeft(L);
    // A top-left on the main screen, or on no screen at all (a window parked far below, a frame
    // from a taller screen), brings the whole window into the available area. A top on a screen
    // below the main one stays where it is.
    const auto onAScreen = [&screens](const QPoint &corner) {
        return std::any_of(screens.cbegin(), screens.cend(),
                           [&corner](const ScreenArea &s) { return s.frame.contains(corner); });
    };
    if (mainScreen.frame.contains(fitted.topLeft()) || !onAScreen(fitted.topLeft())) {
        fitted = toolkit::FitFrameInto(fitted, main);
    } else {
        fitted.setWidth(std::min(fitted.width(), W));
        fitted.setHeight(std::min(fitted.height(), main.height()));
    }
    return fitted.marginsRemoved(margins);
}

void SaveWindowPositionPrefs(QWidget *window, const QString &name, const QList<ScreenArea> &screens)
{
    if (!window)
        throw toolkit::NilObjectException(QStringLiteral("No window to save the position of."));
    const QString prefix = keyPrefix(name, screens);
    for (const char *suffix : kSuffixes) {
        const QString key = prefix + QLatin1String(suffix);
        BackupDictionary().setValue(key, GetPref(key));
    }
    const QRect frame = window->geometry();
    SetPref(prefix + QStringLiteral("Width"), qint64(frame.width()));
    SetPref(prefix + QStringLiteral("Height"), qint64(frame.height()));
    SetPref(prefix + QStringLiteral("Top"), qint64(frame.top()));
    SetPref(prefix + QStringLiteral("Left"), qint64(frame.left()));
}

void SaveWindowPositionPrefs(QWidget *window, const QString &name)
{
    SaveWindowPositionPrefs(window, name, attachedScreens());
}

void RestoreWindowPositionPrefs(QWidget *window, const QString &name, bool restoreBackup,
                                const QList<ScreenArea> &screens)
{
    if (!window)
        throw toolkit::NilObjectException(QStringLiteral("No window to restore the position of."));
    const QString prefix = keyPrefix(name, screens);
    if (screens.size() == 1 && restoreBackup) {
        for (const char *suffix : kSuffixes) {
            const QString key = prefix + QLatin1String(suffix);
            const QVariant saved = BackupDictionary().lookup(key);
            if (saved.isValid() && !saved.isNull())
                SetPref(key, saved);
        }
    }
    if (const QVariant width = GetPref(prefix + QStringLiteral("Width")); width.isValid() && !width.isNull()) {
        const auto number = [&prefix](const char *suffix) {
            return int(GetPref(prefix + QLatin1String(suffix)).toLongLong()); // missing -> 0
        };
        window->setGeometry(QRect(number("Left"), number("Top"), number("Width"), number("Height")));
    } else {
        const QRect frame = window->geometry();
        SetPref(prefix + QStringLiteral("Width"), qint64(frame.width()));
        SetPref(prefix + QStringLiteral("Height"), qint64(frame.height()));
        SetPref(prefix + QStringLiteral("Top"), qint64(frame.top()));
        SetPref(prefix + QStringLiteral("Left"), qint64(frame.left()));
    }
    const QRect current = window->geometry();
    const QRect fitted = fitWindowFrame(current, screens, toolkit::FrameMargins(window));
    if (fitted != current)
        window->setGeometry(fitted);
}

void RestoreWindowPositionPrefs(QWidget *window, const QString &name, bool restoreBackup)
{
    RestoreWindowPositionPrefs(window, name, restoreBackup, attachedScreens());
}

} // namespace Prefs
