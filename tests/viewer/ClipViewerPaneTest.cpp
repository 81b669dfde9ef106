// The clip viewer pane in the main window: opening in the stored view mode, loading with the
// source view at once and the clip view after the analysis, the geometry under the find bar,
// switching views with the source view's text written into the clip, the dirty mark, and the
// pane in the main window in place of the plain-text stand-in.
#include "ViewerPaneTestSupport.h"
#include "ObjectListsTestSupport.h"

#include "clips/QBAnalyzer.h"
#include "clips/QBFieldDefinitionObject.h"
#include "clips/QBGetClip.h"
#include "clips/QBHistoryClip.h"
#include "ui/DirtyTextField.h"
#include "viewer/QBClipInfoHeaderBar.h"
#include "viewer/QBSourceViewerControl.h"
#include "viewer/QBStructuredViewers.h"
#include "viewer/QBViewerControls.h"
#include "viewer/QBScriptObjectListbox.h"
#include "viewer/QBScriptScriptStepsObjectListbox.h"
#include "viewer/QBScriptStepsObjectListbox.h"
#include "viewer/ScriptScriptStepContainer.h"
#include "viewer/XMSCContainer.h"
#include "viewer/XMSSContainer.h"

#include <QScrollBar>
#include <QTest>

using objtest::selectedRows;
using viewertest::ViewerPaneFixture;

class ClipViewerPaneTest : public ViewerPaneFixture {
protected:
    // A script of comment steps "step 0" to "step <count - 1>".
    static QString commentSteps(int count)
    {
        QString xml = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">");
        for (int i = 0; i < count; ++i)
            xml += QStringLiteral("<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>step %1</Text></Step>").arg(i);
        return xml + QStringLiteral("</fmxmlsnippet>");
    }
    // A clip of scripts "script 1" to "script <count>" (ids 1 to count), each of 100 comment steps.
    static QString scriptsXml(int count)
    {
        QString xml = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">");
        for (int i = 1; i <= count; ++i) {
            xml += QStringLiteral("<Script id=\"%1\" name=\"script %1\">").arg(i);
            for (int k = 0; k < 100; ++k)
                xml += QStringLiteral("<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>step %1</Text></Step>").arg(k);
            xml += QStringLiteral("</Script>");
        }
        return xml + QStringLiteral("</fmxmlsnippet>");
    }
    static std::shared_ptr<QBGetClip> scriptsClip(int count)
    {
        auto clip = std::make_shared<QBGetClip>();
        EXPECT_TRUE(clip->setClipboard(scriptsXml(count), false));
        return clip;
    }
    // The program's XML source view plugged into the pane, with the stored field clip of the name
    // opened there; answers its editor field (null when the view is not the program's).
    QBXMLField *xmlFieldShowing(const QString &fieldName)
    {
        useXmlSourceView();
        auto *view = dynamic_cast<QBSourceViewerControl *>(pane().sourceView());
        if (!view)
            return nullptr;
        window().OpenClip(storedHistoryClip(fieldName));
        return view->xmlField();
    }
    // The rows first to last.
    static QList<int> rowsFrom(int first, int last)
    {
        QList<int> rows;
        for (int row = first; row <= last; ++row)
            rows.append(row);
        return rows;
    }
    static void pressKeys(QWidget *widget, Qt::Key key, int times, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(widget, key, modifiers);
    }
    // The program's own structured viewers (not the recording ones), for the slots given;
    // restored by the destructor.
    struct ProgramViewers {
        explicit ProgramViewers(std::initializer_list<QBClipTypeViewer::Slot> kinds)
            : previousInspector(MainWindowPanes::setInspectorFactory({}))
        {
            for (QBClipTypeViewer::Slot slot : kinds)
                previous.append({slot, clipContainerViews::setViewerFactory(slot, {})});
            QBStructuredViewers::install();
        }
        ~ProgramViewers()
        {
            MainWindow::discard();
            for (const auto &[slot, factory] : previous)
                clipContainerViews::setViewerFactory(slot, factory);
            MainWindowPanes::setInspectorFactory(previousInspector);
        }
        MainWindowPanes::InspectorFactory previousInspector;
        QList<std::pair<QBClipTypeViewer::Slot, clipContainerViews::ViewerFactory>> previous;
    };
    // Opens a script of that many comment steps in the source view and holds its analysis once
    // it has made at least `made` steps (as a busy machine would keep it from going on): answers
    // the clip, its analysis still running, or none when the analysis ended before.
    std::shared_ptr<QBGetClip> openWithTheAnalysisHeld(int steps, int made)
    {
        auto clip = std::make_shared<QBGetClip>();
        EXPECT_TRUE(clip->setClipboard(commentSteps(steps), false));
        window().OpenClip(clip);
        EXPECT_EQ(pane().viewMode(), 0);
        if (!qbtest::spinUntil([&] { return clip->clipObjects.size() >= made || clip->isFinished; }) || clip->isFinished)
            return nullptr;
        clip->objectAnalyzer()->Suspend();
        return clip;
    }
    // Opens a script of 200 comment steps in the clip view and selects steps 150 to 160 from the
    // keyboard, the list scrolled down to them: answers the step list, or none when that failed.
    QBScriptStepsObjectListbox *openStepsWithRowsSelected()
    {
        auto clip = std::make_shared<QBGetClip>();
        EXPECT_TRUE(clip->setClipboard(commentSteps(200), false));
        window().OpenClip(clip);
        const auto *steps = analysed() ? dynamic_cast<XMSSContainer *>(pane().currentViewer()) : nullptr;
        QBScriptStepsObjectListbox *list = steps ? steps->List() : nullptr;
        if (!list || list->ListCount() != 200)
            return nullptr;
        QTest::keyClick(list, Qt::Key_Home);
        pressKeys(list, Qt::Key_Down, 150);
        pressKeys(list, Qt::Key_Down, 10, Qt::ShiftModifier);
        return selectedRows(*list) == rowsFrom(150, 160) && list->verticalScrollBar()->value() > 0 ? list : nullptr;
    }
    // The views the pane holds (structured viewers and XML viewers), made by whoever.
    static int viewsIn(const ClipViewerPane &p)
    {
        int views = 0;
        for (const QWidget *w : p.findChildren<QWidget *>())
            views += dynamic_cast<const QBClipTypeViewer *>(w) || dynamic_cast<const XMLContainer *>(w) ? 1 : 0;
        return views;
    }
};

TEST_F(ClipViewerPaneTest, IsTheMainWindowsViewerAndOpensEmpty)
{
    ClipViewerPane &p = pane();
    EXPECT_EQ(p.Name(), QStringLiteral("clipViewer"));
    EXPECT_EQ(p.clip(), nullptr);
    EXPECT_FALSE(p.infoHeader()->isVisible());
    EXPECT_FALSE(p.searchHeader()->isVisible());
    EXPECT_FALSE(p.searchHeader()->findMode);
    EXPECT_FALSE(p.updateObjectsTimer()->isActive());
    // No view is made before it is first shown: an empty pane holds none of the nine.
    EXPECT_EQ(p.xmlContainer(), nullptr);
    for (int slot = 0; slot < 8; ++slot)
        EXPECT_EQ(p.viewer(QBClipTypeViewer::Slot(slot)), nullptr) << slot;
    EXPECT_EQ(p.currentViewer(), nullptr);
    EXPECT_EQ(viewsIn(p), 0);
    EXPECT_EQ(p.infoHeader()->parentContainer, &p);
    EXPECT_EQ(p.searchHeader()->parentContainer, &p);
    EXPECT_EQ(p.infoHeader()->Height(), 140);
    // The window's save handlers are the pane's.
    EXPECT_TRUE(window().saveClipHandler);
    EXPECT_TRUE(window().saveAsClipHandler);
}

