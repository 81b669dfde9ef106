// What the user typed in the running program's source view is never lost unasked: a quit by
// signal (logout, kill, Ctrl-C in a terminal) while the text is no valid XML keeps it as typed
// in a file beside the clip, and Return in Revert's question keeps the edits.
#include "e2esupport/E2ESession.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

#include <csignal>

using namespace qbe2e;

namespace {

const QString kField = QStringLiteral("QBSourceViewerControl/QBXMLField");
// Two comment steps; in the source view the first step's text is line 4.
const QByteArray kStepsXml = "<fmxmlsnippet type=\"FMObjectList\">"
                             "<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>first note</Text></Step>"
                             "<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>second note</Text></Step>"
                             "</fmxmlsnippet>";
// A line of the view in DejaVu Sans Mono (the session's monospace family) at the view's size.
constexpr int kLineHeight = 14;

class KeptEdits : public E2ETest {
protected:
    // Starts the program on the clip file in the source view and puts the caret before the
    // "</Text>" of the first step (line 4); answers whether the field has the focus there.
    ::testing::AssertionResult startWithCaretInFirstStep(const QString &clip)
    {
        if (::testing::AssertionResult started = session().start({clip}); !started)
            return started;
        const WidgetInfo field = session().waitForWidget(kField, 20s);
        if (!field.found)
            return ::testing::AssertionFailure() << "no source view: " << field.error.toStdString();
        if (::testing::AssertionResult loaded = waitFor([&] { return textLength() > 0; }, 10s, QStringLiteral("the clip's text shown")); !loaded)
            return loaded;
        const QPoint lineEnd(field.rect.right() - 40, field.rect.top() + 3 * kLineHeight + kLineHeight / 2);
        const auto focused = [&] { return session().focusWidget().value(QStringLiteral("className")).toString() == QLatin1String("QBXMLField"); };
        x().clickAt(lineEnd);
        if (!waitFor(focused, 5s, QStringLiteral("the keyboard focus in the XML area"))) {
            x().clickAt(lineEnd); // the first click may only have activated the window
            if (::testing::AssertionResult again = waitFor(focused, 5s, QStringLiteral("the keyboard focus in the XML area")); !again)
                return again;
        }
        for (int i = 0; i < 7; ++i)
            x().key(QStringLiteral("Left"));
        return ::testing::AssertionSuccess();
    }
    qint64 textLength() { return qint64(session().textSelection(kField).value(QStringLiteral("textLength")).toDouble()); }
    // Types text and waits until the field holds it (its length grown by the text's).
    ::testing::AssertionResult typeIntoSource(const QString &text)
    {
        const qint64 before = textLength();
        x().type(text);
        return waitFor([&] { return textLength() == before + text.size(); }, 10s, QStringLiteral("%1 typed").arg(text));
    }
};

// "<" typed into a step's text makes the text no valid XML; a quit by SIGTERM, SIGINT or SIGHUP
// then ends the program with status 0 and keeps the typed text in a new file beside the clip
// file (the second and third beside the first, never over it), and the log says where.
TEST_F(KeptEdits, AQuitBySignalKeepsTextThatIsNoValidXmlBesideTheClip)
{
    ASSERT_TRUE(session().presetPreference(QStringLiteral("viewmode"), QStringLiteral("0"), 1)); // the source view
    const QString clip = session().writeClipFile(QStringLiteral("Documents/steps.xmss"), kStepsXml, QStringLiteral("XMSS"));
    const QByteArray stored = qbtest::readFile(clip);
    const struct {
        int signal;
        const char *name;
        const char *kept;
    } cases[] = {{SIGTERM, "SIGTERM", "steps (unsaved text).xml"},
                 {SIGINT, "SIGINT", "steps (unsaved text) 2.xml"},
                 {SIGHUP, "SIGHUP", "steps (unsaved text) 3.xml"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(startWithCaretInFirstStep(clip));
        ASSERT_TRUE(typeIntoSource(QStringLiteral("<")));
        ASSERT_EQ(::kill(pid_t(session().programProcessId()), c.signal), 0);
        ASSERT_TRUE(session().waitForExit());
        EXPECT_TRUE(session().checkExit());

        const QString kept = session().file(QStringLiteral("Documents/") + QLatin1String(c.kept));
        ASSERT_TRUE(QFileInfo::exists(kept)) << QDir(session().file(QStringLiteral("Documents"))).entryList().join(u',').toStdString();
        const QByteArray text = qbtest::readFile(kept);
        EXPECT_TRUE(text.contains("<Text>first note<</Text>")) << text.toStdString();
        EXPECT_TRUE(text.contains("<Text>second note</Text>")) << text.toStdString();
        EXPECT_FALSE(text.contains('\r')) << "lines ended by LF, as a text editor shows them";
        EXPECT_TRUE(session().logText().contains(kept)) << session().logText().toStdString();
        EXPECT_EQ(qbtest::readFile(clip), stored) << "the clip file as it was";
    }
    session().saveScreen(QStringLiteral("after-signals"));
}

// Revert's question throws the edits away only when asked to: Return answers Cancel, and the
// edits stay, to be saved.
TEST_F(KeptEdits, ReturnInRevertsQuestionKeepsTheEdits)
{
    ASSERT_TRUE(session().presetPreference(QStringLiteral("viewmode"), QStringLiteral("0"), 1));
    const QString clip = session().writeClipFile(QStringLiteral("Documents/steps.xmss"), kStepsXml, QStringLiteral("XMSS"));
    ASSERT_TRUE(startWithCaretInFirstStep(clip));
    ASSERT_TRUE(typeIntoSource(QStringLiteral(" KEPT")));
    const qint64 edited = textLength();

    ASSERT_TRUE(chooseMenuItem(QStringLiteral("File"), QStringLiteral("Revert")));
    const WidgetInfo box = session().waitForWidget(QStringLiteral("QMessageBox"), 10s);
    ASSERT_TRUE(box.found) << box.error.toStdString();
    EXPECT_EQ(box.text, QStringLiteral("Do you want to revert to the saved version of this clip?"));
    EXPECT_EQ(box.informativeText, QStringLiteral("Your changes will be lost."));
    session().saveScreen(QStringLiteral("revert-question"));
    x().key(QStringLiteral("Return"));
    ASSERT_TRUE(waitFor([&] { return !session().widget(QStringLiteral("QMessageBox")).visible; }, 10s,
                        QStringLiteral("the question answered")));
    EXPECT_EQ(textLength(), edited) << "the edits are still shown";

    // Saved once the window manager has given the main window the keyboard back: a key pressed
    // while the box's window goes reaches no window.
    const WidgetInfo main = session().waitForWidget(QStringLiteral("MainWindow"));
    ASSERT_TRUE(main.found) << main.error.toStdString();
    ASSERT_TRUE(waitFor([&] { return x().activeWindow() == main.window
                                     && session().focusWidget().value(QStringLiteral("className")).toString()
                                            == QLatin1String("QBXMLField"); },
                        10s, QStringLiteral("the main window active, the keyboard in the XML area")));
    x().key(QStringLiteral("ctrl+s"));
    EXPECT_TRUE(waitFor([&] { return qbtest::readFile(clip).contains("first note KEPT</Text>"); }, 10s,
                        QStringLiteral("the edits saved")))
        << qbtest::readFile(clip).toStdString();
    ASSERT_TRUE(session().quit()); // saved: nothing to ask
    EXPECT_TRUE(session().checkExit());
}

} // namespace
