// Switching a clip between the Clip and the Source view in the running program keeps the place:
// the steps selected in the clip view are the lines selected and shown in the source view, and
// the lines selected there are the steps selected when the clip view comes back. A long step
// list shows in the clip view, goes to its end, comes back by Back and Forward and shows its text.
#include "e2esupport/E2ESession.h"

#include "common/CorpusSteps.h"
#include "common/TestSupport.h"

#include <QColor>
#include <QJsonObject>

using namespace qbe2e;

namespace {

const QString kField = QStringLiteral("QBSourceViewerControl/QBXMLField");
const QString kListName = QStringLiteral("List");
const QString kStepList = QStringLiteral("XMSSContainer/") + kListName;
// The source view's selection while the keyboard focus is elsewhere (as after a switch of view):
// a lighter shade of its default background 0x212C3B, which stands out from it and from the
// caret line's band.
const QColor kSourceSelection(0x3E, 0x48, 0x55);

// A script of comment steps "step 0" to "step <count - 1>"; in the source view each step takes
// three lines (its start tag, its text, its end tag) after the declaration and the root's tag,
// so step k's text is on line 4 + 3k.
QByteArray commentSteps(int count)
{
    QByteArray xml = "<fmxmlsnippet type=\"FMObjectList\">";
    for (int i = 0; i < count; ++i)
        xml += QStringLiteral("<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>step %1</Text></Step>").arg(i).toUtf8();
    return xml + "</fmxmlsnippet>";
}

class ViewSwitch : public E2ETest {
protected:
    // The background of a row of the step list that is not selected, read from the screen before
    // anything is selected: a selected row is drawn in another colour (which depends on whether
    // the list has the keyboard focus).
    QColor m_unselected;

    QColor rowColour(int row, const QString &list = kStepList)
    {
        const WidgetInfo cell = session().cell(list, row, 0);
        if (!cell.found || cell.rect.isEmpty())
            return {};
        const QImage image = session().grab(QRect(cell.rect.left() + 2, cell.rect.center().y(), 1, 1));
        return image.isNull() ? QColor() : image.pixelColor(0, 0);
    }
    // Whether the row is drawn selected, where the list shows it on the screen.
    bool rowSelectedOnScreen(int row, const QString &path = kStepList)
    {
        const WidgetInfo list = session().widget(path);
        const WidgetInfo cell = session().cell(path, row, 0);
        if (!list.found || !cell.found || !list.rect.contains(cell.rect.center()))
            return false;
        const QColor c = rowColour(row, path);
        const auto far = [](int a, int b) { return std::abs(a - b) > 24; };
        return c.isValid()
            && (far(c.red(), m_unselected.red()) || far(c.green(), m_unselected.green()) || far(c.blue(), m_unselected.blue()));
    }
    ::testing::AssertionResult rowsSelectedOnScreen(int first, int last, const QString &what, const QString &list = kStepList)
    {
        return waitFor(
            [&] {
                for (int row = first; row <= last; ++row) {
                    if (!rowSelectedOnScreen(row, list))
                        return false;
                }
                return !rowSelectedOnScreen(first - 1, list) && !rowSelectedOnScreen(last + 1, list);
            },
            10s, what);
    }
    // Waits until the clip's analysis has ended and the clip view was drawn after it.
    ::testing::AssertionResult drawnAfterTheAnalysis()
    {
        return waitFor(
            [&] {
                const ClipAnalysis now = session().clipAnalysis();
                return !now.running && now.drawn;
            },
            60s, QStringLiteral("the analysis ended and the clip view drawn after it"));
    }
    QString selectedSource() { return session().textSelection(kField).value(QStringLiteral("text")).toString(); }