// Each view is made when it is first shown, opened, placed as the view shown, and then kept; the
// views of the other kinds stay unmade. The commands that act on the source view make it.
TEST_F(ClipViewerPaneTest, EachViewIsMadeWhenFirstShownAndKept)
{
    recordViewers({QBClipTypeViewer::Slot::XMFD, QBClipTypeViewer::Slot::XMSS});
    ClipViewerPane &p = pane();
    window().OpenClip(storedHistoryClip(QStringLiteral("Surname")));
    XMLContainer *xml = p.xmlContainer();
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(p.currentViewer(), xml);
    EXPECT_TRUE(xml->isVisible());
    EXPECT_TRUE(xml->ControlSet::isOpen());
    EXPECT_EQ(xml->parentContainer, &p);
    EXPECT_EQ(sourceText()->toPlainText(), p.clip()->clipBoardAsString());
    for (int slot = 0; slot < 8; ++slot)
        EXPECT_EQ(p.viewer(QBClipTypeViewer::Slot(slot)), nullptr) << slot;
    ASSERT_TRUE(analysed());

    p.switchView(1);
    QBClipTypeViewer *fields = p.viewer(QBClipTypeViewer::Slot::XMFD);
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(p.currentViewer(), fields);
    EXPECT_TRUE(fields->isVisible());
    EXPECT_TRUE(fields->ControlSet::isOpen());
    EXPECT_EQ(fields->parentContainer, &p);
    EXPECT_EQ(fields->geometry(), QRect(0, p.viewerTop(), p.Width(), p.viewerHeight()));
    EXPECT_EQ(viewerLog, QStringList{"XMFD Render"});
    EXPECT_FALSE(xml->isVisible());
    EXPECT_EQ(p.viewer(QBClipTypeViewer::Slot::XMSS), nullptr);

    // Back and forth: the same views, shown in turn.
    p.switchView(0);
    p.switchView(1);
    EXPECT_EQ(p.xmlContainer(), xml);
    EXPECT_EQ(p.viewer(QBClipTypeViewer::Slot::XMFD), fields);
    EXPECT_EQ(viewsIn(p), 2);
}

TEST_F(ClipViewerPaneTest, TheSourceViewsCommandsMakeItWhenNoClipWasShown)
{
    useXmlSourceView();
    ClipViewerPane &p = pane();
    ASSERT_EQ(p.xmlContainer(), nullptr);
    const bool lines = Prefs::GetPref(QStringLiteral("source_linenumbers")).toBool();
    EXPECT_TRUE(command("ViewLineNumbers"));
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("source_linenumbers")).toBool(), !lines);
    ASSERT_NE(p.xmlContainer(), nullptr);
    EXPECT_FALSE(p.xmlContainer()->isVisible());
    auto *view = dynamic_cast<QBSourceViewerControl *>(p.XML_Viewer());
    ASSERT_NE(view, nullptr);
    // Made, then opened with the stored options before the command flipped one.
    EXPECT_EQ(view->xmlField()->DisplayLineNumbers(), !lines);
}

TEST_F(ClipViewerPaneTest, OpensInTheViewModeStoredWhenItClosed)
{
    const struct {
        const char *name;
        QVariant stored; // invalid: nothing stored
        int mode;
    } cases[] = {{"nothing stored", QVariant(), 0}, {"0", 0, 0},       {"1", 1, 1},
                 {"src any case", QStringLiteral("SRC"), 0}, {"2", 2, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        if (c.stored.isValid())
            Prefs::SetPref(QStringLiteral("viewmode"), c.stored);
        controller.reset();
        EXPECT_EQ(pane().viewMode(), c.mode);
    }
    // Closing stores the mode as a number.
    controller.reset();
    pane().switchView(0); // no clip: nothing changes
    EXPECT_EQ(pane().viewMode(), 1);
    window().closeSet();
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("viewmode")), QVariant(1));
}

TEST_F(ClipViewerPaneTest, TheSourceViewShowsAtOnceAndTheClipViewWhenTheAnalysisHasEnded)
{
    recordViewers({QBClipTypeViewer::Slot::XMFD});
    ClipViewerPane &p = pane();
    auto clip = storedHistoryClip(QStringLiteral("Surname"));
    window().OpenClip(clip);
    EXPECT_EQ(p.clip(), clip);
    EXPECT_EQ(p.viewMode(), 0);
    EXPECT_TRUE(p.infoHeader()->isVisible());
    EXPECT_EQ(p.infoHeader()->authorField()->Text(), clip->clipAuthor);
    EXPECT_EQ(p.currentViewer(), p.xmlContainer());
    EXPECT_TRUE(p.xmlContainer()->isVisible());
    EXPECT_EQ(sourceText()->toPlainText(), clip->clipBoardAsString());
    EXPECT_TRUE(p.sourceViewHasRendered);
    EXPECT_EQ(QBSession::sessionList().size(), 1);
    EXPECT_TRUE(p.updateObjectsTimer()->isActive());
    EXPECT_TRUE(analysed());
    EXPECT_TRUE(viewerLog.isEmpty()); // the analysis ended in the source view: no clip view drawn

    // The clip view of a field clip: its viewer, drawn at once from the finished analysis.
    p.switchView(1);
    QBClipTypeViewer *fields = p.viewer(QBClipTypeViewer::Slot::XMFD);
    EXPECT_EQ(p.currentViewer(), fields);
    EXPECT_TRUE(fields->isVisible());
    EXPECT_FALSE(p.xmlContainer()->isVisible());
    EXPECT_EQ(viewerLog, QStringList{"XMFD Render"});
    EXPECT_EQ(fields->cParent, &p);

    // Loading in the clip view draws only once the analysis has ended; the timer then stops.
    viewerLog.clear();
    auto second = storedHistoryClip(QStringLiteral("Forename"));
    window().OpenClip(second);
    EXPECT_EQ(p.viewMode(), 1);
    EXPECT_TRUE(viewerLog.isEmpty());
    EXPECT_FALSE(second->isFinished);
    EXPECT_TRUE(analysed());
    EXPECT_EQ(viewerLog, QStringList{"XMFD Render"});
    EXPECT_FALSE(second->clipObjects.isEmpty());
    EXPECT_EQ(QBSession::sessionList().size(), 2);

    // A type without a structured viewer shows the XML viewer in the clip view too.
    auto menu = std::make_shared<QBGetClip>();
    menu->setClipboard(QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><CustomMenu id=\"1\" name=\"M\"/></fmxmlsnippet>"),
                       false);
    window().OpenClip(menu);
    EXPECT_EQ(p.currentViewer(), p.xmlContainer());
    EXPECT_TRUE(analysed());
    EXPECT_EQ(sourceText()->toPlainText(), menu->clipBoardAsString());
}

TEST_F(ClipViewerPaneTest, TheViewFillsThePaneBelowTheHeaderAndTheFindBar)
{
    ClipViewerPane &p = pane();
    window().OpenClip(storedHistoryClip(QStringLiteral("A")));
    QWidget *v = p.currentViewer();
    // The header is as high as it says (140 where its row takes one line, more where the row
    // goes on over further lines and the comment would keep no whole line).
    const auto header = [&] { return p.infoHeader()->Height(); };
    EXPECT_EQ(header(), p.infoHeader()->headerHeight());
    EXPECT_EQ(v->geometry(), QRect(0, header(), p.width(), p.height() - header()));
    p.ToggleSearchHeader(true);
    // The find bar is as high as its rows (two where the pane is narrow).
    const auto findBar = [&] { return p.searchHeader()->Height(); };
    EXPECT_TRUE(p.searchHeader()->isVisible());
    EXPECT_EQ(p.searchHeader()->Top(), header());
    EXPECT_EQ(v->geometry(), QRect(0, header() + findBar(), p.width(), p.height() - header() - findBar()));
    EXPECT_EQ(p.viewerTop(), header() + findBar());
    // The view follows the pane's resizes.
    window().setContentSize(window().Width() + 40, window().Height() + 30);
    EXPECT_EQ(v->geometry(), QRect(0, header() + findBar(), p.width(), p.height() - header() - findBar()));
    // As wide as the header's design, its row on one line: 140 high.
    window().setContentSize(window().Width() + 710 - p.Width(), window().Height());
    ASSERT_GE(p.Width(), 710);
    EXPECT_EQ(header(), 140);
    EXPECT_EQ(p.searchHeader()->Top(), 140);
    EXPECT_EQ(v->geometry(), QRect(0, 140 + findBar(), p.width(), p.height() - 140 - findBar()));
    // Narrow (the viewer beside the inspector), the header's row takes three lines and the header
    // grows so that its comment keeps a whole line: the find bar and the view go below it. Wide
    // again, it is 140 high again.
    const int wide = p.Width();
    p.setBounds(p.Left(), p.Top(), 324, p.Height());
    const int high = header();
    EXPECT_GT(high, 140);
    EXPECT_EQ(p.infoHeader()->headerHeight(), high);
    EXPECT_EQ(p.infoHeader()->bar()->Top() + p.infoHeader()->bar()->Height(), high) << "the bar at its bottom";
    EXPECT_EQ(p.searchHeader()->Top(), high);
    EXPECT_EQ(v->geometry(), QRect(0, high + findBar(), 324, p.height() - high - findBar()));
    p.setBounds(p.Left(), p.Top(), wide, p.Height());
    EXPECT_EQ(header(), 140);
    EXPECT_EQ(v->geometry(), QRect(0, 140 + findBar(), wide, p.height() - 140 - findBar()));
    p.ToggleSearchHeader(false);
    EXPECT_FALSE(p.searchHeader()->isVisible());
    EXPECT_EQ(v->geometry(), QRect(0, 140, p.width(), p.height() - 140));
}

