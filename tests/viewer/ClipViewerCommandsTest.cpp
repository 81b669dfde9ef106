// The clip viewer pane's menu commands and their enabling, its toolbar actions, and the routing
// of the find bar to the view that is shown, with the pane's own replace-all.
#include "ViewerPaneTestSupport.h"

#include "app/MainMenuBar.h"
#include "app/QBMessaging.h"
#include "clips/QBGetClip.h"
#include "clips/QBHistoryClip.h"
#include "editor/LineManager.h"
#include "platform/UserNotificationCenterDouble.h"
#include "toolkit/Application.h"
#include "toolkit/TextField.h"
#include "ui/UIRoundBezelButton.h"
#include "viewer/GoToLineDialog.h"

using viewertest::ViewerPaneFixture;
using Slot = QBClipTypeViewer::Slot;

namespace {

std::shared_ptr<QBGetClip> clipOf(const QString &xml)
{
    auto clip = std::make_shared<QBGetClip>();
    clip->setClipboard(xml, false);
    return clip;
}

QString layoutXml()
{
    return QStringLiteral("<fmxmlsnippet type=\"LayoutObjectList\"><Layout><Object type=\"Text\"><Text>Amount &amp; "
                          "Tax</Text></Object></Layout></fmxmlsnippet>");
}

// Enabled ("e"), checked ("c") or both of the items, in order, as one text per item.
QStringList states(std::initializer_list<toolkit::MenuItem *> items)
{
    QStringList out;
    for (toolkit::MenuItem *item : items)
        out << QString::fromLatin1(item->enabled() ? "e" : "-") + QString::fromLatin1(item->checked() ? "c" : "-");
    return out;
}

} // namespace

class ClipViewerCommands : public ViewerPaneFixture {
protected:
    static QStringList allStates()
    {
        return states({FileSave(), FileSaveAs(), FileRevert(), EditCopy(), EditCopyAutoPaste(), EditFind(),
                       EditFindAgain(), EditFindReplace(), EditFindReplaceAll(), EditOpenInExternalEditor(),
                       ViewInspector(), ViewClipView(), ViewXMLView(), ViewLineNumbers(), ViewInvisibleCharacters(),
                       GoToLine()});
    }
    // The find bar shown, with a find text typed.
    void findText(const QString &text)
    {
        ClipViewerPane &p = pane();
        p.ToggleSearchHeader(true);
        p.searchHeader()->findString = text;
    }
};

TEST_F(ClipViewerCommands, MenuStatesFollowTheClipTheViewAndTheFindBar)
{
    //          Save  SaveAs Revert Copy  CopyAP Find  Again  Repl  ReplAll Ext  Insp  ClipV  XMLV  Lines Invis GoTo
    ClipViewerPane &p = pane();
    Prefs::SetPref(QStringLiteral("source_linenumbers"), true);
    updateMenus();
    // No clip: the thirteen and Replace All are off, Copy and Copy and Paste keep their own
    // state, the check marks follow the preferences.
    EXPECT_EQ(allStates(), (QStringList{"--", "--", "--", "--", "--", "--", "--", "--", "--", "--", "--", "--", "--",
                                        "-c", "--", "--"}));

    // An unknown clip: no Save or Save As; Revert while it has changes; copying and finding on.
    window().OpenClip(clipOf(QStringLiteral("<something/>")));
    updateMenus();
    EXPECT_EQ(allStates(), (QStringList{"--", "--", "--", "e-", "e-", "e-", "--", "--", "--", "e-", "e-", "e-", "ec",
                                        "ec", "e-", "e-"}));
    p.clip()->setIsDirty(true);
    updateMenus();
    EXPECT_EQ(allStates().mid(0, 3), (QStringList{"--", "--", "e-"}));
    p.clip()->setIsDirty(false);

    // A saved clip without changes: Save As only.
    window().OpenClip(storedHistoryClip(QStringLiteral("A")));
    updateMenus();
    EXPECT_EQ(allStates().mid(0, 3), (QStringList{"--", "e-", "--"}));

    // The find bar with a text: Find Again, Replace and Replace All; hidden, none of them.
    findText(QStringLiteral("Field"));
    updateMenus();
    EXPECT_EQ(states({EditFindAgain(), EditFindReplace(), EditFindReplaceAll()}), (QStringList{"e-", "e-", "e-"}));
    // The fields' clip view: Replace All alone (it finds nothing itself), no line numbers,
    // invisibles or Go to Line (check marks stay).
    p.switchView(1);
    updateMenus();
    EXPECT_EQ(allStates(), (QStringList{"--", "e-", "--", "e-", "e-", "e-", "--", "--", "e-", "e-", "e-", "ec", "e-",
                                        "-c", "--", "--"}));
    p.ToggleSearchHeader(false);
    updateMenus();
    EXPECT_EQ(states({EditFindAgain(), EditFindReplace(), EditFindReplaceAll()}), (QStringList{"--", "--", "--"}));
}