    // A click on the first step, its window active first (so that the click goes to the list and
    // not to the activation): the step list has the keyboard and its first step is selected.
    ::testing::AssertionResult clickTheFirstStep()
    {
        const WidgetInfo firstRow = session().cell(kStepList, 0, 0);
        m_unselected = rowColour(1);
        if (!m_unselected.isValid())
            return ::testing::AssertionFailure() << "no row of the step list on the screen";
        x().requestActivation(firstRow.window);
        if (auto active = waitFor([&] { return x().activeWindow() == firstRow.window; }, 10s, QStringLiteral("the window active"));
            !active)
            return active;
        x().clickAt(firstRow.rect.center());
        if (auto focus = waitFor([&] { return session().focusWidget().value(QStringLiteral("objectName")).toString() == kListName; },
                                 5s, QStringLiteral("the keyboard focus in the step list"));
            !focus)
            return focus;
        return waitFor([&] { return rowSelectedOnScreen(0); }, 5s, QStringLiteral("the first step selected on the screen"));
    }

    // Steps 161 to 173, selected from the keyboard as a user walks down the list: a click on the
    // first step, Down to step 161, Shift+Down to step 173.
    ::testing::AssertionResult selectStepsFromTheKeyboard()
    {
        if (auto first = clickTheFirstStep(); !first)
            return first;
        for (int i = 0; i < 173; ++i) {
            if (!x().key(i < 161 ? QStringLiteral("Down") : QStringLiteral("shift+Down")))
                return ::testing::AssertionFailure() << "a key could not be sent";
        }
        return rowsSelectedOnScreen(161, 173, QStringLiteral("steps 161 to 173 selected in the clip view"));
    }
};

TEST_F(ViewSwitch, TheSelectedStepsAndTheSelectedLinesGoAlongBothWays)
{
    const QString clip = session().writeClipFile(QStringLiteral("Documents/steps.xmss"), commentSteps(200), QStringLiteral("XMSS"));
    ASSERT_TRUE(session().start({clip}));
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("infoHeader"), 20s).found) << "the clip is shown";
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+3"))); // View > Clip View
    ASSERT_TRUE(session().waitForWidget(kStepList, 10s).found);
    ASSERT_TRUE(waitFor([&] { return session().cell(kStepList, 199, 0).found; }, 10s, QStringLiteral("the 200 steps listed")));

    const quint64 mainWindow = session().cell(kStepList, 0, 0).window;
    ASSERT_TRUE(selectStepsFromTheKeyboard());

    // The source view selects those steps' lines, whole, and shows them.
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+4"))); // View > Source View
    const WidgetInfo field = session().waitForWidget(kField, 10s);
    ASSERT_TRUE(field.found) << field.error.toStdString();
    EXPECT_TRUE(waitFor([&] { return selectedSource().contains(QLatin1String("step 161<")); }, 10s,
                        QStringLiteral("step 161 selected in the source view")));
    const QString lines = selectedSource();
    EXPECT_TRUE(lines.trimmed().startsWith(QLatin1String("<Step "))) << lines.left(80).toStdString();
    EXPECT_TRUE(lines.contains(QLatin1String("step 173<"))) << lines.right(80).toStdString();
    EXPECT_TRUE(lines.trimmed().endsWith(QLatin1String("</Step>"))) << lines.right(80).toStdString();
    EXPECT_FALSE(lines.contains(QLatin1String("step 160<")) || lines.contains(QLatin1String("step 174<")));
    EXPECT_EQ(lines.count(QLatin1String("<Step ")), 13);
    EXPECT_TRUE(waitFor([&] { return session().containsColour(field.rect, kSourceSelection); }, 5s,
                        QStringLiteral("the selected lines on the screen")));

    // Back in the clip view: the same steps, shown.
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+3")));
    EXPECT_TRUE(rowsSelectedOnScreen(161, 173, QStringLiteral("steps 161 to 173 selected again in the clip view")));

    // A line chosen in the source view (Go to Line: the text of step 50) is that step when the
    // clip view comes back.
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+4")));
    ASSERT_TRUE(session().waitForWidget(kField, 10s).found);
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+shift+l")));
    ASSERT_TRUE(waitFor([&] { return session().focusWidget().value(QStringLiteral("objectName")).toString()
                                     == QLatin1String("LineField"); },
                        5s, QStringLiteral("the line number field")));
    ASSERT_TRUE(session().typeIntoFocus(QString::number(4 + 3 * 50)));
    ASSERT_TRUE(x().key(QStringLiteral("Return")));
    ASSERT_TRUE(waitFor([&] { return selectedSource().contains(QLatin1String("step 50<")); }, 10s,
                        QStringLiteral("the line of step 50 selected")));
    // The dialog gone and the main window active again, which takes the next key.
    ASSERT_TRUE(waitFor([&] { return !session().widget(QStringLiteral("LineField")).visible
                                     && x().activeWindow() == mainWindow; },
                        10s, QStringLiteral("the main window active after the dialog")));
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+3")));
    EXPECT_TRUE(rowsSelectedOnScreen(50, 50, QStringLiteral("step 50 selected in the clip view")));
}