TEST_F(ClipViewerPaneTest, AsNarrowAsBesideTheInspectorTheViewLiesBelowTheTallerFindBarInThePanesWidth)
{
    ClipViewerPane &p = pane();
    window().OpenClip(storedHistoryClip(QStringLiteral("A")));
    QWidget *v = p.currentViewer();
    p.ToggleSearchHeader(true);
    QBClipSearchHeader *bar = p.searchHeader();
    for (const int width : {324, 600}) {
        SCOPED_TRACE(width);
        p.setWidth(width);
        ASSERT_EQ(bar->Width(), width);
        const int barHeight = width == 324 ? 2 * 36 - 7 : 36; // two rows there
        EXPECT_EQ(bar->Height(), barHeight);
        // Below the info header, as high as it is there (taller where its row takes more lines).
        const int header = p.infoHeader()->Height();
        EXPECT_EQ(bar->Top(), header);
        EXPECT_TRUE(QTest::qWaitFor([&] { return v->y() == header + barHeight; }));
        EXPECT_EQ(v->geometry(), QRect(0, header + barHeight, width, p.height() - header - barHeight));
    }
}

TEST_F(ClipViewerPaneTest, SwitchingToTheClipViewWritesTheSourceTextIntoTheClip)
{
    recordViewers({QBClipTypeViewer::Slot::XMFD});
    ClipViewerPane &p = pane();
    auto clip = storedHistoryClip(QStringLiteral("Old"));
    window().OpenClip(clip);
    ASSERT_TRUE(analysed());
    typeSource(fieldXml(QStringLiteral("New")));
    EXPECT_TRUE(p.isDirtySourceView);
    EXPECT_TRUE(clip->isDirty());
    EXPECT_TRUE(window().isWindowModified());
    p.switchView(1);
    EXPECT_FALSE(p.isDirtySourceView);
    EXPECT_TRUE(clip->clipBoardAsClipBoardString().contains(QStringLiteral("name=\"New\"")));
    // Drawn when the new analysis has ended, from the new objects.
    EXPECT_TRUE(viewerLog.isEmpty());
    ASSERT_TRUE(analysed());
    EXPECT_EQ(viewerLog, QStringList{"XMFD Render"});
    // The clip view asked for again is drawn again.
    p.switchView(1);
    EXPECT_EQ(viewerLog, (QStringList{"XMFD Render", "XMFD Render"}));
    // Back to the source view: the editor keeps its text (it is the clip's) and its undo.
    p.switchView(0);
    EXPECT_TRUE(sourceText()->toPlainText().contains(QStringLiteral("name=\"New\"")));
    EXPECT_TRUE(sourceText()->document()->isUndoAvailable());
    // The source view asked for again writes pending text and draws nothing.
    typeSource(fieldXml(QStringLiteral("Newer")));
    p.switchView(0);
    EXPECT_FALSE(p.isDirtySourceView);
    EXPECT_TRUE(clip->clipBoardAsClipBoardString().contains(QStringLiteral("name=\"Newer\"")));
    EXPECT_TRUE(sourceText()->document()->isUndoAvailable());
    // Clean clears the window's mark and the clip view's; changed sets the mark only.
    p.isDirtyClipView = true;
    clip->setIsDirty(true);
    EXPECT_TRUE(window().isWindowModified());
    EXPECT_TRUE(p.isDirtyClipView);
    clip->setIsDirty(false);
    EXPECT_FALSE(window().isWindowModified());
    EXPECT_FALSE(p.isDirtyClipView);
}

TEST_F(ClipViewerPaneTest, RefusedSourceTextKeepsItsMarkSoCopyAndSaveKeepRefusing)
{
    ClipViewerPane &p = pane();
    auto clip = storedHistoryClip(QStringLiteral("Kept"));
    window().OpenClip(clip);
    ASSERT_TRUE(analysed());
    const QString before = clip->clipBoardAsClipBoardString();
    typeSource(QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Field"));

    // Switching views refuses silently; the clip keeps its document and the mark stays.
    p.switchView(1);
    EXPECT_TRUE(p.isDirtySourceView);
    EXPECT_EQ(clip->clipBoardAsClipBoardString(), before);
    EXPECT_TRUE(boxes->box->shown.isEmpty());

    // Copy, in the clip view too, refuses with the message every time and sets nothing.
    for (int i = 0; i < 2; ++i) {
        const int beepsBefore = beeps();
        boxes->box->shown.clear();
        p.Copy(false);
        EXPECT_TRUE(controller->sets.isEmpty());
        EXPECT_EQ(beeps(), beepsBefore + 1);
        ASSERT_EQ(boxes->box->shown.size(), 1);
        EXPECT_EQ(boxes->box->shown.first().message, QStringLiteral("The clip does not appear to be an XML document."));
        EXPECT_EQ(boxes->box->shown.first().icon, toolkit::MessageBoxIcon::Caution);
        EXPECT_TRUE(p.isDirtySourceView);
    }
    // Save refuses too, and the stored row keeps its text.
    p.switchView(0);
    EXPECT_EQ(sourceText()->toPlainText(), QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Field"));
    boxes->box->shown.clear();
    EXPECT_FALSE(p.SaveClip());
    EXPECT_EQ(boxes->box->shown.size(), 1);
    EXPECT_TRUE(clip->isDirty());
    EXPECT_TRUE(QBHistory::getClipAsHistoryClip(clip->id)->clipBoardAsClipBoardString().contains(QStringLiteral("Kept")));

    // Once the text is valid, copy hands over the edit.
    typeSource(fieldXml(QStringLiteral("Fixed")));
    p.Copy(true);
    ASSERT_EQ(controller->sets.size(), 1);
    EXPECT_TRUE(controller->sets.first().contains(QStringLiteral("name=\"Fixed\"")));
    EXPECT_EQ(controller->autopastes, QList<bool>{true});
    EXPECT_FALSE(p.isDirtySourceView);
    // Copy(false) clears the flag an earlier Copy(true) set.
    p.Copy(false);
    EXPECT_EQ(controller->autopastes, (QList<bool>{true, false}));
}

TEST_F(ClipViewerPaneTest, TheHeaderBarsButtonsSwitchTheView)
{
    ClipViewerPane &p = pane();
    window().OpenClip(storedHistoryClip(QStringLiteral("A")));
    QBClipInfoHeaderBar *bar = p.infoHeader()->bar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(60, 10));
    EXPECT_EQ(p.viewMode(), 1);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(160, 10));
    EXPECT_EQ(p.viewMode(), 0);
}

