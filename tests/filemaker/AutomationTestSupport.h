// The automation's tests: the process model as at start-up with the real automation installed,
// a simulated FileMaker of the version the test asks for (running, current, its document
// window reported), synthetic input and Accessibility models of their own, a desktop whose
// window manager answers activations later (as X11 does), and a clock that takes no time but
// notes every pause.
#pragma once

#include "FileMakerTestSupport.h"
#include "common/SimulatedFileMaker.h"
#include "filemaker/FileMakerAutomationService.h"
#include "filemaker/FileMakerAutomator.h"
#include "macos/Process.h"
#include "platform/Accessibility.h"
#include "platform/SyntheticInput.h"

// Texts and lists of texts as gtest prints them in failures.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << "{ \"" << list.join(QStringLiteral("\", \"")).toStdString() << "\" }";
}
QT_END_NAMESPACE

namespace fmtest {

// A list of texts written as UTF-8 literals (the expected logs and rows of the tests).
inline QStringList lines(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list.append(QString::fromUtf8(item));
    return list;
}

class AutomationTest : public ModelTest {
protected:
    qint64 kPid = 700; // the simulated FileMaker's process; each start() takes a new one

    void SetUp() override
    {
        ModelTest::SetUp();
        platform::Accessibility::instance().resetForTests();
        platform::SyntheticInput::instance().resetForTests();
        Process::resetForTests();
        // As on a desktop: the window manager answers an activation later, from the event loop.
        apps->setWindowManager(true);
        m_previousClock = platform::Delay::install([this](double seconds) { waits.append(seconds); });
    }
    void TearDown() override
    {
        automator.reset();
        app.reset();
        fileMaker.reset();
        platform::Delay::install(m_previousClock);
        platform::Accessibility::instance().resetForTests();
        platform::SyntheticInput::instance().resetForTests();
        ModelTest::TearDown();
    }

    // A FileMaker of that major version runs, is current, shows its document window in the
    // given mode, and then the program itself is in front again.
    void start(int version, int windowMode = 1)
    {
        ++kPid;
        launchFileMaker(kPid, QStringLiteral("%1.0.3").arg(version));
        fileMaker = std::make_unique<SimulatedFileMaker>(kPid, version, [this](const toolkit::DictionaryPtr &info) {
            receive(kPid, info);
        });
        apps->bringToFront(kPid);
        app = VEX::vexFileMakers().value(kPid);
        ASSERT_TRUE(app);
        automator = std::dynamic_pointer_cast<FileMakerAutomator>(app->automator);
        ASSERT_TRUE(automator);
        fileMaker->showDocumentWindow(windowMode);
        apps->bringToFront(apps->currentPid());
        apps->activations.clear();
        waits.clear();
        recorder.clear();
    }
    // Runs the automator's auto-paste thread to its end.
    void finishThread()
    {
        ASSERT_TRUE(qbtest::waitUntil([this] { return !automator->thread() || !automator->thread()->isRunning(); }, 5000));
    }
    void autoPaste(const QString &flavour)
    {
        automator->AutoPaste(flavour);
        finishThread();
    }
    [[nodiscard]] QStringList input() const { return platform::SyntheticInput::instance().log(); }
    [[nodiscard]] bool fileMakerInFront() const { return apps->frontmost == kPid; }

    toolkit::InstalledDouble<FileMakerAutomationService, FileMakerAutomation> service;
    std::unique_ptr<SimulatedFileMaker> fileMaker;
    std::shared_ptr<FileMakerApp> app;
    std::shared_ptr<FileMakerAutomator> automator;
    QList<double> waits; // every pause asked for, in seconds

private:
    platform::Delay::Clock m_previousClock;
};

} // namespace fmtest