// A long script opened and at once shown in the clip view while its analysis still makes the
// steps (held there, as a busy machine holds it, so that the keys come while it runs on any
// machine): the user selects among the steps listed so far. When the analysis ends and every
// step is listed, the steps selected, the rows shown and the current row are where the user's
// keys put them, and the next keys go on from there.
TEST_F(ViewSwitch, TheStepsSelectedWhileTheClipIsAnalysedStaySelectedWhenTheAnalysisEnds)
{
    constexpr int kSteps = 20000;
    const QString clip = session().writeClipFile(QStringLiteral("Documents/long.xmss"), commentSteps(kSteps), QStringLiteral("XMSS"));
    startShown();
    session().holdClipAnalysis(300);
    ASSERT_TRUE(session().secondStart({clip}));
    ASSERT_TRUE(waitFor([&] { return session().clipAnalysis().held; }, 30s, QStringLiteral("the analysis held at its 300th step")));
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("infoHeader"), 20s).found) << "the clip is shown";
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+3"))); // View > Clip View
    ASSERT_TRUE(session().waitForWidget(kStepList, 10s).found);
    ASSERT_TRUE(waitFor([&] { return session().cell(kStepList, 199, 0).found; }, 10s, QStringLiteral("the steps made so far listed")));
    ASSERT_FALSE(session().cell(kStepList, kSteps - 1, 0).found) << "every step listed before the analysis ended";

    ASSERT_TRUE(selectStepsFromTheKeyboard());
    const ClipAnalysis held = session().clipAnalysis();
    ASSERT_TRUE(held.running && held.held) << "the analysis ran on before the steps were selected";
    // Where step 161 is on the screen (the number column grows with the count of steps).
    const QPoint placeShown = session().cell(kStepList, 161, 0).rect.topLeft();
    session().saveScreen(QStringLiteral("selected while analysed"));

    session().releaseClipAnalysis();
    ASSERT_TRUE(drawnAfterTheAnalysis());
    ASSERT_TRUE(session().cell(kStepList, kSteps - 1, 0).found) << "every step listed";
    EXPECT_TRUE(rowsSelectedOnScreen(161, 173, QStringLiteral("steps 161 to 173 still selected")));
    EXPECT_EQ(session().cell(kStepList, 161, 0).rect.topLeft(), placeShown) << "the rows shown where they were";
    session().saveScreen(QStringLiteral("after the analysis"));
    // The next keys go on from step 173.
    ASSERT_TRUE(x().key(QStringLiteral("shift+Down")));
    EXPECT_TRUE(rowsSelectedOnScreen(161, 174, QStringLiteral("steps 161 to 174 selected")));
    ASSERT_TRUE(x().key(QStringLiteral("Down")));
    EXPECT_TRUE(rowsSelectedOnScreen(175, 175, QStringLiteral("step 175 alone selected")));
}

