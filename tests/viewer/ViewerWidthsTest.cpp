// The viewers that share their width between a list and a detail keep both usable as the pane
// narrows, down to the smallest viewer the main window makes (beside the inspector), and give the
// list back the width it had, or the user gave it, as the pane widens again; the value-list
// editors keep their labels and controls within reach there.
#include "ObjectListsTestSupport.h"

#include "mainwindow/MainWindow.h"
#include "toolkit/Label.h"
#include "ui/UISplitter.h"
#include "viewer/QBCustomFunctionObjectListbox.h"
#include "viewer/QBScriptObjectListbox.h"
#include "viewer/QBViewerControls.h"
#include "viewer/ScriptScriptStepContainer.h"
#include "viewer/TableFieldDefinitionContainer.h"
#include "viewer/XMFNContainer.h"
#include "viewer/XMSCContainer.h"
#include "viewer/XMTBContainer.h"
#include "viewer/XMTHContainer.h"
#include "viewer/XMVLContainer.h"
#include "viewer/XMVLCustomContainer.h"
#include "viewer/XMVLExternalContainer.h"
#include "viewer/XMVLFieldContainer.h"

#include <QScrollArea>
#include <QScrollBar>
#include <functional>

using namespace objtest;

namespace {

class ViewerWidths : public ObjectListFixture {};

// One viewer made and rendered, with the three controls its width is shared between.
struct Parts {
    QWidget *viewer = nullptr;
    toolkit::RectControl *list = nullptr;
    UISplitter *bar = nullptr;
    toolkit::RectControl *detail = nullptr;
};

struct Case {
    const char *name;
    QString xml;
    std::function<Parts()> make;
};

} // namespace

TEST_F(ViewerWidths, EveryListAndDetailViewerKeepsBothUsableAsItNarrowsAndWidensAgain)
{
    const QString functions = snippet(QStringLiteral(
        "<CustomFunction id=\"1\" functionArity=\"1\" visible=\"True\" parameters=\"a\" name=\"One\">"
        "<Calculation><![CDATA[a + 1]]></Calculation></CustomFunction>"));
    const QString scripts = snippet(QStringLiteral(
        "<Script includeInMenu=\"True\" runFullAccess=\"False\" id=\"1\" name=\"Start\">"
        "<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>Begin</Text></Step></Script>"));
    const QString themes = snippet(themeXml(QStringLiteral("Plain"), QString()));
    const QString valueLists = snippet(QStringLiteral(
        "<ValueList id=\"1\" name=\"Status\"><Source value=\"Custom\"></Source>"
        "<CustomValues><Text>Open&#13;Closed</Text></CustomValues></ValueList>"));
    const auto make = [](auto *v, auto *list, UISplitter *bar, auto *detail) {
        return Parts{v, list, bar, detail};
    };
    const Case cases[] = {
        {"custom functions", functions,
         [&] {
             auto &v = viewer<XMFNContainer>();
             v.Render(pane, false);
             return make(&v, v.CFlist(), v.SmartSplitterBrowser(), v.Rectangle1());
         }},
        {"tables", snippet(tableXml(QStringLiteral("Contacts"), field("Id", "Number", "Normal", 1))),
         [&] {
             auto &v = viewer<XMTBContainer>();
             v.Render(pane, false);
             return make(&v, v.TableList(), v.SmartSplitterBrowser(), v.Detail());
         }},
        {"scripts", scripts,
         [&] {
             auto &v = viewer<XMSCContainer>();
             v.Render(pane, false);
             return make(&v, v.ScriptList(), v.SmartSplitterBrowser(), v.Detail());
         }},
        {"themes", themes,
         [&] {
             auto &v = viewer<XMTHContainer>();
             v.Render(pane, false);
             return make(&v, v.themeListbox(), v.SmartSplitterBrowser(), v.preview());
         }},
        {"value lists", valueLists,
         [&] {
             auto &v = viewer<XMVLContainer>();
             v.Render(pane, false);
             return make(&v, v.valuelistListbox(), v.SmartSplitterBrowser(), v.customContainer());
         }},
    };
    // Both least widths fit the smallest viewer, beside the splitter.
    static_assert(QBViewerControls::kListLeastWidth + 1 + QBViewerControls::kDetailLeastWidth
                  <= MainWindow::kMinViewerWidth);
    // The widths a viewer takes: the default window's without the inspector, the smallest (beside
    // it), narrower for a moment while the main window lays out its panes (down to nothing), the
    // default window's beside the inspector, and the design.
    const int widths[] = {594, 300, 254, 300, 0, 154, 300, 324, 594, 817};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        show(analysed(c.xml));
        const Parts p = c.make();
        ASSERT_TRUE(p.viewer && p.list && p.bar && p.detail);
        ASSERT_FALSE(p.detail->widget()->isHidden()) << "the one object in the detail";
        const qint64 designed = p.bar->position();
        for (const int width : widths) {
            SCOPED_TRACE(width);
            p.viewer->resize(width, p.viewer->height());
            const int detailRight = p.detail->Left() + p.detail->Width();
            if (width >= MainWindow::kMinViewerWidth) {
                EXPECT_GE(p.list->Width(), QBViewerControls::kListLeastWidth);
                EXPECT_GE(width - p.bar->position() - 1, QBViewerControls::kDetailLeastWidth);
                EXPECT_GE(p.detail->Width(), QBViewerControls::kDetailLeastWidth - 5) << "its place right of the bar";
                EXPECT_EQ(detailRight, width) << "the detail reaches the viewer's edge, and no farther";
                EXPECT_LE(p.list->Left() + p.list->Width(), p.detail->Left() + 1);
                EXPECT_FALSE(p.list->widget()->isHidden());
                EXPECT_FALSE(p.detail->widget()->isHidden());
                // Nothing the viewer hid came back: its preview stays behind the detail.
                QWidget *preview = p.viewer->findChild<QWidget *>(QStringLiteral("preview"));
                if (preview && preview != p.detail->widget()) {
                    EXPECT_TRUE(preview->isHidden());
                }
            }
        }
        EXPECT_EQ(p.bar->position(), designed) << "back where it was laid out";

        // A place the user chose: kept as far as the least widths let it, and taken back, and
        // stored as the user left it also while the viewer is narrow.
        p.bar->setPosition(150);
        p.viewer->resize(300, p.viewer->height());
        EXPECT_EQ(p.bar->position(), 300 - 1 - QBViewerControls::kDetailLeastWidth);
        EXPECT_EQ(p.bar->chosenPosition(), 150);
        p.viewer->resize(817, p.viewer->height());
        EXPECT_EQ(p.bar->position(), 150);
        // A list the user made narrower than its least width stays so.
        p.bar->setPosition(60);
        p.viewer->resize(300, p.viewer->height());
        EXPECT_EQ(p.bar->position(), 60);
        p.viewer->resize(817, p.viewer->height());
        p.viewer->deleteLater();
    }
}