TEST_F(ClipViewerPaneTest, TheInspectorIsHandedEveryClipShown)
{
    struct Inspector : QBInspectorPane {
        using QBInspectorPane::QBInspectorPane;
        void setClip(const std::shared_ptr<QBClip> &clip) override { clips.append(clip); }
        QList<std::shared_ptr<QBClip>> clips;
    };
    const auto previous = MainWindowPanes::setInspectorFactory([](QWidget *parent) { return new Inspector(parent); });
    ClipViewerPane &p = pane();
    auto *inspector = dynamic_cast<Inspector *>(window().infoView());
    ASSERT_NE(inspector, nullptr);
    EXPECT_EQ(p.infoView(), inspector);
    auto clip = storedHistoryClip(QStringLiteral("A"));
    window().OpenClip(clip);
    EXPECT_EQ(inspector->clips, QList<std::shared_ptr<QBClip>>{clip});
    MainWindow::discard();
    MainWindowPanes::setInspectorFactory(previous);
}

// With the program's XML source view in the pane: typed text marks the pane, goes into the clip
// when it is valid, and invalid text is refused on save with the edit kept.
TEST_F(ClipViewerPaneTest, TheXmlSourceViewWritesItsEditsThroughThePane)
{
    useXmlSourceView();
    ClipViewerPane &p = pane();
    auto *view = dynamic_cast<QBSourceViewerControl *>(p.sourceView());
    ASSERT_NE(view, nullptr);
    QBXMLField *field = view->xmlField();
    auto clip = storedHistoryClip(QStringLiteral("Before"));
    window().OpenClip(clip);
    EXPECT_TRUE(field->Text().contains(QStringLiteral("name=\"Before\"")));
    EXPECT_FALSE(p.isDirtySourceView);

    const auto typeAll = [field](const QString &text) { field->Replace(0, field->TextLength(), text, false); };
    typeAll(fieldXml(QStringLiteral("After")));
    EXPECT_TRUE(p.isDirtySourceView);
    EXPECT_TRUE(clip->isDirty());
    EXPECT_TRUE(p.SaveClip());
    EXPECT_FALSE(p.isDirtySourceView);
    EXPECT_TRUE(QBHistory::getClipAsHistoryClip(clip->id)->clipBoardAsClipBoardString().contains(
        QStringLiteral("name=\"After\"")));

    const QString invalid = QStringLiteral("<fmxmlsnippet><Field name=\"x\"></fmxmlsnippet>");
    typeAll(invalid);
    EXPECT_FALSE(p.SaveClip());
    ASSERT_EQ(boxes->box->shown.size(), 1) << shownMessages();
    EXPECT_EQ(boxes->box->shown.first().message, QStringLiteral("The clip does not appear to be an XML document."));
    EXPECT_TRUE(p.isDirtySourceView);
    EXPECT_EQ(field->Text(), invalid);
    EXPECT_TRUE(QBHistory::getClipAsHistoryClip(clip->id)->clipBoardAsClipBoardString().contains(
        QStringLiteral("name=\"After\"")));
    // Don't Save drops the edit with the clip when another is opened.
    boxes->box->scriptedAnswers = {toolkit::MessageBoxAnswer::Alternate};
    window().OpenClip(storedHistoryClip(QStringLiteral("Other")));
    EXPECT_TRUE(field->Text().contains(QStringLiteral("name=\"Other\"")));
}

// The window's changed mark (the title's "*") follows the text back to what was opened or saved:
// an Undo back to it takes the mark back, a Redo away from it sets it again; but not when the
// clip changed otherwise too. Where the text was written into the clip since (a copy, a switch
// of view, a Replace All), the clip takes back the document it was saved with.
TEST_F(ClipViewerPaneTest, AnUndoBackToTheSavedTextTakesTheChangedMarkBack)
{
    QBXMLField *field = xmlFieldShowing(QStringLiteral("Before"));
    ASSERT_NE(field, nullptr);
    ClipViewerPane &p = pane();
    QBSourceView *view = p.sourceView();
    const std::shared_ptr<QBClip> clip = p.clip();
    ASSERT_TRUE(clip);
    ASSERT_FALSE(window().isWindowModified());
    const TextPos at = field->Text().indexOf(QStringLiteral("Before"));
    ASSERT_GT(at, 0);
    const auto type = [&](const QString &word) { field->Replace(at, 6, word, false); };

    type(QStringLiteral("After1"));
    EXPECT_TRUE(window().isWindowModified());
    field->Undo();
    EXPECT_FALSE(window().isWindowModified()) << "back to the text opened";
    EXPECT_FALSE(clip->isDirty());
    field->Redo();
    EXPECT_TRUE(window().isWindowModified()) << "away from it again";
    EXPECT_TRUE(clip->isDirty());
    field->Undo();
    EXPECT_FALSE(window().isWindowModified());

    // Saved with a new text: that text is the one to come back to.
    type(QStringLiteral("After2"));
    ASSERT_TRUE(p.SaveClip());
    EXPECT_FALSE(window().isWindowModified());
    field->Replace(at, 6, QStringLiteral("After3"), false);
    EXPECT_TRUE(window().isWindowModified());
    field->Undo();
    EXPECT_FALSE(window().isWindowModified()) << "back to the text saved";
    EXPECT_FALSE(p.isDirtySourceView);

    // Changed otherwise as well (another view marked the clip): the text alone does not make it
    // unchanged.
    field->Replace(at, 6, QStringLiteral("After4"), false);
    clip->setIsDirty(true);
    field->Undo();
    EXPECT_TRUE(window().isWindowModified()) << "the other change stays to be saved";
    ASSERT_TRUE(p.SaveClip());
    EXPECT_FALSE(window().isWindowModified());

    // The edited text written into the clip (a copy, a switch of view) and then undone: the clip
    // holds the saved XML again, as the text shows it, and is unchanged; a Redo is an edit again.
    const QString saved = clip->clipBoardAsClipBoardString();
    field->Replace(at, 6, QStringLiteral("After5"), false);
    ASSERT_TRUE(view->updateClipForce(true));
    ASSERT_TRUE(clip->clipBoardAsClipBoardString().contains(QStringLiteral("After5")));
    field->Undo();
    EXPECT_FALSE(window().isWindowModified());
    EXPECT_FALSE(clip->isDirty());
    EXPECT_FALSE(p.isDirtySourceView) << "the text shown is the clip's";
    EXPECT_EQ(clip->clipBoardAsClipBoardString(), saved);
    field->Redo();
    EXPECT_TRUE(window().isWindowModified());
    EXPECT_TRUE(p.isDirtySourceView) << "the text shown waits to be written into the clip";
    field->Undo();
    EXPECT_FALSE(window().isWindowModified());

    // The same after a Replace All, which writes the clip's XML itself; its summary is made anew
    // when asked.
    QBClipSearchHeader &bar = *p.searchHeader();
    bar.findString = QStringLiteral("After2");
    bar.replaceString = QStringLiteral("Replaced");
    field->ReplaceAll(bar);
    ASSERT_TRUE(clip->clipBoardAsClipBoardString().contains(QStringLiteral("Replaced")));
    EXPECT_TRUE(window().isWindowModified());
    field->Undo();
    EXPECT_FALSE(window().isWindowModified()) << "back to the text saved";
    EXPECT_FALSE(clip->isDirty());
    EXPECT_FALSE(p.isDirtySourceView);
    EXPECT_EQ(clip->clipBoardAsClipBoardString(), saved);
    EXPECT_TRUE(clip->summaryIsBehind());
    clip->finishAnalysis();
    EXPECT_FALSE(clip->summaryIsBehind());
    ASSERT_EQ(clip->clipObjects.size(), 1);
    auto *fieldObject = dynamic_cast<QBFieldDefinitionObject *>(clip->clipObjects.first().get());
    ASSERT_NE(fieldObject, nullptr);
    EXPECT_EQ(fieldObject->name(), QStringLiteral("After2")) << "the objects of the XML saved";

    // Changed otherwise since the Replace All (redone and written into the clip): the Undo
    // leaves the clip's XML and its mark.
    field->Redo();
    ASSERT_TRUE(view->updateClipForce(true));
    clip->setIsDirty(true);
    field->Undo();
    EXPECT_TRUE(window().isWindowModified());
    EXPECT_TRUE(clip->clipBoardAsClipBoardString().contains(QStringLiteral("Replaced")));
}

