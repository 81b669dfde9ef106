// The toolkit's application object: version text, quitting once with nothing after it, and the
// event boundary that hands exceptions to the unhandled-exception event.
#include "toolkit/Application.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Writes every event as text and every exit code into lists, so a test can compare a whole list at
// once and so check order and number together.
class RecordingApplication : public toolkit::Application {
public:
    RecordingApplication()
    {
        registerApplication();
        setQuitHook([this](int code) { quits.append(code); });
    }
    QStringList events;
    QList<int> quits;
    bool answerUnhandled = true;

protected:
    void Event_Close() override { events.append(QStringLiteral("Close")); }
    bool Event_UnhandledException(const toolkit::RuntimeException &error) override
    {
        events.append(QStringLiteral("Unhandled:%1:%2").arg(error.className(), error.message()));
        // With this flag set the handler quits with 0 itself; cleared, it only returns false,
        // leaving the exception unanswered.
        if (answerUnhandled)
            Quit(0);
        return false;
    }
};

} // namespace

TEST(ToolkitApplication, VersionTextFollowsTheStage)
{
    struct Case {
        const char *name;
        int stage;
        const char *text;
    };
    const Case cases[] = {{"final", 768, "6.0.1"}, {"beta", 512, "6.0.1b4"}, {"alpha", 256, "6.0.1a4"},
                          {"development", 0, "6.0.1d4"}};
    toolkit::Application app;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The stage picks the letter before the last number: 512 with 4 gives "b4", while 768
        // drops both and leaves plain "6.0.1".
        app.setVersionData({6, 0, 1, c.stage, 4, QStringLiteral("Orvenna"), QStringLiteral("6.0.1"), QString()});
        EXPECT_EQ(app.versionText(), QLatin1String(c.text));
    }
}

TEST(ToolkitApplication, QuitClosesOnceAndSkipsTheRestOfTheCaller)
{
    RecordingApplication app;
    bool after = false;
    toolkit::Application::runGuarded([&] {
        try {
            // Inside the guard, Quit must leave the lambda in a way that a catch of std::exception
            // does not match; otherwise the line after the try would set the flag.
            app.Quit(3);
        } catch (const std::exception &) {
            // code that discards ordinary failures must not swallow a quit
        }
        after = true;
    });
    // A different code on purpose: a second quit that took effect would show as another Close,
    // another entry in quits, or an exit code of 0.
    toolkit::Application::runGuarded([&] { app.Quit(0); });
    EXPECT_FALSE(after);
    EXPECT_EQ(app.events, QStringList{QStringLiteral("Close")});
    EXPECT_EQ(app.quits, QList<int>{3});
    EXPECT_TRUE(app.quitRequested());
    EXPECT_EQ(app.exitCode(), 3);
}

TEST(ToolkitApplication, TheBoundaryHandsEveryKindOfExceptionToTheApplication)
{
    RecordingApplication app;
    toolkit::Application::runGuarded([] { throw toolkit::NilObjectException(QStringLiteral("gone")); });
    EXPECT_EQ(app.events, (QStringList{QStringLiteral("Unhandled:NilObjectException:gone"), QStringLiteral("Close")}));

    // A fresh object, because the first one has already quit.
    RecordingApplication other;
    toolkit::Application::runGuarded([] { throw std::runtime_error("plain"); });
    ASSERT_FALSE(other.events.isEmpty());
    EXPECT_TRUE(other.events.first().startsWith(QStringLiteral("Unhandled:RuntimeException:std::runtime_error: plain")))
        << other.events.first().toStdString();
}

TEST(ToolkitApplication, AnUnhandledExceptionNobodyHandlesStillEndsTheApplication)
{
    RecordingApplication app;
    app.answerUnhandled = false;
    // An int has no std::exception base, so the boundary must catch more than that type. The
    // expected 1 cannot come from the handler, whose own Quit passes 0.
    toolkit::Application::runGuarded([] { throw 42; });
    EXPECT_EQ(app.quits, QList<int>{1});
}
