// The program's structured views in the real pane of the main window after File › Save and
// File › Save As: they go on editing the objects the saved clip holds, so every edit after a save
// reaches the clip's XML, and the list's commands work on the saved clip.
#include "ObjectListsTestSupport.h"
#include "ViewerPaneTestSupport.h"

#include "clips/QBGetClip.h"
#include "clips/QBHistoryClip.h"
#include "stores/QBHistory.h"
#include "viewer/QBCustomFunctionObjectListbox.h"
#include "viewer/QBFieldDefinitionObjectListbox.h"
#include "viewer/QBStructuredViewers.h"
#include "viewer/XMFDContainer.h"
#include "viewer/XMFNContainer.h"
#include "viewer/XMVLContainer.h"
#include "viewer/XMVLCustomContainer.h"

#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QRegularExpression>

using viewertest::ViewerPaneFixture;

namespace {

QString functionsXml(const QStringList &names)
{
    QString body;
    for (int i = 0; i < names.size(); ++i)
        body += QStringLiteral("<CustomFunction id=\"%1\" functionArity=\"1\" visible=\"True\" parameters=\"a\" "
                               "name=\"%2\"><Calculation><![CDATA[a + %1]]></Calculation></CustomFunction>")
                    .arg(i + 1)
                    .arg(names.at(i));
    return QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">") + body + QStringLiteral("</fmxmlsnippet>");
}

QString fieldsXml(int count)
{
    QString body;
    for (int i = 1; i <= count; ++i)
        body += QStringLiteral("<Field id=\"%1\" dataType=\"Text\" fieldType=\"Normal\" name=\"Field%1\">"
                               "<Comment></Comment></Field>")
                    .arg(i);
    return QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">") + body + QStringLiteral("</fmxmlsnippet>");
}

const QString kColours = QStringLiteral(
    "<fmxmlsnippet type=\"FMObjectList\"><ValueList id=\"1\" name=\"Colours\"><Source value=\"Custom\"/>"
    "<CustomValues><Text>red&#13;blue</Text></CustomValues></ValueList></fmxmlsnippet>");

// The values of an attribute of the elements named, in document order.
QStringList attributesIn(const QString &xml, const QString &element, const QString &attribute = QStringLiteral("name"))
{
    QStringList values;
    const QRegularExpression re(QStringLiteral("<%1 [^>]*%2=\"([^\"]*)\"").arg(element, attribute));
    for (auto it = re.globalMatch(xml); it.hasNext();)
        values.append(it.next().captured(1));
    return values;
}

} // namespace

class ViewersAfterSaving : public ViewerPaneFixture {
protected:
    void SetUp() override
    {
        ViewerPaneFixture::SetUp();
        using Slot = QBClipTypeViewer::Slot;
        for (Slot slot : {Slot::XMFD, Slot::XMFN, Slot::XMLO, Slot::XMTH, Slot::XMVL, Slot::XMSC, Slot::XMSS, Slot::XMTB})
            previousViewers.append({int(slot), clipContainerViews::setViewerFactory(slot, {})});
        previousInspector = MainWindowPanes::setInspectorFactory({});
        QBStructuredViewers::install();
        Prefs::SetPref(QStringLiteral("viewmode"), 1); // the pane opens in the clip view
    }
    void TearDown() override
    {
        MainWindow::discard();
        MainWindowPanes::setInspectorFactory(previousInspector);
        ViewerPaneFixture::TearDown();
    }