// A Replace All writes new XML into the clip without analysing it: the clip view shown after the
// source view's Replace All is drawn from objects made of that XML once their analysis ends, and
// the source view shown after the clip view's Replace All loads that XML.
TEST_F(ClipViewerPaneTest, TheViewShownAfterAReplaceAllShowsTheNewXml)
{
    QBXMLField *field = xmlFieldShowing(QStringLiteral("Before"));
    ASSERT_NE(field, nullptr);
    ClipViewerPane &p = pane();
    const std::shared_ptr<QBClip> clip = p.clip();
    ASSERT_TRUE(analysed());
    const auto objectName = [&]() -> QString {
        if (clip->clipObjects.size() != 1)
            return QStringLiteral("%1 objects").arg(clip->clipObjects.size());
        auto *object = dynamic_cast<QBFieldDefinitionObject *>(clip->clipObjects.first().get());
        return object ? object->name() : QStringLiteral("no field");
    };
    ASSERT_EQ(objectName(), QStringLiteral("Before"));

    QBClipSearchHeader &bar = *p.searchHeader();
    bar.findString = QStringLiteral("Before");
    bar.replaceString = QStringLiteral("InSource");
    field->ReplaceAll(bar);
    ASSERT_TRUE(clip->clipBoardAsClipBoardString().contains(QStringLiteral("InSource")));
    p.switchView(1);
    ASSERT_TRUE(analysed());
    EXPECT_EQ(objectName(), QStringLiteral("InSource")) << "the clip view's objects";

    bar.findString = QStringLiteral("InSource");
    bar.replaceString = QStringLiteral("InClipView");
    p.ReplaceAll(bar);
    ASSERT_TRUE(analysed());
    EXPECT_EQ(objectName(), QStringLiteral("InClipView")) << "the clip view drawn again";
    p.switchView(0);
    field->finishLoading();
    EXPECT_TRUE(field->Text().contains(QStringLiteral("name=\"InClipView\""))) << field->Text().toStdString();
    EXPECT_TRUE(window().isWindowModified());
}

// With the program's structured viewers and inspector plugged in: a clip of each kind is drawn in
// its viewer once its analysis has ended, without a message, and the inspector gets the clip.
TEST_F(ClipViewerPaneTest, TheProgramsStructuredViewersDrawTheirClips)
{
    const auto previousInspector = MainWindowPanes::setInspectorFactory({});
    QList<std::pair<QBClipTypeViewer::Slot, clipContainerViews::ViewerFactory>> previous;
    for (QBClipTypeViewer::Slot slot : {QBClipTypeViewer::Slot::XMSS, QBClipTypeViewer::Slot::XMFD,
                                        QBClipTypeViewer::Slot::XMLO, QBClipTypeViewer::Slot::XMTB})
        previous.append({slot, clipContainerViews::setViewerFactory(slot, {})});
    QBStructuredViewers::install();
    Prefs::SetPref(QStringLiteral("viewmode"), 1); // the pane opens in the clip view
    ClipViewerPane &p = pane();
    const QString steps = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" "
                                         "name=\"Comment\"/></fmxmlsnippet>");
    for (const QString &xml : {fieldXml(QStringLiteral("Total")), steps}) {
        auto clip = std::make_shared<QBGetClip>();
        ASSERT_TRUE(clip->setClipboard(xml, false));
        window().OpenClip(clip);
        EXPECT_EQ(p.viewMode(), 1);
        EXPECT_TRUE(analysed());
        EXPECT_NE(p.currentViewer(), p.xmlContainer());
        EXPECT_TRUE(p.currentViewer()->isVisible());
        EXPECT_TRUE(boxes->box->shown.isEmpty()) << shownMessages();
    }
    MainWindow::discard();
    for (const auto &[slot, factory] : previous)
        clipContainerViews::setViewerFactory(slot, factory);
    MainWindowPanes::setInspectorFactory(previousInspector);
}

// The first switch from the source view to the clip view draws a view that showed nothing yet:
// it has no selection to keep, so it starts at its first object, as opening in the clip view does
// (the custom function's editor shows the first function; the script list selects its first row).
TEST_F(ClipViewerPaneTest, TheFirstSwitchFromTheSourceViewSelectsTheFirstObject)
{
    const ProgramViewers programViewers({QBClipTypeViewer::Slot::XMSS, QBClipTypeViewer::Slot::XMFD,
                                         QBClipTypeViewer::Slot::XMLO, QBClipTypeViewer::Slot::XMTB,
                                         QBClipTypeViewer::Slot::XMFN, QBClipTypeViewer::Slot::XMSC});
    Prefs::SetPref(QStringLiteral("viewmode"), 0); // the pane opens in the source view
    ClipViewerPane &p = pane();
    const struct {
        const char *name;
        QString xml;
    } cases[] = {
        {"custom functions",
         QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><CustomFunction id=\"1\" functionArity=\"1\" visible=\"True\" "
                        "parameters=\"a\" name=\"One\"><Calculation><![CDATA[a]]></Calculation></CustomFunction>"
                        "<CustomFunction id=\"2\" functionArity=\"1\" visible=\"True\" parameters=\"b\" name=\"Two\">"
                        "<Calculation><![CDATA[b]]></Calculation></CustomFunction></fmxmlsnippet>")},
        {"fields", fieldXml(QStringLiteral("Total"))},
        {"scripts", QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Script id=\"1\" name=\"First\"/>"
                                   "<Script id=\"2\" name=\"Second\"/></fmxmlsnippet>")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = std::make_shared<QBGetClip>();
        ASSERT_TRUE(clip->setClipboard(c.xml, false));
        window().OpenClip(clip);
        ASSERT_EQ(p.viewMode(), 0);
        EXPECT_TRUE(analysed());
        p.switchView(1);
        ASSERT_NE(p.currentViewer(), p.xmlContainer());
        const auto *viewer = dynamic_cast<QBClipTypeViewer *>(p.currentViewer());
        ASSERT_NE(viewer, nullptr);
        toolkit::Listbox *list = viewer->objectList();
        if (const auto *scripts = dynamic_cast<const XMSCContainer *>(viewer))
            list = scripts->ScriptList(); // the scripts' tree stands for their objects
        ASSERT_NE(list, nullptr);
        ASSERT_GT(list->ListCount(), 0);
        EXPECT_TRUE(list->Selected(0)) << "the first object selected";
        p.switchView(0); // back, so that the next clip opens in the source view
    }
    EXPECT_TRUE(boxes->box->shown.isEmpty()) << shownMessages();
}