// A clip opened after another of its type starts at its own first step in the clip view, not
// where the user was in the clip before: opened in the source view and then shown in the clip
// view, and shown in the clip view again (from the source view) while its analysis still makes
// its steps, it showed the steps of the clip before selected (161 to 173) and the list scrolled
// to them, and kept them when its analysis ended.
TEST_F(ViewSwitch, ANewClipOfTheSameTypeStartsAtItsFirstStepNotWhereTheClipBeforeWas)
{
    constexpr int kLong = 20000;
    const QString first = session().writeClipFile(QStringLiteral("Documents/first.xmss"), commentSteps(200), QStringLiteral("XMSS"));
    const QString second = session().writeClipFile(QStringLiteral("Documents/second.xmss"), commentSteps(200), QStringLiteral("XMSS"));
    const QString third = session().writeClipFile(QStringLiteral("Documents/third.xmss"), commentSteps(kLong), QStringLiteral("XMSS"));
    const auto shows = [&](const char *name) {
        return waitFor([&] { return session().widgetText(QStringLiteral("infoHeader/clipNameField")) == QLatin1String(name); },
                       20s, QStringLiteral("the clip %1 shown").arg(QLatin1String(name)));
    };
    ASSERT_TRUE(session().start({first}));
    ASSERT_TRUE(shows("first"));
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+3"))); // View > Clip View
    ASSERT_TRUE(session().waitForWidget(kStepList, 10s).found);
    ASSERT_TRUE(waitFor([&] { return session().cell(kStepList, 199, 0).found; }, 10s, QStringLiteral("the 200 steps listed")));
    // Where the first step is on the screen with the list at its top.
    const QPoint top = session().cell(kStepList, 0, 0).rect.topLeft();
    ASSERT_TRUE(selectStepsFromTheKeyboard());
    ASSERT_NE(session().cell(kStepList, 0, 0).rect.topLeft(), top) << "the list scrolled down to the steps selected";

    // The next clip opened in the source view, then shown in the clip view.
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+4"))); // View > Source View
    ASSERT_TRUE(session().waitForWidget(kField, 10s).found);
    ASSERT_TRUE(session().secondStart({second}));
    ASSERT_TRUE(shows("second"));
    ASSERT_TRUE(drawnAfterTheAnalysis());
    activate(session().widget(QStringLiteral("infoHeader")).window);
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+3")));
    ASSERT_TRUE(session().waitForWidget(kStepList, 10s).found);
    EXPECT_TRUE(rowsSelectedOnScreen(0, 0, QStringLiteral("the first step of the second clip alone selected")));
    EXPECT_TRUE(waitFor([&] { return session().cell(kStepList, 0, 0).rect.topLeft() == top; }, 5s,
                        QStringLiteral("the second clip's list at its top")));
    session().saveScreen(QStringLiteral("the second clip opened in the source view, in the clip view"));

    // In the clip view, the long clip opened while the steps of the second are selected, and shown
    // in the clip view again while its analysis still makes its steps.
    ASSERT_TRUE(selectStepsFromTheKeyboard());
    session().holdClipAnalysis(300);
    ASSERT_TRUE(session().secondStart({third}));
    ASSERT_TRUE(shows("third"));
    ASSERT_TRUE(waitFor([&] { return session().clipAnalysis().held; }, 30s, QStringLiteral("the analysis held at its 300th step")));
    activate(session().widget(QStringLiteral("infoHeader")).window);
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+4")));
    ASSERT_TRUE(session().waitForWidget(kField, 10s).found);
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+3")));
    ASSERT_TRUE(session().waitForWidget(kStepList, 10s).found);
    ASSERT_TRUE(waitFor([&] { return session().cell(kStepList, 299, 0).found; }, 10s, QStringLiteral("the steps made so far listed")));
    EXPECT_TRUE(rowsSelectedOnScreen(0, 0, QStringLiteral("the first step of the long clip alone selected while it is analysed")));
    EXPECT_TRUE(waitFor([&] { return session().cell(kStepList, 0, 0).rect.topLeft().y() == top.y(); }, 5s,
                        QStringLiteral("the long clip's list at its top")));
    const ClipAnalysis held = session().clipAnalysis();
    EXPECT_TRUE(held.running && held.held) << "the analysis ran on";
    session().saveScreen(QStringLiteral("the long clip while analysed"));

    session().releaseClipAnalysis();
    ASSERT_TRUE(drawnAfterTheAnalysis());
    ASSERT_TRUE(session().cell(kStepList, kLong - 1, 0).found) << "every step listed";
    EXPECT_TRUE(rowsSelectedOnScreen(0, 0, QStringLiteral("the first step of the long clip alone selected after its analysis")));
    const QPoint topNow = session().cell(kStepList, 0, 0).rect.topLeft();
    EXPECT_EQ(topNow.y(), top.y()) << "the long clip's list at its top";
    session().saveScreen(QStringLiteral("the long clip after its analysis"));
}

