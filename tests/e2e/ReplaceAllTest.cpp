// Find and Replace All in the running program as the user meets them: the clip view of script
// steps offers no find action, and its buttons and menu items say so (greyed), as Replace All
// does with no clip; the fields' clip view replaces all in the clip's XML, draws itself again
// and marks the clip changed; a Save As after a Replace All writes the plain text of the new
// XML; and an Undo of a Replace All takes the title's changed mark back.
#include "e2esupport/E2ESession.h"

#include "common/TestSupport.h"

#include <QRegularExpression>

using namespace qbe2e;

namespace {

const QString kField = QStringLiteral("QBSourceViewerControl/QBXMLField");
// A script of 433 steps; "Version" stands 11 times in its XML, "fmIDE" 65 times (without
// regard to case) on 34 lines.
const char *const kLongScript = "fmIDE__Script-fmIDE-Go-to-Thing-from-CrossCheck/fmxmlsnippet.xml";
// Eleven fields, four of their names with "modified" or "created" in them.
const char *const kFields = "DanShockley__FmClipTools/Snippets__Fields__fields - default.xml";
const char *const kShortScript = "DanShockley__FmClipTools/Snippets__Steps__steps - parameterHeader.xml";

// The XML inside a clip file's Clipboard element, and its clipboardAsText.
QString elementText(const QByteArray &file, const char *element)
{
    const QRegularExpression pattern(QStringLiteral("<%1>(.*)</%1>").arg(QLatin1String(element)),
                                     QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(QString::fromUtf8(file)).captured(1);
}

class ReplaceAll : public E2ETest {
protected:
    QString clipFile(const QString &name, const char *corpusFile, const QString &clipClass)
    {
        return session().writeClipFile(QStringLiteral("Documents/") + name, qbtest::corpusFile(QLatin1String(corpusFile)),
                                       clipClass);
    }

    // Starts the program on the clip file in the view (0 the source view, 1 the clip view) and
    // waits until the clip is shown there: its text loaded, or its analysis ended and the clip
    // view drawn after it.
    ::testing::AssertionResult startIn(int view, const QString &clip)
    {
        if (auto preset = session().presetPreference(QStringLiteral("viewmode"), QString::number(view), 1); !preset)
            return preset;
        if (auto started = session().start({clip}); !started)
            return started;
        if (!session().waitForWidget(QStringLiteral("infoHeader"), 20s).found)
            return ::testing::AssertionFailure() << "the clip was not shown";
        if (view == 0)
            return waitFor([&] { return textLength() > 0; }, 20s, QStringLiteral("the clip's text in the source view"));
        return drawnAfterTheAnalysis();
    }
    ::testing::AssertionResult drawnAfterTheAnalysis()
    {
        return waitFor(
            [&] {
                const ClipAnalysis now = session().clipAnalysis();
                return now.found && !now.running && now.drawn;
            },
            60s, QStringLiteral("the analysis ended and the clip view drawn after it"));
    }
    qint64 textLength() { return qint64(session().textSelection(kField).value(QStringLiteral("textLength")).toDouble()); }

    // Shows the find bar (Ctrl+F) and types the find text and the replacement into its fields.
    void typeIntoFindBar(const QString &find, const QString &replacement = {})
    {
        x().key(QStringLiteral("ctrl+f"));
        ASSERT_TRUE(session().clickWidget(QStringLiteral("findArea")));
        ASSERT_TRUE(waitFor([&] { return focusName() == QLatin1String("findArea"); }, 5s,
                            QStringLiteral("the keyboard focus in the find field")));
        x().type(find);
        ASSERT_TRUE(waitFor([&] { return session().widgetText(QStringLiteral("findArea")) == find; }, 5s,
                            QStringLiteral("the find text typed")));
        if (replacement.isEmpty())
            return;
        const WidgetInfo replaceArea = session().waitForWidget(QStringLiteral("replaceArea"));
        ASSERT_TRUE(replaceArea.found);
        x().clickAt(QPoint(replaceArea.rect.x() + 8, replaceArea.rect.center().y())); // left of its wheel
        ASSERT_TRUE(waitFor([&] { return focusName() == QLatin1String("replaceArea"); }, 5s,
                            QStringLiteral("the keyboard focus in the replace field")));
        x().type(replacement);
        ASSERT_TRUE(waitFor([&] { return session().widgetText(QStringLiteral("replaceArea")) == replacement; }, 5s,
                            QStringLiteral("the replacement typed")));
    }
    QString focusName() { return session().focusWidget().value(QStringLiteral("objectName")).toString(); }

    // Whether each of the bar's three action buttons is enabled: "Find", "Replace", "Replace All".
    QMap<QString, bool> barButtons()
    {
        QMap<QString, bool> enabled;
        for (const char *name : {"searchButton", "replaceButton", "replaceAllButton"}) {
            const WidgetInfo button = session().widget(QLatin1String(name));
            EXPECT_TRUE(button.found) << name;
            enabled.insert(QLatin1String(name), button.enabled);
        }
        return enabled;
    }

    // Opens Edit > Find, reads whether each item is enabled as the shown menu has it, saves the
    // screen under the label, and closes the menus again.
    QMap<QString, bool> findMenu(const QString &label)
    {
        QMap<QString, bool> states;
        const WidgetInfo edit = session().action(QStringLiteral("MainWindow/QMenuBar"), QStringLiteral("Edit"));
        EXPECT_TRUE(edit.found) << edit.error.toStdString();
        if (!edit.found)
            return states;
        x().clickAt(edit.rect.center());
        const WidgetInfo find = session().waitForMenuAction(QStringLiteral("QMenu"), QStringLiteral("Find"));
        EXPECT_TRUE(find.found) << find.error.toStdString();
        x().clickAt(find.rect.center()); // opens the submenu
        for (const char *item : {"Find…", "Find Again", "Find And Replace", "Replace All"}) {
            const WidgetInfo entry = session().waitForMenuAction(QStringLiteral("EditFindMenu"), QString::fromUtf8(item));
            EXPECT_TRUE(entry.found) << item << ": " << entry.error.toStdString();
            states.insert(QString::fromUtf8(item), entry.enabled);
        }
        session().saveScreen(label);
        for (int i = 0; i < 3 && session().widget(QStringLiteral("QMenu")).visible; ++i)
            x().key(QStringLiteral("Escape"));
        EXPECT_TRUE(waitFor([&] { return !session().widget(QStringLiteral("QMenu")).visible; }, 5s,
                            QStringLiteral("the menus closed")));
        if (session().focusWidget().value(QStringLiteral("path")).toString().contains(QLatin1String("MenuBar")))
            x().key(QStringLiteral("Escape"));
        return states;
    }

    QString title(quint64 window)
    {
        for (const XClient &c : x().clients()) {
            if (c.id == window)
                return c.title;
        }
        return {};
    }
    ::testing::AssertionResult titleIs(quint64 window, const QString &expected, const QString &what)
    {
        return waitFor([&] { return title(window) == expected; }, 10s,
                       what + QStringLiteral(" (the title: ") + title(window) + u')');
    }

    // Replace All from the bar's button; waits until the text of the source view has changed.
    ::testing::AssertionResult replaceAllInTheSourceView()
    {
        const WidgetInfo field = session().widget(kField);
        const QImage before = session().grab(field.rect);
        if (auto clicked = session().clickWidget(QStringLiteral("replaceAllButton")); !clicked)
            return clicked;
        return waitFor([&] { return session().grab(field.rect) != before; }, 10s, QStringLiteral("Replace All's text on the screen"));
    }

    // The whole text of the source view (Select All in it); the keyboard goes to it first.
    QString sourceText()
    {
        const WidgetInfo field = session().waitForWidget(kField);
        x().clickAt(QPoint(field.rect.right() - 40, field.rect.top() + 20));
        EXPECT_TRUE(waitFor([&] { return session().focusWidget().value(QStringLiteral("className")).toString()
                                         == QLatin1String("QBXMLField"); },
                            5s, QStringLiteral("the keyboard focus in the XML area")));
        x().key(QStringLiteral("ctrl+a"));
        QString text;
        EXPECT_TRUE(waitFor([&] {
            const QJsonObject selection = session().textSelection(kField);
            text = selection.value(QStringLiteral("text")).toString();
            return !text.isEmpty() && selection.value(QStringLiteral("length")).toDouble()
                                          == selection.value(QStringLiteral("textLength")).toDouble();
        }, 5s, QStringLiteral("the whole text selected")));
        return text;
    }
};

// The script steps' clip view finds nothing: typed into the bar there, "Version" leaves Find,
// Replace and Replace All greyed, on the bar and in Edit > Find, and Return changes nothing; in
// the source view the same bar finds it. With no clip shown, Replace All is greyed too.
TEST_F(ReplaceAll, TheScriptStepsClipViewGreysTheFindActionsItHasNotAndSoDoesNoClip)
{
    QB_REQUIRE_CORPUS();
    const WidgetInfo main = startShown();
    QMap<QString, bool> menu = findMenu(QStringLiteral("no-clip"));
    EXPECT_FALSE(menu.value(QStringLiteral("Replace All"), true)) << "no clip";
    EXPECT_FALSE(menu.value(QStringLiteral("Find…"), true)) << "no clip";

    const QString clip = clipFile(QStringLiteral("steps.xmss"), kLongScript, QStringLiteral("XMSS"));
    const QByteArray stored = qbtest::readFile(clip);
    ASSERT_TRUE(session().secondStart({clip}));
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("infoHeader"), 20s).found) << "the clip shown";
    activate(main.window);
    x().key(QStringLiteral("ctrl+alt+3")); // View > Clip View
    ASSERT_TRUE(drawnAfterTheAnalysis());
    typeIntoFindBar(QStringLiteral("Version"), QStringLiteral("VXR"));
    EXPECT_EQ(barButtons(), (QMap<QString, bool>{{"searchButton", false}, {"replaceButton", false},
                                                  {"replaceAllButton", false}}))
        << "the clip view";
    session().saveScreen(QStringLiteral("clip-view-bar"));
    menu = findMenu(QStringLiteral("clip-view-menu"));
    EXPECT_TRUE(menu.value(QStringLiteral("Find…"), false)) << "the bar can be shown";
    EXPECT_FALSE(menu.value(QStringLiteral("Find Again"), true)) << "the clip view";
    EXPECT_FALSE(menu.value(QStringLiteral("Find And Replace"), true)) << "the clip view";
    EXPECT_FALSE(menu.value(QStringLiteral("Replace All"), true)) << "the clip view";
    ASSERT_TRUE(session().clickWidget(QStringLiteral("findArea")));
    ASSERT_TRUE(waitFor([&] { return focusName() == QLatin1String("findArea"); }, 5s,
                        QStringLiteral("the keyboard focus in the find field")));
    x().key(QStringLiteral("Return"));
    EXPECT_TRUE(titleIs(main.window, QStringLiteral("Quillbox"), QStringLiteral("the clip unchanged")));
    EXPECT_FALSE(session().widget(QStringLiteral("QMessageBox")).visible);