    // The clip stored in the history, clean, opened in the clip view and analysed.
    template <class Viewer>
    Viewer &open(const QString &xml)
    {
        auto clip = std::make_shared<QBHistoryClip>();
        clip->setClipBoardAsClipBoardString(xml);
        clip->id = QBHistory::save(clip, false);
        clip->setIsDirty(false);
        return open<Viewer>(std::shared_ptr<QBClip>(clip));
    }
    template <class Viewer>
    Viewer &open(const std::shared_ptr<QBClip> &clip)
    {
        window().OpenClip(clip);
        EXPECT_TRUE(settled());
        auto *viewer = dynamic_cast<Viewer *>(pane().currentViewer());
        EXPECT_NE(viewer, nullptr);
        return *viewer;
    }
    // Waits until the shown clip's analysis (which a save starts again) has ended and the pane
    // has stopped waiting for it.
    bool settled()
    {
        return qbtest::spinUntil([this] {
            const std::shared_ptr<QBClip> clip = pane().clip();
            return clip && clip->isFinished && !pane().updateObjectsTimer()->isActive();
        });
    }
    // The stored text of the history row of the shown clip.
    QString storedText()
    {
        auto shown = std::dynamic_pointer_cast<QBHistoryClip>(pane().clip());
        EXPECT_NE(shown, nullptr);
        return shown ? QBHistory::getClipAsHistoryClip(shown->id)->clipBoardAsClipBoardString() : QString();
    }
    // Types at the end of a text control, as the keyboard does.
    template <class Control>
    static void typeAtEnd(Control *control, const QString &text)
    {
        control->setFocus();
        QTest::keyClick(control, Qt::Key_End, Qt::ControlModifier);
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(control, Qt::Key_Return);
            QTest::keyClicks(control, lines.at(i));
        }
    }
    QString answerSaveDialog(const QString &name)
    {
        const QString path = clipsFolder + QLatin1Char('/') + name;
        dialogs->dialogs->scriptedFiles.append(toolkit::FolderItem(path));
        return path;
    }
    static QString fileText(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    static bool xmllintAccepts(const QString &path)
    {
        QProcess lint;
        lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
        return lint.waitForFinished(60000) && lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
    }

    MainWindowPanes::InspectorFactory previousInspector;
};

// Rename a function, save, rename again, save: both names reach the store, and the editor stays
// on the function it showed.
TEST_F(ViewersAfterSaving, AFunctionRenamedAfterASaveIsSavedAgain)
{
    auto &v = open<XMFNContainer>(functionsXml({"First", "#", "Last"}));
    v.CFlist()->setListIndex(1);
    v.functionName()->selectAll();
    QTest::keyClicks(v.functionName(), QStringLiteral("Pair"));
    ASSERT_TRUE(command("FileSave"));
    EXPECT_TRUE(settled());
    EXPECT_EQ(attributesIn(storedText(), QStringLiteral("CustomFunction")), (QStringList{"First", "Pair", "Last"}));
    EXPECT_EQ(v.selectedID, 1);
    EXPECT_EQ(v.functionName()->Text(), QStringLiteral("Pair"));

    typeAtEnd(v.functionName(), QStringLiteral("X"));
    EXPECT_TRUE(pane().clip()->isDirty()); // leaving the clip now asks
    typeAtEnd(v.Detail(), QStringLiteral(" + 1"));
    ASSERT_TRUE(command("FileSave"));
    const QString stored = storedText();
    EXPECT_EQ(attributesIn(stored, QStringLiteral("CustomFunction")), (QStringList{"First", "PairX", "Last"}));
    EXPECT_TRUE(stored.contains(QStringLiteral("a + 2 + 1"))) << stored.toStdString();
}

// A value typed into the custom values after a save reaches the store.
TEST_F(ViewersAfterSaving, ACustomValueTypedAfterASaveIsSavedAgain)
{
    auto &v = open<XMVLContainer>(kColours);
    XMVLCustomContainer &editor = *v.customContainer();
    ASSERT_EQ(editor.Detail()->Text(), QStringLiteral("red\nblue"));
    typeAtEnd(editor.Detail(), QStringLiteral("\ngreen"));
    ASSERT_TRUE(command("FileSave"));
    EXPECT_TRUE(settled());
    typeAtEnd(editor.Detail(), QStringLiteral("\nblack"));
    EXPECT_TRUE(pane().clip()->isDirty());
    ASSERT_TRUE(command("FileSave"));
    EXPECT_TRUE(storedText().contains(QStringLiteral("<Text>red&#13;blue&#13;green&#13;black</Text>")))
        << storedText().toStdString();
}