// A script clip shown in the clip view while its analysis still makes the scripts (held there):
// the user chooses a script and walks down its steps. When the analysis ends and every script is
// listed, the script and the steps selected, and the rows shown of both lists, are where the
// user's keys put them, and the next key goes on from the current step. (The scripts view kept
// the script alone: both lists went back to their tops, the steps lost their selection.)
TEST_F(ViewSwitch, TheScriptsViewKeepsTheUsersPlaceInBothListsWhenTheAnalysisEnds)
{
    constexpr int kScripts = 600;
    QByteArray xml = "<fmxmlsnippet type=\"FMObjectList\">";
    for (int i = 1; i <= kScripts; ++i) {
        xml += QStringLiteral("<Script id=\"%1\" name=\"script %1\">").arg(i).toUtf8();
        for (int k = 0; k < 60; ++k)
            xml += QStringLiteral("<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>step %1</Text></Step>").arg(k).toUtf8();
        xml += "</Script>";
    }
    xml += "</fmxmlsnippet>";
    const QString clip = session().writeClipFile(QStringLiteral("Documents/scripts.xmsc"), xml, QStringLiteral("XMSC"));
    const QString scriptList = QStringLiteral("XMSCContainer/QBScriptObjectListbox");
    const QString stepList = QStringLiteral("ScriptScriptStepContainer/QBScriptScriptStepsObjectListbox");
    startShown();
    session().holdClipAnalysis(160);
    ASSERT_TRUE(session().secondStart({clip}));
    ASSERT_TRUE(waitFor([&] { return session().clipAnalysis().held; }, 30s, QStringLiteral("the analysis held at its 160th script")));
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("infoHeader"), 20s).found) << "the clip is shown";
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+3"))); // View > Clip View
    ASSERT_TRUE(session().waitForWidget(scriptList, 10s).found);
    ASSERT_TRUE(waitFor([&] { return session().cell(scriptList, 159, 0).found; }, 10s, QStringLiteral("the scripts made so far listed")));
    ASSERT_FALSE(session().cell(scriptList, kScripts - 1, 0).found) << "every script listed before the analysis ended";

    // Script 151 chosen from the keyboard, then step 41 of its steps.
    m_unselected = rowColour(1, scriptList);
    const WidgetInfo firstScript = session().cell(scriptList, 0, 0);
    activate(firstScript.window);
    ASSERT_TRUE(session().clickAt(firstScript.rect.center()));
    ASSERT_TRUE(rowsSelectedOnScreen(0, 0, QStringLiteral("the first script chosen"), scriptList));
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE(x().key(QStringLiteral("Down")));
    ASSERT_TRUE(rowsSelectedOnScreen(150, 150, QStringLiteral("script 151 chosen"), scriptList));
    ASSERT_TRUE(waitFor([&] { return session().cell(stepList, 59, 0).found; }, 10s, QStringLiteral("its 60 steps listed")));
    const WidgetInfo firstStep = session().cell(stepList, 0, 0);
    ASSERT_TRUE(session().clickAt(firstStep.rect.center()));
    ASSERT_TRUE(rowsSelectedOnScreen(0, 0, QStringLiteral("its first step selected"), stepList));
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(x().key(QStringLiteral("Down")));
    ASSERT_TRUE(rowsSelectedOnScreen(40, 40, QStringLiteral("step 41 selected"), stepList));
    const QPoint scriptShown = session().cell(scriptList, 150, 0).rect.topLeft();
    const QPoint stepShown = session().cell(stepList, 40, 0).rect.topLeft();
    ASSERT_NE(stepShown.y(), firstStep.rect.top() + 40 * firstStep.rect.height()) << "the steps scrolled down";
    const ClipAnalysis held = session().clipAnalysis();
    ASSERT_TRUE(held.running && held.held) << "the analysis ran on before the steps were selected";
    session().saveScreen(QStringLiteral("chosen while analysed"));

    session().releaseClipAnalysis();
    ASSERT_TRUE(drawnAfterTheAnalysis());
    ASSERT_TRUE(session().cell(scriptList, kScripts - 1, 0).found) << "every script listed";
    EXPECT_TRUE(rowsSelectedOnScreen(150, 150, QStringLiteral("script 151 still chosen"), scriptList));
    EXPECT_TRUE(rowsSelectedOnScreen(40, 40, QStringLiteral("step 41 still selected"), stepList));
    EXPECT_EQ(session().cell(scriptList, 150, 0).rect.topLeft(), scriptShown) << "the scripts shown where they were";
    EXPECT_EQ(session().cell(stepList, 40, 0).rect.topLeft(), stepShown) << "the steps shown where they were";
    session().saveScreen(QStringLiteral("after the analysis"));
    // The next key goes on from step 41.
    ASSERT_TRUE(x().key(QStringLiteral("Down")));
    EXPECT_TRUE(rowsSelectedOnScreen(41, 41, QStringLiteral("step 42 selected"), stepList));
}