    // The source view: the same bar acts there (its buttons follow the view at once), and Return
    // in the find field selects the first "Version".
    x().key(QStringLiteral("ctrl+alt+4"));
    ASSERT_TRUE(waitFor([&] { return textLength() > 0; }, 20s, QStringLiteral("the source view")));
    EXPECT_TRUE(waitFor([&] { return barButtons() == QMap<QString, bool>{{"searchButton", true}, {"replaceButton", true},
                                                                          {"replaceAllButton", true}}; },
                        5s, QStringLiteral("the bar's buttons enabled in the source view")));
    ASSERT_TRUE(session().clickWidget(QStringLiteral("findArea")));
    ASSERT_TRUE(waitFor([&] { return focusName() == QLatin1String("findArea"); }, 5s,
                        QStringLiteral("the keyboard focus in the find field")));
    x().key(QStringLiteral("Return"));
    EXPECT_TRUE(waitFor([&] { return session().textSelection(kField).value(QStringLiteral("text")).toString()
                                     == QLatin1String("Version"); },
                        5s, QStringLiteral("\"Version\" found in the source view")));
    session().saveScreen(QStringLiteral("source-view-found"));
    EXPECT_TRUE(session().quit());
    EXPECT_TRUE(session().checkExit());
    EXPECT_EQ(qbtest::readFile(clip), stored) << "the clip file as it was";
}