// The user switched to the clip view before the drawing that follows the clip's analysis: while
// the analysis still made its steps (a big script on a busy machine), once it had made them all
// and still made their texts, or after it had ended but before the pane's timer saw it end. The
// user's keys went to the rows drawn at the switch; the drawing after the analysis keeps what
// they did: the steps selected, the current row and the start of the Shift selection (the next
// keys go on from there) and the rows shown, and it adds the rows of the steps made since.
// (Drawn again from scratch, the view went back to row 0 under the user's keys.)
TEST_F(ClipViewerPaneTest, TheDrawingAfterTheAnalysisKeepsWhatTheUserDidInTheClipViewMeanwhile)
{
    const ProgramViewers programViewers({QBClipTypeViewer::Slot::XMSS});
    Prefs::SetPref(QStringLiteral("viewmode"), 0); // the pane opens in the source view
    ClipViewerPane &p = pane();
    enum class At { Making, Texts, Ended };
    const struct {
        const char *name;
        int steps;
        At at;
    } cases[] = {
        {"while the analysis makes the steps", 20000, At::Making},
        {"while it makes their texts", 20000, At::Texts},
        {"after the analysis, before its drawing", 300, At::Ended},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<QBGetClip> clip;
        if (c.at == At::Ended) {
            clip = std::make_shared<QBGetClip>();
            ASSERT_TRUE(clip->setClipboard(commentSteps(c.steps), false));
            window().OpenClip(clip);
            clip->finishAnalysis(); // at once, on this stack: the pane's timer has not fired since
            ASSERT_TRUE(clip->isFinished);
        } else {
            clip = openWithTheAnalysisHeld(c.steps, c.at == At::Making ? 200 : c.steps);
            ASSERT_TRUE(clip) << "the analysis ended before it was held";
        }
        ASSERT_TRUE(p.updateObjectsTimer()->isActive()) << "the drawing after the analysis is still to come";
        p.switchView(1);
        const auto *steps = dynamic_cast<XMSSContainer *>(p.currentViewer());
        ASSERT_NE(steps, nullptr);
        QBScriptStepsObjectListbox *list = steps->List();
        ASSERT_GE(list->ListCount(), 200);
        if (c.at == At::Making)
            ASSERT_LT(list->ListCount(), c.steps) << "the steps made so far listed";
        else
            ASSERT_EQ(list->ListCount(), c.steps);

        // The first step, Down to step 161, then Shift+Down to step 173.
        QTest::keyClick(list, Qt::Key_Home);
        pressKeys(list, Qt::Key_Down, 161);
        pressKeys(list, Qt::Key_Down, 12, Qt::ShiftModifier);
        ASSERT_EQ(selectedRows(*list), rowsFrom(161, 173));
        const int scroll = list->verticalScrollBar()->value();
        ASSERT_GT(scroll, 0) << "the list scrolled down to the selected steps";

        if (c.at != At::Ended)
            clip->objectAnalyzer()->Resume();
        ASSERT_TRUE(analysed());
        EXPECT_EQ(list->ListCount(), c.steps) << "every step listed";
        EXPECT_EQ(selectedRows(*list), rowsFrom(161, 173));
        EXPECT_EQ(list->currentIndex().row(), 173);
        EXPECT_EQ(list->verticalScrollBar()->value(), scroll);
        QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_EQ(selectedRows(*list), rowsFrom(161, 174));
        if (c.at != At::Making) {
            // Back up past the start of the Shift selection. (Rows added under a Shift selection
            // make Qt's selection model take it as made, so there those rows would stay.)
            pressKeys(list, Qt::Key_Up, 14, Qt::ShiftModifier);
            EXPECT_EQ(selectedRows(*list), rowsFrom(160, 161));
        }
        p.switchView(0); // back, so that the next clip opens in the source view
    }
    EXPECT_TRUE(boxes->box->shown.isEmpty()) << shownMessages();
}

// The steps selected in the clip view while the analysis still runs are the lines selected in
// the source view at a switch, and those lines the steps selected when the clip view comes back.
TEST_F(ClipViewerPaneTest, TheSelectionGoesAlongASwitchOfViewWhileTheAnalysisRuns)
{
    const ProgramViewers programViewers({QBClipTypeViewer::Slot::XMSS});
    useXmlSourceView();
    Prefs::SetPref(QStringLiteral("viewmode"), 0);
    ClipViewerPane &p = pane();
    const std::shared_ptr<QBGetClip> clip = openWithTheAnalysisHeld(20000, 200);
    ASSERT_TRUE(clip) << "the analysis ended before it had made 200 steps";
    QBSourceView *source = p.sourceView();
    ASSERT_TRUE(qbtest::spinUntil([&] { return !source->shownText().isEmpty(); })) << "the source view's text loaded";
    ASSERT_FALSE(clip->isFinished);
    p.switchView(1);
    const auto *steps = dynamic_cast<XMSSContainer *>(p.currentViewer());
    ASSERT_NE(steps, nullptr);
    QBScriptStepsObjectListbox *list = steps->List();
    ASSERT_GE(list->ListCount(), 200);
    pressKeys(list, Qt::Key_Down, 5);
    pressKeys(list, Qt::Key_Down, 2, Qt::ShiftModifier);
    ASSERT_EQ(selectedRows(*list), rowsFrom(5, 7));

    p.switchView(0);
    const auto [start, length] = source->selection();
    const QString lines = source->shownText().mid(start, length);
    EXPECT_TRUE(lines.contains(QLatin1String("step 5<"))) << lines.toStdString();
    EXPECT_TRUE(lines.contains(QLatin1String("step 7<"))) << lines.toStdString();
    EXPECT_EQ(lines.count(QLatin1String("<Step ")), 3) << lines.toStdString();

    // Lines of steps 150 to 152 chosen there are those steps in the clip view.
    const QString text = source->shownText();
    const qsizetype from = text.lastIndexOf(QLatin1String("<Step "), text.indexOf(QLatin1String("step 150<")));
    const qsizetype to = text.indexOf(QLatin1String("</Step>"), text.indexOf(QLatin1String("step 152<")));
    ASSERT_GE(from, 0);
    ASSERT_GT(to, from);
    source->selectText(from, to - from);
    p.switchView(1);
    EXPECT_EQ(selectedRows(*list), rowsFrom(150, 152));

    clip->objectAnalyzer()->Resume();
    ASSERT_TRUE(analysed());
    EXPECT_EQ(selectedRows(*list), rowsFrom(150, 152));
    EXPECT_TRUE(boxes->box->shown.isEmpty()) << shownMessages();
}

// The place goes along both ways at the end of a clip whose text runs to millions of characters
// (the source view's text is read a piece at a time, as far as the place lies), as it does at its
// start.
TEST_F(ClipViewerPaneTest, ThePlaceGoesAlongASwitchOfViewAtTheEndOfABigClip)
{
    const ProgramViewers programViewers({QBClipTypeViewer::Slot::XMSS});
    useXmlSourceView();
    Prefs::SetPref(QStringLiteral("viewmode"), 0);
    ClipViewerPane &p = pane();
    constexpr int kSteps = 30000;
    auto clip = std::make_shared<QBGetClip>();
    ASSERT_TRUE(clip->setClipboard(commentSteps(kSteps), false));
    window().OpenClip(clip);
    ASSERT_TRUE(analysed());
    QBSourceView *source = p.sourceView();
    ASSERT_TRUE(qbtest::spinUntil([&] { return !source->shownText().isEmpty(); })) << "the source view's text loaded";
    ASSERT_GT(source->shownText().size(), 2 << 20) << "a text of more pieces than two";
    p.switchView(1);
    const auto *steps = dynamic_cast<XMSSContainer *>(p.currentViewer());
    ASSERT_NE(steps, nullptr);
    QBScriptStepsObjectListbox *list = steps->List();
    ASSERT_EQ(list->ListCount(), kSteps);
    QTest::keyClick(list, Qt::Key_End);
    pressKeys(list, Qt::Key_Up, 2, Qt::ShiftModifier);
    ASSERT_EQ(selectedRows(*list), rowsFrom(kSteps - 3, kSteps - 1));

    p.switchView(0);
    const auto [start, length] = source->selection();
    const QString lines = source->shownText().mid(start, length);
    EXPECT_TRUE(lines.contains(QStringLiteral("step %1<").arg(kSteps - 3))) << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("step %1<").arg(kSteps - 1))) << lines.toStdString();
    EXPECT_EQ(lines.count(QLatin1String("<Step ")), 3) << lines.toStdString();

    // The caret on the last step's text there is that step in the clip view.
    const QString text = source->shownText();
    source->selectText(text.indexOf(QStringLiteral("step %1<").arg(kSteps - 1)), 0);
    p.switchView(1);
    EXPECT_EQ(selectedRows(*list), QList<int>{kSteps - 1});
    EXPECT_TRUE(boxes->box->shown.isEmpty()) << shownMessages();
}

// A big clip shown in the clip view first: the source view makes its text between events after
// the switch, and selects the place carried once the text is in (the place was lost: the text
// was not there yet when the switch looked for it).
TEST_F(ClipViewerPaneTest, ThePlaceGoesToTheSourceViewOfABigClipOnceItsTextIsIn)
{
    const ProgramViewers programViewers({QBClipTypeViewer::Slot::XMSS});
    useXmlSourceView();
    Prefs::SetPref(QStringLiteral("viewmode"), 1);
    ClipViewerPane &p = pane();
    constexpr int kSteps = 30000;
    auto clip = std::make_shared<QBGetClip>();
    ASSERT_TRUE(clip->setClipboard(commentSteps(kSteps), false));
    window().OpenClip(clip);
    ASSERT_EQ(p.viewMode(), 1);
    ASSERT_TRUE(analysed());
    const auto *steps = dynamic_cast<XMSSContainer *>(p.currentViewer());
    ASSERT_NE(steps, nullptr);
    QBScriptStepsObjectListbox *list = steps->List();
    ASSERT_EQ(list->ListCount(), kSteps);
    QTest::keyClick(list, Qt::Key_End);
    pressKeys(list, Qt::Key_Up, 1, Qt::ShiftModifier);

    p.switchView(0);
    QBSourceView *source = p.sourceView();
    ASSERT_TRUE(qbtest::spinUntil([&] { return !source->shownText().isEmpty(); })) << "the source view's text loaded";
    const auto [start, length] = source->selection();
    const QString lines = source->shownText().mid(start, length);
    EXPECT_TRUE(lines.trimmed().startsWith(QLatin1String("<Step "))) << lines.left(80).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("step %1<").arg(kSteps - 2))) << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("step %1<").arg(kSteps - 1))) << lines.toStdString();
    EXPECT_EQ(lines.count(QLatin1String("<Step ")), 2) << lines.toStdString();
}

