// Helpers of the tests on the real X11 clipboard: another program (xclip) that owns the
// CLIPBOARD selection, and reads of the selection as any other X11 program sees it.
//
// These tests run on the xcb platform only (CTest registers the X11* suites again with
// QT_QPA_PLATFORM=xcb inside ./test's virtual X server); elsewhere they skip. By hand:
//   QT_QPA_PLATFORM=xcb xvfb-run -a dbus-run-session -- ./tests_clipboard --gtest_filter='X11*'
#pragma once

#include <QByteArray>
#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace x11test {

// Skips the test unless it runs on the X11 clipboard; fails it without xclip (it is in
// cmake/packages.txt), so that a run without it does not pass for one that checked.
#define QB_REQUIRE_X11_CLIPBOARD()                                                              \
    do {                                                                                        \
        if (QGuiApplication::platformName() != QLatin1String("xcb"))                            \
            GTEST_SKIP() << "runs on the xcb platform (the X11* tests registered as xcb.*)";    \
        if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())                  \
            GTEST_FAIL() << "xclip is not installed (cmake/packages.txt lists it)";             \
    } while (0)

// Spins the event loop until the condition holds or the deadline passes; answers the condition.
// A functional deadline (the desktop delivers clipboard events through the event loop), not a
// measurement.
inline bool spinUntil(const std::function<bool()> &condition, int deadlineMs = 3000)
{
    QDeadlineTimer deadline(deadlineMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Another program's copy: xclip owns the clipboard with the bytes under one target until another
// program takes the clipboard or this object goes.
class XclipOwner {
public:
    XclipOwner(const QString &target, const QByteArray &bytes)
    {
        m_file.open();
        m_file.write(bytes);
        m_file.flush();
        m_process.setProgram(QStringLiteral("xclip"));
        m_process.setArguments({QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                QStringLiteral("-t"), target, QStringLiteral("-i"), m_file.fileName()});
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        bool changed = false;
        QObject context;
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &context, [&changed] { changed = true; });
        m_process.start();
        // Started when this program has seen xclip take the clipboard.
        m_started = m_process.waitForStarted(3000) && spinUntil([&changed] { return changed; });
    }
    // Ends xclip. While it still owns the clipboard, waits until this program has seen it go, so
    // the news does not reach the next test instead.
    ~XclipOwner()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        bool changed = false;
        QObject context;
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &context, [&changed] { changed = true; });
        m_process.kill();
        m_process.waitForFinished(3000);
        spinUntil([&changed] { return changed; }, 1000);
    }
    XclipOwner(const XclipOwner &) = delete;
    XclipOwner &operator=(const XclipOwner &) = delete;

    [[nodiscard]] bool started() const { return m_started; }

private:
    QTemporaryFile m_file;
    QProcess m_process;
    bool m_started = false;
};

// What another program reads from the clipboard under a target ("TARGETS": the list of targets,
// one a line). The read runs while our event loop keeps going, since we may be the owner that
// has to answer it.
inline QByteArray xclipRead(const QString &target)
{
    QProcess process;
    process.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                            QStringLiteral("-t"), target});
    if (!process.waitForStarted(3000))
        return {};
    spinUntil([&process] { return process.state() == QProcess::NotRunning; }, 5000);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    return process.readAllStandardOutput();
}

inline QStringList xclipTargets()
{
    QStringList targets;
    for (const QByteArray &line : xclipRead(QStringLiteral("TARGETS")).split('\n')) {
        if (!line.trimmed().isEmpty())
            targets.append(QString::fromLatin1(line.trimmed()));
    }
    return targets;
}

} // namespace x11test