// The long step list (10 MB of the corpus's steps, some 57,000) in the clip view: its rows are
// made as they are shown, so End goes to its last step, shown selected; Back to the clip before
// and Forward again show it from its first step, and End goes there again; the Source view
// shows its whole text.
TEST_F(ViewSwitch, ALongStepListGoesToItsLastStepAtEndAndComesBackByBackAndForward)
{
    QB_REQUIRE_CORPUS();
    const QByteArray xml = qbcorpus::longStepList(qbtest::corpusDir(), 10 * 1024 * 1024);
    const int count = int(qbcorpus::topLevelSteps(xml).size());
    ASSERT_GT(count, 50000);
    const QString big = session().writeClipFile(QStringLiteral("Documents/long.xmss"), xml, QStringLiteral("XMSS"));
    const QString small = session().writeClipFile(QStringLiteral("Documents/steps.xmss"), commentSteps(20), QStringLiteral("XMSS"));
    const auto shows = [&](const char *name) {
        return waitFor([&] { return session().widgetText(QStringLiteral("infoHeader/clipNameField")) == QLatin1String(name); },
                       60s, QStringLiteral("the clip %1 shown").arg(QLatin1String(name)));
    };
    ASSERT_TRUE(session().start({small}));
    ASSERT_TRUE(shows("steps"));
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+3"))); // View > Clip View
    ASSERT_TRUE(waitFor([&] { return session().cell(kStepList, 19, 0).found; }, 10s, QStringLiteral("the 20 steps listed")));
    ASSERT_TRUE(session().secondStart({big}));
    ASSERT_TRUE(shows("long"));
    ASSERT_TRUE(drawnAfterTheAnalysis());
    ASSERT_TRUE(waitFor([&] { return session().cell(kStepList, count - 1, 0).found; }, 10s, QStringLiteral("every step listed")));

    // End from the first step: the last step, selected on the screen.
    const auto goesToItsEnd = [&](const QString &what) -> ::testing::AssertionResult {
        if (auto first = clickTheFirstStep(); !first)
            return first << " (" << what.toStdString() << ")";
        x().key(QStringLiteral("End"));
        return rowsSelectedOnScreen(count - 1, count - 1, QStringLiteral("the last step selected on the screen, ") + what);
    };
    ASSERT_TRUE(goesToItsEnd(QStringLiteral("at the first showing")));
    session().saveScreen(QStringLiteral("the long step list at its end"));

    ASSERT_TRUE(x().key(QStringLiteral("ctrl+bracketleft"))); // Go > Back
    ASSERT_TRUE(shows("steps"));
    ASSERT_TRUE(waitFor([&] { return session().cell(kStepList, 19, 0).found && !session().cell(kStepList, 20, 0).found; },
                        20s, QStringLiteral("the 20 steps of the clip before listed")));
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+bracketright"))); // Go > Forward
    ASSERT_TRUE(shows("long"));
    ASSERT_TRUE(drawnAfterTheAnalysis());
    ASSERT_TRUE(waitFor([&] { return session().cell(kStepList, count - 1, 0).found; }, 10s, QStringLiteral("every step listed again")));
    EXPECT_TRUE(rowsSelectedOnScreen(0, 0, QStringLiteral("shown again from its first step")));
    ASSERT_TRUE(goesToItsEnd(QStringLiteral("shown again by Forward")));

    // The source view makes the text between events; the last step, selected, is selected there
    // once the text is in (the lines of that one step, before the root's closing tag alone).
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+4"))); // View > Source View
    ASSERT_TRUE(waitFor([&] { return session().textSelection(kField).value(QStringLiteral("textLength")).toDouble() > 10e6; },
                        120s, QStringLiteral("the whole text in the source view")));
    EXPECT_TRUE(waitFor(
        [&] {
            const QJsonObject field = session().textSelection(kField);
            const QString lines = field.value(QStringLiteral("text")).toString();
            const double end = field.value(QStringLiteral("start")).toDouble() + field.value(QStringLiteral("length")).toDouble();
            return lines.count(QLatin1String("<Step ")) == 1 && lines.trimmed().endsWith(QLatin1String("</Step>"))
                   && end >= field.value(QStringLiteral("textLength")).toDouble() - 40;
        },
        10s, QStringLiteral("the last step's lines selected in the source view")))
        << selectedSource().left(200).toStdString();
    session().saveScreen(QStringLiteral("the last step in the source view"));
}

} // namespace