// The source view counts characters, a text UTF-16 units: past a character beyond the Basic
// Multilingual Plane (an emoji in a comment) the place went one character astray each way: past
// a hundred of them, the lines selected started inside a line and the step found for a caret was
// the one before it.
TEST_F(ClipViewerPaneTest, ThePlaceGoesAlongPastCharactersBeyondTheBasicPlane)
{
    const ProgramViewers programViewers({QBClipTypeViewer::Slot::XMSS});
    useXmlSourceView();
    Prefs::SetPref(QStringLiteral("viewmode"), 1);
    ClipViewerPane &p = pane();
    QString xml = commentSteps(12);
    xml.replace(QStringLiteral(">step 0<"), QStringLiteral(">faces %1 and step 0<").arg(QStringLiteral("\U0001F600").repeated(100)));
    auto clip = std::make_shared<QBGetClip>();
    ASSERT_TRUE(clip->setClipboard(xml, false));
    window().OpenClip(clip);
    ASSERT_TRUE(analysed());
    const auto *steps = dynamic_cast<XMSSContainer *>(p.currentViewer());
    ASSERT_NE(steps, nullptr);
    QBScriptStepsObjectListbox *list = steps->List();
    QTest::keyClick(list, Qt::Key_Home);
    pressKeys(list, Qt::Key_Down, 5);
    pressKeys(list, Qt::Key_Down, 2, Qt::ShiftModifier);
    ASSERT_EQ(selectedRows(*list), rowsFrom(5, 7));

    p.switchView(0);
    QBSourceView *source = p.sourceView();
    const QString text = source->shownText();
    ASSERT_FALSE(text.isEmpty());
    const auto characters = [&](qsizetype units) { return qint64(text.left(units).toUcs4().size()); };
    const auto unitsOf = [&](qint64 chars) {
        qsizetype units = 0;
        for (qint64 c = 0; c < chars && units < text.size(); ++c)
            units += text.at(units).isHighSurrogate() ? 2 : 1;
        return units;
    };
    const auto [start, length] = source->selection();
    const QString lines = text.mid(unitsOf(start), unitsOf(start + length) - unitsOf(start));
    EXPECT_TRUE(lines.trimmed().startsWith(QLatin1String("<Step "))) << lines.toStdString();
    EXPECT_TRUE(lines.contains(QLatin1String("step 5<")) && lines.contains(QLatin1String("step 7<"))) << lines.toStdString();
    EXPECT_EQ(lines.count(QLatin1String("<Step ")), 3) << lines.toStdString();
    EXPECT_TRUE(lines.trimmed().endsWith(QLatin1String("</Step>"))) << lines.toStdString();

    // The caret at the start of step 9's text there is step 9 in the clip view.
    source->selectText(characters(text.indexOf(QLatin1String("step 9<"))), 0);
    p.switchView(1);
    EXPECT_EQ(selectedRows(*list), QList<int>{9});
}