TEST_F(ClipViewerCommands, ViewCommandsSwitchAndTheDisplayOptionsFlipTheirPreference)
{
    ClipViewerPane &p = pane();
    EXPECT_FALSE(command("ViewClipView")); // no clip
    window().OpenClip(storedHistoryClip(QStringLiteral("A")));
    EXPECT_TRUE(command("ViewClipView"));
    EXPECT_EQ(p.viewMode(), 1);
    EXPECT_TRUE(command("ViewXMLView"));
    EXPECT_EQ(p.viewMode(), 0);

    int editorPaneUpdates = 0;
    ClipViewerPane::setEditorPaneUpdate([&editorPaneUpdates] { ++editorPaneUpdates; });
    const bool lines = Prefs::GetPref(QStringLiteral("source_linenumbers")).toBool();
    EXPECT_TRUE(command("ViewLineNumbers"));
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("source_linenumbers")).toBool(), !lines);
    EXPECT_TRUE(command("ViewLineNumbers"));
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("source_linenumbers")).toBool(), lines);
    const bool invisibles = Prefs::GetPref(QStringLiteral("source_hiddencharacters")).toBool();
    EXPECT_TRUE(command("ViewInvisibleCharacters"));
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("source_hiddencharacters")).toBool(), !invisibles);
    EXPECT_EQ(editorPaneUpdates, 3);
}

TEST_F(ClipViewerCommands, CopyCommandsAndToolbarActionsHandTheClipOn)
{
    ClipViewerPane &p = pane();
    p.Copy(false); // no clip: nothing
    EXPECT_TRUE(controller->sets.isEmpty());
    auto clip = storedHistoryClip(QStringLiteral("A"));
    window().OpenClip(clip);
    EXPECT_TRUE(command("EditCopy"));
    EXPECT_TRUE(command("EditCopyAutoPaste"));
    p.toolbarAction(QStringLiteral("set"));
    EXPECT_EQ(controller->autopastes, (QList<bool>{false, true, false}));
    EXPECT_EQ(controller->sets.first(), clip->clipBoardAsClipBoardString());

    // Back and forward through the navigation history (the clip left lets go of its XML, and
    // comes back from the history).
    const QString firstXml = clip->clipBoardAsClipBoardString();
    auto second = storedHistoryClip(QStringLiteral("B"));
    const QString secondXml = second->clipBoardAsClipBoardString();
    window().OpenClip(second);
    p.toolbarAction(QStringLiteral("Back"));
    EXPECT_EQ(p.clip()->clipBoardAsClipBoardString(), firstXml);
    p.toolbarAction(QStringLiteral("FORWARD"));
    EXPECT_EQ(p.clip()->clipBoardAsClipBoardString(), secondXml);
    p.toolbarAction(QStringLiteral("Search")); // nothing
}