// A clip opened in the clip view after another of its type, while its analysis still makes its
// steps: the view went on showing the steps of the clip before, selected as the user left them
// (161 to 173), under the new clip's name, and a copy there took the new clip's steps at those
// rows. The view shows none of them; once drawn for the new clip it starts at its first step.
TEST_F(ViewSwitch, ANewClipOfTheSameTypeShowsNoneOfTheStepsOfTheClipBeforeWhileItIsAnalysed)
{
    constexpr int kLong = 20000;
    const QString first = session().writeClipFile(QStringLiteral("Documents/first.xmss"), commentSteps(200), QStringLiteral("XMSS"));
    const QString second = session().writeClipFile(QStringLiteral("Documents/second.xmss"), commentSteps(kLong), QStringLiteral("XMSS"));
    ASSERT_TRUE(session().start({first}));
    ASSERT_TRUE(waitFor([&] { return session().widgetText(QStringLiteral("infoHeader/clipNameField")) == QLatin1String("first"); },
                        20s, QStringLiteral("the first clip shown")));
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+3"))); // View > Clip View
    ASSERT_TRUE(session().waitForWidget(kStepList, 10s).found);
    ASSERT_TRUE(waitFor([&] { return session().cell(kStepList, 199, 0).found; }, 10s, QStringLiteral("the 200 steps listed")));
    ASSERT_TRUE(selectStepsFromTheKeyboard());

    session().holdClipAnalysis(300);
    ASSERT_TRUE(session().secondStart({second}));
    ASSERT_TRUE(waitFor([&] { return session().widgetText(QStringLiteral("infoHeader/clipNameField")) == QLatin1String("second"); },
                        20s, QStringLiteral("the second clip shown")));
    ASSERT_TRUE(waitFor([&] { return session().clipAnalysis().held; }, 30s, QStringLiteral("the analysis held at its 300th step")));
    const WidgetInfo list = session().widget(kStepList);
    EXPECT_FALSE(list.found && list.visible) << "the first clip's steps shown under the second clip's name";
    const ClipAnalysis held = session().clipAnalysis();
    EXPECT_TRUE(held.running && held.held) << "the analysis ran on";
    session().saveScreen(QStringLiteral("the second clip while analysed"));

    session().releaseClipAnalysis();
    ASSERT_TRUE(drawnAfterTheAnalysis());
    ASSERT_TRUE(session().waitForWidget(kStepList, 10s).found);
    ASSERT_TRUE(session().cell(kStepList, kLong - 1, 0).found) << "every step listed";
    EXPECT_TRUE(rowsSelectedOnScreen(0, 0, QStringLiteral("the first step of the second clip alone selected")));
    session().saveScreen(QStringLiteral("the second clip after its analysis"));
}