// The fields' clip view: Replace All rewrites the clip's XML, draws the list again from it and
// marks the clip changed (the title's "*"); the source view then shows the new XML, and Save
// writes it.
TEST_F(ReplaceAll, TheFieldsClipViewReplacesAllInTheClipAndDrawsItAgain)
{
    QB_REQUIRE_CORPUS();
    const QString clip = clipFile(QStringLiteral("fields.xmfd"), kFields, QStringLiteral("XMFD"));
    ASSERT_TRUE(startIn(1, clip));
    const WidgetInfo list = session().waitForWidget(QStringLiteral("XMFDContainer"));
    ASSERT_TRUE(list.found) << list.error.toStdString();
    ASSERT_TRUE(titleIs(list.window, QStringLiteral("Quillbox"), QStringLiteral("the clip opened")));
    typeIntoFindBar(QStringLiteral("modified"), QStringLiteral("changed"));
    EXPECT_EQ(barButtons(), (QMap<QString, bool>{{"searchButton", false}, {"replaceButton", false},
                                                  {"replaceAllButton", true}}));
    const WidgetInfo shown = session().widget(QStringLiteral("XMFDContainer"));
    const QImage before = session().grab(shown.rect);
    ASSERT_TRUE(session().clickWidget(QStringLiteral("replaceAllButton")));
    EXPECT_TRUE(titleIs(list.window, QStringLiteral("Quillbox*"), QStringLiteral("the clip marked changed")));
    EXPECT_TRUE(drawnAfterTheAnalysis());
    EXPECT_TRUE(waitFor([&] { return session().grab(shown.rect) != before; }, 10s,
                        QStringLiteral("the fields drawn again with their new names")));
    session().saveScreen(QStringLiteral("fields-replaced"));

    x().key(QStringLiteral("ctrl+alt+4")); // the source view
    const QString text = sourceText();
    EXPECT_TRUE(text.contains(QLatin1String("name=\"changedOn\""))) << text.left(400).toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("modified"))) << text.left(400).toStdString();

    x().key(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(waitFor([&] { return qbtest::readFile(clip).contains("changedOn"); }, 10s, QStringLiteral("the clip saved")));
    EXPECT_FALSE(elementText(qbtest::readFile(clip), "Clipboard").contains(QLatin1String("modified")));
    EXPECT_TRUE(titleIs(list.window, QStringLiteral("Quillbox"), QStringLiteral("saved")));
}