TEST_F(ClipViewerCommands, UndoAndRedoActOnTheShownSourceTextWhereverTheFocusIsAndAreOffInTheClipView)
{
    useXmlSourceView();
    ClipViewerPane &p = pane();
    toolkit::Application app;
    app.registerApplication();
    app.setMenuBar(&MainMenuBar());
    auto *view = dynamic_cast<QBSourceViewerControl *>(p.sourceView());
    ASSERT_NE(view, nullptr);
    QBXMLField *field = view->xmlField();
    window().OpenClip(storedHistoryClip(QStringLiteral("Amount")));
    ASSERT_EQ(p.viewMode(), 0);
    const QString loaded = field->Text();
    const qsizetype name = loaded.indexOf(QStringLiteral("name=\"Amount"));
    ASSERT_GE(name, 0);
    field->changeSelection(name + 6, 0, false);
    QTest::keyClicks(field, QStringLiteral("Z"));
    const QString typed = field->Text();
    ASSERT_TRUE(typed.contains(QStringLiteral("name=\"ZAmount"))) << typed.toStdString();

    // The header's Clip and Source buttons leave the keyboard focus in the header, outside the text.
    QWidget *header = p.infoHeader();
    const auto undoRedo = [&app, header] {
        app.refreshMenuItems(header);
        return QString::fromLatin1(EditUndo()->enabled() ? "u" : "-") + QString::fromLatin1(EditRedo()->enabled() ? "r" : "-");
    };
    p.switchView(1);
    EXPECT_EQ(undoRedo(), QStringLiteral("--")) << "nothing in the clip view answers Undo or Redo";
    EXPECT_FALSE(app.dispatchMenuChoice(QStringLiteral("EditUndo"), header));
    p.switchView(0);
    ASSERT_EQ(field->Text(), typed) << "the source view keeps its text and its undo history";
    EXPECT_EQ(undoRedo(), QStringLiteral("u-"));
    EXPECT_TRUE(app.dispatchMenuChoice(QStringLiteral("EditUndo"), header));
    EXPECT_EQ(field->Text(), loaded) << "Undo takes the typing back";
    EXPECT_EQ(undoRedo(), QStringLiteral("-r"));
    EXPECT_TRUE(app.dispatchMenuChoice(QStringLiteral("EditRedo"), header));
    EXPECT_EQ(field->Text(), typed);

    // With the focus in the text the view answers the menu itself, as before.
    EXPECT_TRUE(app.dispatchMenuChoice(QStringLiteral("EditUndo"), field));
    EXPECT_EQ(field->Text(), loaded);
    app.refreshMenuItems(field);
    EXPECT_FALSE(EditUndo()->enabled());
    EXPECT_TRUE(EditRedo()->enabled());
}

TEST_F(ClipViewerCommands, UndoOfTheMenusReplaceAllGivesBackTheLookShownBefore)
{
    useXmlSourceView();
    ClipViewerPane &p = pane();
    window().show();
    auto *view = dynamic_cast<QBSourceViewerControl *>(p.sourceView());
    ASSERT_NE(view, nullptr);
    QBXMLField *field = view->xmlField();
    auto clip = std::make_shared<QBGetClip>();
    ASSERT_TRUE(clip->setClipboard(QStringLiteral(
        "<fmxmlsnippet type=\"FMObjectList\"><Field id=\"1\" dataType=\"Text\" fieldType=\"Normal\" "
        "name=\"Primary Key\"><Comment>The primary key</Comment><Validation type=\"OnlyDuringDataEntry\">"
        "<NotEmpty value=\"True\"></NotEmpty></Validation></Field><Field id=\"2\" dataType=\"Text\" "
        "fieldType=\"Normal\" name=\"Primary Name\"><Comment></Comment></Field></fmxmlsnippet>"), false));
    window().OpenClip(clip);
    ASSERT_EQ(p.viewMode(), 0);
    ASSERT_TRUE(qbtest::spinUntil([field] { return !field->HighLighterTaskBusy(); }));
    field->repaint(); // the paint indents the lines it shows
    // Each line as it looks: its indentation level, and whether it opens a block (a fold marker).
    const auto look = [field] {
        QStringList out;
        for (LineIndex i = 0; i < field->LineCount(); ++i) {
            const TextLinePtr line = field->lines().getLine(i);
            out << QString::number(line->indent()) + (line->isBlockStart() ? QStringLiteral("+") : QString());
        }
        return out;
    };
    const QString text = field->Text();
    const QStringList shown = look();
    findText(QStringLiteral("Primary"));
    p.searchHeader()->replaceString = QStringLiteral("Main");
    EXPECT_TRUE(command("EditFindReplaceAll"));
    ASSERT_TRUE(field->Text().contains(QStringLiteral("Main Key")));
    ASSERT_TRUE(qbtest::spinUntil([field] { return !field->HighLighterTaskBusy(); }));
    field->Undo();
    ASSERT_TRUE(qbtest::spinUntil([field] { return !field->HighLighterTaskBusy(); }));
    field->repaint();
    EXPECT_EQ(field->Text(), text);
    EXPECT_EQ(look(), shown) << "the lines come back as they were shown: " << shown.join(u' ').toStdString() << " / "
                             << look().join(u' ').toStdString();
}