// The value-list view in the smallest viewer: its editors keep the text of every label, and the
// field-based one keeps every control within reach by scrolling sideways.
TEST_F(ViewerWidths, TheValueListEditorsKeepTheirLabelsAndEveryControlInReachWhenNarrow)
{
    show(analysed(snippet(QStringLiteral(
        "<ValueList id=\"2\" name=\"Contacts\"><Source value=\"Field\"></Source>"
        "<PrimaryField show=\"True\" sort=\"False\"><Field table=\"Contacts\" id=\"1\" name=\"id\"></Field></PrimaryField>"
        "<SecondaryField show=\"True\" sort=\"True\"><Field table=\"Contacts\" id=\"2\" name=\"Name\"></Field></SecondaryField>"
        "</ValueList>"
        "<ValueList id=\"3\" name=\"Remote\"><Source value=\"External\"></Source><External>"
        "<ValueList id=\"7\" name=\"Countries\"></ValueList><FileReference id=\"1\" name=\"Shared\">"
        "<UniversalPathList>file:Shared</UniversalPathList></FileReference></External></ValueList>"))));
    auto &v = viewer<XMVLContainer>();
    v.Render(pane, false);
    v.resize(MainWindow::kMinViewerWidth, v.height());
    for (const int row : {0, 1}) {
        SCOPED_TRACE(row);
        v.valuelistListbox()->setListIndex(row);
        QWidget *editor = row == 0 ? static_cast<QWidget *>(v.FieldContainer()) : v.ExternalContainer();
        ASSERT_FALSE(editor->isHidden());
        EXPECT_LE(editor->geometry().right(), v.width()) << "the editor inside the view";
        const QList<toolkit::Label *> labels = editor->findChildren<toolkit::Label *>();
        ASSERT_FALSE(labels.isEmpty());
        for (const toolkit::Label *label : labels) {
            SCOPED_TRACE(label->Name().toStdString());
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->Text())) << "its whole text";
        }
    }
    // The sort buttons stand 340 points in: the field editor's panel keeps its layout's width
    // and scrolls sideways to them.
    v.valuelistListbox()->setListIndex(0);
    auto *scroll = v.FieldContainer()->findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    EXPECT_GE(scroll->widget()->width(), 433);
    EXPECT_TRUE(scroll->horizontalScrollBar()->maximum() > 0) << "it scrolls sideways";
}