// Replace All in the source view of the 433 steps, then at once Save As: the file's plain text
// is that of the XML it holds, "fmQQ" wherever the XML has it, "fmIDE" nowhere.
TEST_F(ReplaceAll, ASaveAsRightAfterItWritesThePlainTextOfTheNewXml)
{
    QB_REQUIRE_CORPUS();
    ASSERT_TRUE(startIn(0, clipFile(QStringLiteral("long.xmss"), kLongScript, QStringLiteral("XMSS"))));
    typeIntoFindBar(QStringLiteral("fmIDE"), QStringLiteral("fmQQ"));
    ASSERT_TRUE(replaceAllInTheSourceView());
    const QString saved = session().file(QStringLiteral("Documents/stale.xmss"));
    x().key(QStringLiteral("ctrl+shift+s"));
    ASSERT_TRUE(waitFor([&] { return session().focusWidget().value(QStringLiteral("className")).toString()
                                     .contains(QLatin1String("LineEdit")); },
                        10s, QStringLiteral("the Save As dialog's name field")));
    session().saveScreen(QStringLiteral("save-as"));
    ASSERT_TRUE(session().answerFileDialog(saved));
    ASSERT_TRUE(waitFor([&] { return !qbtest::readFile(saved).isEmpty(); }, 10s, QStringLiteral("the saved clip file")));
    const QByteArray bytes = qbtest::readFile(saved);
    const QString xml = elementText(bytes, "Clipboard");
    const QString plain = elementText(bytes, "clipboardAsText");
    EXPECT_EQ(xml.count(QLatin1String("fmQQ")), 65);
    EXPECT_FALSE(xml.contains(QLatin1String("fmIDE"), Qt::CaseInsensitive));
    EXPECT_TRUE(plain.contains(QLatin1String("# Script fmQQ-Go to Thing\n"))) << plain.left(400).toStdString();
    EXPECT_FALSE(plain.contains(QLatin1String("fmIDE"), Qt::CaseInsensitive)) << plain.left(400).toStdString();
}