TEST_F(ClipViewerCommands, GoToLineOpensTheDialogForTheSourceView)
{
    ClipViewerPane &p = pane();
    window().OpenClip(storedHistoryClip(QStringLiteral("A")));
    EXPECT_TRUE(command("GoToLine"));
    GoToLineDialog *d = GoToLineDialog::existing();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->parentContainer(), p.XML_Viewer());
    d->LineField()->setText(QStringLiteral("2"));
    d->GoToLine();
    EXPECT_EQ(sourceText()->textCursor().selectedText(), sourceText()->document()->findBlockByNumber(1).text());
    delete d;
}

TEST_F(ClipViewerCommands, TheFindBarActsOnTheViewThatIsShown)
{
    recordViewers({Slot::XMSS, Slot::XMSC, Slot::XMFD, Slot::XMFN, Slot::XMTB, Slot::XMLO});
    ClipViewerPane &p = pane();
    QBClipSearchHeader &bar = *p.searchHeader();
    const QString steps = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" "
                                         "name=\"Comment\"/></fmxmlsnippet>");
    const QString scripts = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Script id=\"1\" name=\"S\"/></fmxmlsnippet>");
    const QString functions = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><CustomFunction id=\"1\" "
                                             "functionArity=\"0\" visible=\"True\" parameters=\"\" name=\"F\">"
                                             "<Calculation><![CDATA[1]]></Calculation></CustomFunction></fmxmlsnippet>");
    const QString tables = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><BaseTable id=\"1\" name=\"T\"/></fmxmlsnippet>");
    // The structured views' own find operations do nothing: none is bound, and the bar and the
    // menu grey the actions; the pane's replace-all serves all but the script steps.
    const struct {
        const char *name;
        QString xml;
        QStringList calls; // of search, find again, replace, replace all, in the clip view
        bool isReplace;
    } cases[] = {
        {"script steps", steps, {}, true},
        {"scripts", scripts, {"pane ReplaceAll"}, true},
        {"custom functions", functions, {"pane ReplaceAll"}, true},
        {"fields", fieldXml(QStringLiteral("F")), {"pane ReplaceAll"}, true},
        {"tables", tables, {"pane ReplaceAll"}, true},
        {"layout objects", layoutXml(), {"pane ReplaceAll"}, false},
    };
    // First through the source view, so any handler left over would reach it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = clipOf(c.xml);
        window().OpenClip(clip);
        p.switchView(0);
        EXPECT_TRUE(bar.isReplace);
        EXPECT_TRUE(bar.searchHandler && bar.searchAgainHandler && bar.replaceHandler && bar.replaceAllHandler);
        p.switchView(1);
        viewerLog.clear();
        boxes->box->shown.clear();
        bar.findString = QStringLiteral("no such text");
        for (const auto &handler : {bar.searchHandler, bar.searchAgainHandler, bar.replaceHandler, bar.replaceAllHandler}) {
            if (handler)
                handler(bar);
        }
        QStringList calls = viewerLog;
        // The pane's replace-all says "not found" for a text the clip does not hold.
        if (!boxes->box->shown.isEmpty() && boxes->box->shown.first().message == QStringLiteral("\"no such text\" was not found."))
            calls << QStringLiteral("pane ReplaceAll");
        calls.removeAll(QStringLiteral("XMFD Render"));
        for (const char *v : {"XMSS", "XMSC", "XMFN", "XMTB", "XMLO"})
            calls.removeAll(QLatin1String(v) + QStringLiteral(" Render"));
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(bar.isReplace, c.isReplace);
        // The bar's buttons and the menu follow: only a bound action is enabled.
        p.ToggleSearchHeader(true);
        bar.isFind = true;
        bar.enableButtons();
        EXPECT_FALSE(bar.searchButton()->isEnabled());
        EXPECT_FALSE(bar.replaceButton()->isEnabled());
        EXPECT_EQ(bar.replaceAllButton()->isEnabled(), !c.calls.isEmpty());
        updateMenus();
        EXPECT_EQ(states({EditFindAgain(), EditFindReplace(), EditFindReplaceAll()}),
                  (QStringList{"--", "--", c.calls.isEmpty() ? "--" : "e-"}));
        p.ToggleSearchHeader(false);
        clip->setIsDirty(false);
    }
}