// A clip opened after another of its type starts with its own place in the clip view: the rows,
// the current row and the scroll position the user chose in the clip before stay with that clip.
// Opened in the source view and then shown in the clip view, or shown in the clip view again
// (from the source view) while its analysis still ran, the new clip's drawing kept the rows of the
// clip before selected and the list scrolled to them, and kept them when its analysis ended.
TEST_F(ClipViewerPaneTest, ANewClipOfTheSameTypeStartsAtItsFirstRowNotWhereTheClipBeforeWas)
{
    const ProgramViewers programViewers({QBClipTypeViewer::Slot::XMSS, QBClipTypeViewer::Slot::XMSC});
    Prefs::SetPref(QStringLiteral("viewmode"), 1); // the pane opens in the clip view
    ClipViewerPane &p = pane();
    enum class Road { FromTheSourceView, BackWhileAnalysed };
    const struct {
        const char *name;
        Road road;
        int steps; // of the new clip
    } cases[] = {
        {"opened in the source view, then the clip view", Road::FromTheSourceView, 200},
        {"the clip view asked for again while the new clip is analysed", Road::BackWhileAnalysed, 20000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QBScriptStepsObjectListbox *list = openStepsWithRowsSelected();
        ASSERT_NE(list, nullptr) << "steps 150 to 160 selected in the clip before";
        const auto *steps = dynamic_cast<XMSSContainer *>(p.currentViewer());

        auto next = std::make_shared<QBGetClip>();
        ASSERT_TRUE(next->setClipboard(commentSteps(c.steps), false));
        if (c.road == Road::FromTheSourceView) {
            p.switchView(0);
            window().OpenClip(next);
            ASSERT_TRUE(analysed());
            p.switchView(1);
        } else {
            window().OpenClip(next);
            ASSERT_TRUE(qbtest::spinUntil([&] { return next->clipObjects.size() >= 300 || next->isFinished; }));
            ASSERT_FALSE(next->isFinished) << "the analysis ended before it was held";
            next->objectAnalyzer()->Suspend();
            p.switchView(0);
            p.switchView(1);
            EXPECT_EQ(selectedRows(*list), QList<int>{0}) << "drawn from the new clip's steps made so far";
            next->objectAnalyzer()->Resume();
            ASSERT_TRUE(analysed());
        }
        ASSERT_EQ(p.currentViewer(), steps);
        EXPECT_EQ(list->ListCount(), c.steps);
        EXPECT_EQ(selectedRows(*list), QList<int>{0});
        EXPECT_EQ(list->currentIndex().row(), 0);
        EXPECT_EQ(list->verticalScrollBar()->value(), 0);
        // The next Shift+Down selects from the new clip's first row.
        QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_EQ(selectedRows(*list), rowsFrom(0, 1));
    }

    // A script clip, the script list beside the chosen script's steps, whose script ids the clip
    // before had too.
    window().OpenClip(scriptsClip(40));
    ASSERT_TRUE(analysed());
    const auto *scripts = dynamic_cast<XMSCContainer *>(p.currentViewer());
    ASSERT_NE(scripts, nullptr);
    QBScriptObjectListbox *scriptList = scripts->ScriptList();
    ASSERT_EQ(scriptList->ListCount(), 40);
    QTest::keyClick(scriptList, Qt::Key_Home);
    pressKeys(scriptList, Qt::Key_Down, 30);
    ASSERT_EQ(selectedRows(*scriptList), QList<int>{30});
    toolkit::Listbox *stepList = scripts->Detail()->ScriptList();
    ASSERT_EQ(stepList->ListCount(), 100);
    stepList->setListIndex(80);
    stepList->scrollTo(stepList->model()->index(80, 0));
    ASSERT_GT(scriptList->verticalScrollBar()->value(), 0);
    ASSERT_GT(stepList->verticalScrollBar()->value(), 0);
    p.switchView(0);
    window().OpenClip(scriptsClip(40));
    ASSERT_TRUE(analysed());
    p.switchView(1);
    ASSERT_EQ(p.currentViewer(), scripts);
    EXPECT_EQ(selectedRows(*scriptList), QList<int>{0}) << "the first script selected";
    EXPECT_EQ(scriptList->verticalScrollBar()->value(), 0);
    EXPECT_EQ(scripts->Detail()->scriptID, 1) << "its steps shown";
    EXPECT_EQ(selectedRows(*stepList), QList<int>{});
    EXPECT_EQ(stepList->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(boxes->box->shown.isEmpty()) << shownMessages();
}

// A clip opened in the clip view after another of its type, while its analysis still runs (or
// has ended but the pane's timer has not drawn it yet): the view showed the rows of the clip
// before, selected as the user left them, under the new clip's name; a copy there took the new
// clip's objects at those rows, and a switch to the source view selected the new clip's lines at
// those rows' positions. The view shows none of them; drawn, it shows the new clip from its first
// row.
TEST_F(ClipViewerPaneTest, ANewClipOfTheSameTypeShowsNoneOfTheRowsOfTheClipBeforeUntilItIsDrawn)
{
    const ProgramViewers programViewers({QBClipTypeViewer::Slot::XMSS});
    useXmlSourceView();
    Prefs::SetPref(QStringLiteral("viewmode"), 1); // the pane opens in the clip view
    ClipViewerPane &p = pane();
    enum class At { Analysed, Ended };
    const struct {
        const char *name;
        At at;
        int steps; // of the new clip
    } cases[] = {
        {"while the new clip is analysed", At::Analysed, 20000},
        {"after its analysis, before its drawing", At::Ended, 300},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QBScriptStepsObjectListbox *list = openStepsWithRowsSelected();
        ASSERT_NE(list, nullptr) << "steps 150 to 160 selected in the clip before";

        auto next = std::make_shared<QBGetClip>();
        ASSERT_TRUE(next->setClipboard(commentSteps(c.steps), false));
        window().OpenClip(next);
        if (c.at == At::Analysed) {
            ASSERT_TRUE(qbtest::spinUntil([&] { return next->clipObjects.size() >= 300 || next->isFinished; }));
            ASSERT_FALSE(next->isFinished) << "the analysis ended before it was held";
            next->objectAnalyzer()->Suspend();
        } else {
            next->finishAnalysis(); // at once, on this stack: the pane's timer has not fired since
            ASSERT_TRUE(next->isFinished);
        }
        ASSERT_TRUE(p.updateObjectsTimer()->isActive()) << "the drawing after the analysis is still to come";
        ASSERT_EQ(p.clip(), next);
        // What the list shows, if anything, stands for the new clip's steps.
        EXPECT_TRUE(!list->isVisible() || list->rowsShowFirstOf(next->clipObjects))
            << "the clip before's rows shown under the new clip's name";

        // The source view gets no selection from rows the new clip never showed.
        p.switchView(0);
        QBSourceView *source = p.sourceView();
        const auto [start, length] = source->selection();
        EXPECT_EQ(length, 0) << source->shownText().mid(start, length).left(200).toStdString();
        p.switchView(1);
        EXPECT_TRUE(list->isVisible());
        EXPECT_TRUE(list->rowsShowFirstOf(next->clipObjects));
        EXPECT_EQ(selectedRows(*list), QList<int>{0});

        if (c.at == At::Analysed)
            next->objectAnalyzer()->Resume();
        ASSERT_TRUE(analysed());
        EXPECT_EQ(list->ListCount(), c.steps);
        EXPECT_EQ(selectedRows(*list), QList<int>{0});
    }
    EXPECT_TRUE(boxes->box->shown.isEmpty()) << shownMessages();
}

// The scripts view drawn before the drawing that follows the clip's analysis (the user switched
// to the clip view before the pane's timer saw the analysis end) keeps, in that drawing, where the
// user is in either list: the rows selected, the current row (the next keys go on from it) and the
// scroll position; the steps beside are those of the same script. The script list was loaded
// again with only its selected script kept: its current row went back to the first script and
// the list to its top, and the steps list lost its selection and its scroll position.
TEST_F(ClipViewerPaneTest, TheScriptsViewKeepsTheUsersPlaceInBothListsWhenTheAnalysisEnds)
{
    const ProgramViewers programViewers({QBClipTypeViewer::Slot::XMSC});
    Prefs::SetPref(QStringLiteral("viewmode"), 0); // the pane opens in the source view
    ClipViewerPane &p = pane();
    enum class In { Script, Scripts, Steps };
    const struct {
        const char *name;
        In in;
    } cases[] = {{"a script chosen, the current row moved on and the list scrolled", In::Script},
                 {"several scripts selected", In::Scripts},
                 {"steps selected beside the script", In::Steps}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<QBGetClip> clip = scriptsClip(40);
        window().OpenClip(clip);
        clip->finishAnalysis(); // at once, on this stack: the pane's timer has not fired since
        ASSERT_TRUE(clip->isFinished);
        ASSERT_TRUE(p.updateObjectsTimer()->isActive()) << "the drawing after the analysis is still to come";
        p.switchView(1);
        const auto *scripts = dynamic_cast<XMSCContainer *>(p.currentViewer());
        ASSERT_NE(scripts, nullptr);
        QBScriptObjectListbox *scriptList = scripts->ScriptList();
        QBScriptScriptStepsObjectListbox *stepList = scripts->Detail()->ScriptList();
        ASSERT_EQ(scriptList->ListCount(), 40);

        // Script 31 chosen from the keyboard.
        QTest::keyClick(scriptList, Qt::Key_Home);
        pressKeys(scriptList, Qt::Key_Down, 30);
        ASSERT_EQ(stepList->ListCount(), 100);
        toolkit::Listbox *list = scriptList;
        QList<int> rows = {30};
        if (c.in == In::Script) {
            // Ctrl+Down moves the current row without choosing; the wheel scrolls on.
            pressKeys(scriptList, Qt::Key_Down, 3, Qt::ControlModifier);
            ASSERT_EQ(scriptList->currentIndex().row(), 33);
            scriptList->verticalScrollBar()->setValue(scriptList->verticalScrollBar()->value() + 30);
        } else if (c.in == In::Scripts) {
            pressKeys(scriptList, Qt::Key_Down, 3, Qt::ShiftModifier);
            rows = rowsFrom(30, 33);
        } else {
            // Steps 61 to 71 in the steps beside.
            list = stepList;
            QTest::keyClick(stepList, Qt::Key_Home);
            pressKeys(stepList, Qt::Key_Down, 60);
            pressKeys(stepList, Qt::Key_Down, 10, Qt::ShiftModifier);
            rows = rowsFrom(60, 70);
        }
        ASSERT_EQ(selectedRows(*list), rows);
        const int current = list->currentIndex().row();
        const int scripted = scriptList->verticalScrollBar()->value();
        const int stepped = stepList->verticalScrollBar()->value();
        ASSERT_GT(scripted, 0) << "the script list scrolled down to script 31";
        if (c.in == In::Steps) {
            ASSERT_GT(stepped, 0) << "the steps scrolled down to step 61";
        }

        ASSERT_TRUE(analysed());
        EXPECT_EQ(selectedRows(*scriptList), c.in == In::Scripts ? rows : QList<int>{30});
        EXPECT_EQ(scriptList->verticalScrollBar()->value(), scripted);
        EXPECT_EQ(selectedRows(*list), rows);
        EXPECT_EQ(list->currentIndex().row(), current);
        EXPECT_EQ(stepList->verticalScrollBar()->value(), stepped);
        if (c.in != In::Scripts) {
            EXPECT_EQ(scripts->Detail()->scriptID, 31);
            EXPECT_TRUE(scripts->Detail()->isVisible());
            EXPECT_EQ(stepList->ListCount(), 100);
        } else {
            EXPECT_TRUE(scripts->preview()->isVisible()) << "several scripts: no steps beside";
        }
        // The next keys go on from the current row: Shift+Down extends the selection from it.
        if (c.in == In::Script) {
            QTest::keyClick(list, Qt::Key_Down);
            EXPECT_EQ(selectedRows(*list), QList<int>{current + 1});
            EXPECT_EQ(scripts->Detail()->scriptID, 35) << "the steps of the script chosen";
        } else {
            QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
            EXPECT_EQ(selectedRows(*list), rowsFrom(rows.first(), current + 1));
        }
        p.switchView(0); // back, so that the next clip opens in the source view
    }
    EXPECT_TRUE(boxes->box->shown.isEmpty()) << shownMessages();
}