// Replace All in the source view, a click into the text and Undo: the text is the clip's as it
// was opened, and so is the clip: the title loses its "*", and opening another clip asks
// nothing. Redo brings the replacement and the "*" back.
TEST_F(ReplaceAll, UndoneItTakesTheTitlesChangedMarkBackAndLeavingTheClipAsksNothing)
{
    QB_REQUIRE_CORPUS();
    const QString clip = clipFile(QStringLiteral("long.xmss"), kLongScript, QStringLiteral("XMSS"));
    const QByteArray stored = qbtest::readFile(clip);
    ASSERT_TRUE(startIn(0, clip));
    WidgetInfo field = session().widget(kField);
    ASSERT_TRUE(titleIs(field.window, QStringLiteral("Quillbox"), QStringLiteral("the clip opened")));
    typeIntoFindBar(QStringLiteral("fmIDE"), QStringLiteral("fmQQ"));
    ASSERT_TRUE(replaceAllInTheSourceView());
    EXPECT_TRUE(titleIs(field.window, QStringLiteral("Quillbox*"), QStringLiteral("changed by Replace All")));

    field = session().widget(kField); // below the find bar now
    x().clickAt(QPoint(field.rect.right() - 40, field.rect.top() + 20));
    ASSERT_TRUE(waitFor([&] { return session().focusWidget().value(QStringLiteral("className")).toString()
                                     == QLatin1String("QBXMLField"); },
                        5s, QStringLiteral("the keyboard focus in the XML area")));
    const QImage replaced = session().grab(field.rect);
    x().key(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(waitFor([&] { return session().grab(field.rect) != replaced; }, 10s, QStringLiteral("the Undo on the screen")));
    EXPECT_TRUE(titleIs(field.window, QStringLiteral("Quillbox"), QStringLiteral("no changed mark after the Undo")));
    session().saveScreen(QStringLiteral("after-undo"));
    x().key(QStringLiteral("ctrl+shift+z"));
    EXPECT_TRUE(titleIs(field.window, QStringLiteral("Quillbox*"), QStringLiteral("the changed mark after the Redo")));
    x().key(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(titleIs(field.window, QStringLiteral("Quillbox"), QStringLiteral("no changed mark after the second Undo")));

    // Another clip comes in its place without a question, and the first file is as it was.
    const qint64 longLength = textLength();
    ASSERT_TRUE(session().secondStart({clipFile(QStringLiteral("short.xmss"), kShortScript, QStringLiteral("XMSS"))}));
    EXPECT_TRUE(waitFor([&] { return textLength() > 0 && textLength() != longLength; }, 20s,
                        QStringLiteral("the other clip shown")))
        << "a box: " << session().widget(QStringLiteral("QMessageBox")).text.toStdString();
    EXPECT_FALSE(session().widget(QStringLiteral("QMessageBox")).visible);
    EXPECT_TRUE(session().quit());
    EXPECT_TRUE(session().checkExit());
    EXPECT_EQ(qbtest::readFile(clip), stored);
}

} // namespace