TEST_F(ClipViewerCommands, ThePanesReplaceAllTellsAnInvalidPatternAndKeepsTheClip)
{
    ClipViewerPane &p = pane();
    QBClipSearchHeader &bar = *p.searchHeader();
    auto clip = clipOf(layoutXml());
    window().OpenClip(clip);
    p.switchView(1);
    const QString before = clip->clipBoardAsClipBoardString();
    const struct {
        const char *name;
        QString pattern;
    } cases[] = {
        {"does not compile as typed", QStringLiteral("(")},
        // Compiles as typed, but not once its "<" and ">" are written as the XML's entities.
        {"does not compile as the XML needs it", QStringLiteral("(?<name>Layout)")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        boxes->box->shown.clear();
        bar.regExSearch = true;
        bar.findString = c.pattern;
        bar.replaceString = QStringLiteral("x");
        p.ReplaceAll(bar); // must not end the program
        ASSERT_EQ(boxes->box->shown.size(), 1) << shownMessages();
        EXPECT_TRUE(boxes->box->shown.first().message.contains(QStringLiteral("is not a valid regular expression")))
            << shownMessages();
        EXPECT_EQ(clip->clipBoardAsClipBoardString(), before);
        EXPECT_FALSE(clip->isDirty());
    }
    bar.regExSearch = false;
}

TEST_F(ClipViewerCommands, ThePanesReplaceAllReportsItsResult)
{
    QBMessaging::resetForTests();
    auto banners = platform::UserNotificationCenterDouble::installNew();
    ClipViewerPane &p = pane();
    QBClipSearchHeader &bar = *p.searchHeader();
    p.ReplaceAll(bar); // no clip: nothing
    EXPECT_TRUE(boxes->box->shown.isEmpty());
    auto clip = clipOf(layoutXml());
    window().OpenClip(clip);
    p.switchView(1);
    bar.findString.clear();
    p.ReplaceAll(bar); // no find text: nothing
    EXPECT_TRUE(boxes->box->shown.isEmpty());

    bar.findString = QStringLiteral("%1 gone");
    p.ReplaceAll(bar);
    ASSERT_EQ(boxes->box->shown.size(), 1);
    EXPECT_EQ(boxes->box->shown.first().message, QStringLiteral("\"%1 gone\" was not found."));
    EXPECT_FALSE(clip->isDirty());

    // A replacement the clip refuses: "<Layout>" would become "<Lay out>".
    boxes->box->shown.clear();
    bar.findString = QStringLiteral("Layout");
    bar.replaceString = QStringLiteral("Lay out");
    const QString before = clip->clipBoardAsClipBoardString();
    p.ReplaceAll(bar);
    ASSERT_EQ(boxes->box->shown.size(), 1);
    EXPECT_EQ(boxes->box->shown.first().message,
              QStringLiteral("\"Layout\"could not be replaced. The replace would result in an invalid XML format."));
    EXPECT_EQ(clip->clipBoardAsClipBoardString(), before);
    EXPECT_TRUE(banners->centre->delivered.isEmpty());

    // Found: replaced in the XML (an ampersand as shown matches the entity), no box.
    boxes->box->shown.clear();
    bar.regExSearch = false;
    bar.findString = QStringLiteral("Amount & Tax");
    bar.replaceString = QStringLiteral("Total");
    p.ReplaceAll(bar);
    EXPECT_TRUE(boxes->box->shown.isEmpty());
    EXPECT_TRUE(clip->clipBoardAsClipBoardString().contains(QStringLiteral("<Text>Total</Text>")));
    EXPECT_TRUE(clip->isDirty());
    ASSERT_EQ(banners->centre->delivered.size(), 1);
    EXPECT_EQ(banners->centre->delivered.first().informativeText,
              QStringLiteral("1 occurence(s) of \"Amount & Tax\" were replaced with \"Total\"."));
    EXPECT_TRUE(banners->centre->delivered.first().title.isEmpty());
    QBMessaging::resetForTests();
}