// After Save As the pane shows the new clip file: its list copies the one field selected,
// reorders, and its editor follows the selection and writes into the file's clip.
TEST_F(ViewersAfterSaving, AfterSaveAsTheViewsWorkOnTheFilesClip)
{
    auto &fields = open<XMFDContainer>(fieldsXml(11));
    const QString path = answerSaveDialog(QStringLiteral("Fields.xmfd"));
    ASSERT_TRUE(command("FileSaveAs"));
    ASSERT_TRUE(std::dynamic_pointer_cast<QBFileClip>(pane().clip()));
    EXPECT_TRUE(settled());
    EXPECT_TRUE(xmllintAccepts(path));

    QBObjectListbox &list = *fields.FieldList();
    list.setListIndex(3);
    list.setFocus();
    controller->sets.clear();
    // Copy as the menu gives it to the list that has the focus.
    const toolkit::MenuHandler copy = toolkit::MenuHandlers::handler(&list, QStringLiteral("EditCopy"));
    ASSERT_TRUE(copy && copy());
    ASSERT_EQ(controller->sets.size(), 1);
    EXPECT_EQ(attributesIn(controller->sets.first(), QStringLiteral("Field")), QStringList{"Field4"});

    // Dragging the selected row to the top changes the clip; saved, the file holds the new order.
    ASSERT_TRUE(qbtest::dragRowsWithin(list, objtest::inCell(list, 3, 2),
                                       objtest::inCell(list, 0, 2, -list.RowHeight() / 2 + 2)));
    EXPECT_EQ(attributesIn(pane().clip()->clipBoardAsClipBoardString(), QStringLiteral("Field")).first(),
              QStringLiteral("Field4"));
    ASSERT_TRUE(command("FileSave"));
    EXPECT_EQ(attributesIn(fileText(path), QStringLiteral("Field")).first(), QStringLiteral("Field4"));
    EXPECT_TRUE(xmllintAccepts(path));

}

// Saved, the list is drawn again on the objects of the clip's new analysis in the place the user
// left: the same functions selected, the same current row (the next Shift key goes on from it)
// and the same rows shown.
TEST_F(ViewersAfterSaving, AfterASaveTheListKeepsTheSelectionTheCurrentRowAndTheRowsShown)
{
    QStringList names;
    for (int i = 0; i < 300; ++i)
        names.append(QStringLiteral("F%1").arg(i));
    auto &v = open<XMFNContainer>(functionsXml(names));
    QBObjectListbox &list = *v.CFlist();
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Home);
    for (int i = 0; i < 150; ++i)
        QTest::keyClick(&list, Qt::Key_Down);
    typeAtEnd(v.functionName(), QStringLiteral("X")); // a change to save
    list.setFocus();
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(&list, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(objtest::selectedRows(list), (QList<int>{150, 151, 152}));
    const int scroll = list.verticalScrollBar()->value();
    ASSERT_GT(scroll, 0);
    const QBClipObjectPtr before = pane().clip()->clipObjects.first();

    ASSERT_TRUE(command("FileSave"));
    ASSERT_TRUE(settled());
    ASSERT_NE(pane().clip()->clipObjects.first(), before) << "the save made the objects anew";
    EXPECT_EQ(attributesIn(storedText(), QStringLiteral("CustomFunction")).at(150), QStringLiteral("F150X"));
    EXPECT_EQ(objtest::selectedRows(list), (QList<int>{150, 151, 152}));
    EXPECT_EQ(list.currentIndex().row(), 152);
    EXPECT_EQ(list.verticalScrollBar()->value(), scroll);
    QTest::keyClick(&list, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(objtest::selectedRows(list), (QList<int>{150, 151, 152, 153}));
}

// A clip without a home saved (Save makes it a clip file): selecting another function shows it
// in the editor, and what is typed there reaches the file.
TEST_F(ViewersAfterSaving, AfterSavingAClipWithoutAHomeTheEditorFollowsTheSelection)
{
    auto pasted = std::make_shared<QBGetClip>();
    ASSERT_TRUE(pasted->setClipboard(functionsXml({"One", "Two"}), false));
    auto &v = open<XMFNContainer>(std::shared_ptr<QBClip>(pasted));
    const QString path = answerSaveDialog(QStringLiteral("Functions.xmfn"));
    ASSERT_TRUE(command("FileSave"));
    ASSERT_TRUE(std::dynamic_pointer_cast<QBFileClip>(pane().clip()));
    EXPECT_TRUE(settled());

    v.CFlist()->setListIndex(1);
    EXPECT_EQ(v.functionName()->Text(), QStringLiteral("Two"));
    typeAtEnd(v.functionName(), QStringLiteral("2"));
    ASSERT_TRUE(command("FileSave"));
    EXPECT_EQ(attributesIn(fileText(path), QStringLiteral("CustomFunction")), (QStringList{"One", "Two2"}));
    EXPECT_TRUE(xmllintAccepts(path));
}
