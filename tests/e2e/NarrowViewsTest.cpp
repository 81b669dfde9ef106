// The clip views that share their width between a list and a detail keep both usable in a
// narrow main window, as the screen shows them: the custom function's editor beside the inspector
// at the window's default size (its calculation was a column of single letters, its name field
// gone), and every such view at the least width the window takes, beside the inspector; and a
// list given room again goes back to the width it had.
#include "e2esupport/E2ESession.h"

using namespace qbe2e;

namespace {

// The least widths the views keep: the list's and the detail's (the splitter's own, see
// QBViewerControls::setUpSplitter; the detail's controls start a few points inside it).
constexpr int kListLeast = 100;
constexpr int kDetailLeast = 170;

QByteArray functionsXml()
{
    return "<fmxmlsnippet type=\"FMObjectList\">"
           "<CustomFunction id=\"1\" functionArity=\"2\" visible=\"True\" parameters=\"name;value\" name=\"Pair\">"
           "<Calculation><![CDATA[Let ( [ n = name ; v = value ] ; n & \"=\" & v )]]></Calculation></CustomFunction>"
           "<CustomFunction id=\"2\" functionArity=\"1\" visible=\"True\" parameters=\"b\" name=\"Other\">"
           "<Calculation><![CDATA[b * 2]]></Calculation></CustomFunction>"
           "</fmxmlsnippet>";
}

struct View {
    const char *name;
    const char *clipClass;
    QByteArray xml;
    const char *list;   // the view's list of the clip's objects
    const char *detail; // what stands right of it for the one selected object
};

QList<View> views()
{
    return {
        {"custom functions", "XMFN", functionsXml(), "XMFNContainer/CFlist", "XMFNContainer/Rectangle1"},
        {"tables", "XMTB",
         "<fmxmlsnippet type=\"FMObjectList\"><BaseTable id=\"130\" name=\"Customers\">"
         "<Field id=\"1\" dataType=\"Number\" fieldType=\"Normal\" name=\"id\"><Comment></Comment></Field>"
         "<Field id=\"2\" dataType=\"Text\" fieldType=\"Normal\" name=\"Name\"><Comment></Comment></Field>"
         "</BaseTable></fmxmlsnippet>",
         "XMTBContainer/TableList", "XMTBContainer/Detail"},
        {"scripts", "XMSC",
         "<fmxmlsnippet type=\"FMObjectList\"><Script includeInMenu=\"True\" runFullAccess=\"False\" id=\"1\" name=\"Start\">"
         "<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>Begin</Text></Step>"
         "<Step enable=\"True\" id=\"103\" name=\"Exit Script\"></Step></Script></fmxmlsnippet>",
         "XMSCContainer/ScriptList", "XMSCContainer/Detail"},
        {"themes", "XMTH",
         "<fmxmlsnippet type=\"FMObjectList\"><Theme name=\"Plain\" internalName=\"com.example.plain\"><CSS></CSS></Theme>"
         "</fmxmlsnippet>",
         "XMTHContainer/themeListbox", "XMTHContainer/preview"},
        {"value lists", "XMVL",
         "<fmxmlsnippet type=\"FMObjectList\"><ValueList id=\"1\" name=\"Status\"><Source value=\"Custom\"></Source>"
         "<CustomValues><Text>Open&#13;Closed&#13;On hold</Text></CustomValues></ValueList></fmxmlsnippet>",
         "XMVLContainer/valuelistListbox", "XMVLContainer/customContainer"},
    };
}

class NarrowViews : public E2ETest {
protected:
    // The clip file of the view's clip in the home.
    QString clipFile(const View &view)
    {
        const QString clipClass = QLatin1String(view.clipClass);
        return session().writeClipFile(QStringLiteral("Documents/clip.") + clipClass.toLower(), view.xml, clipClass);
    }

    // Whether the view's list and detail both have their least widths, side by side inside the
    // view, once the screen has settled.
    ::testing::AssertionResult bothUsable(const View &view)
    {
        WidgetInfo list;
        WidgetInfo detail;
        WidgetInfo viewer;
        const auto usable = [&] {
            list = session().widget(QLatin1String(view.list));
            detail = session().widget(QLatin1String(view.detail));
            viewer = session().widget(QString::fromLatin1(view.list).section(u'/', 0, 0)); // the view
            return list.visible && detail.visible && list.rect.width() >= kListLeast && detail.rect.width() >= kDetailLeast
                && list.rect.right() <= detail.rect.left() && detail.rect.right() <= viewer.rect.right();
        };
        if (waitFor(usable, 5s, QStringLiteral("the %1 view's list and detail usable").arg(QLatin1String(view.name))))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << view.name << ": the list " << list.rect.x() << "+" << list.rect.width()
                                             << (list.visible ? "" : " hidden") << ", the detail " << detail.rect.x() << "+"
                                             << detail.rect.width() << (detail.visible ? "" : " hidden") << ", the view "
                                             << viewer.rect.x() << "+" << viewer.rect.width();
    }

    // The main window at the width asked for, as far as the window manager lets it go.
    ::testing::AssertionResult resizeWindow(const WidgetInfo &main, int width, int height)
    {
        QString error;
        session().runTool(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), QString::number(main.window),
                                                      QString::number(width), QString::number(height)},
                          {}, &error);
        if (!error.isEmpty())
            return ::testing::AssertionFailure() << error.toStdString();
        return waitFor([&] { return std::abs(session().widget(QStringLiteral("MainWindow")).rect.width() - std::max(width, 700)) <= 10; },
                       10s, QStringLiteral("the window %1 wide").arg(width));
    }

    void showInspector()
    {
        if (!session().widget(QStringLiteral("infoView")).visible) {
            ASSERT_TRUE(x().key(QStringLiteral("ctrl+i"))); // View > Show Inspector
        }
        ASSERT_TRUE(waitFor([&] { return session().widget(QStringLiteral("infoView")).visible; }, 10s,
                            QStringLiteral("the inspector shown")));
    }
};

// As the issue played it: the window at its default size, a custom-function clip in the clip
// view, and the inspector shown with Ctrl+I. Then the window as narrow as it goes, and wide again
// without the inspector: the list is back at its width.
TEST_F(NarrowViews, TheCustomFunctionsEditorKeepsItsNameAndCalculationBesideTheInspector)
{
    const View functions = views().at(0);
    ASSERT_TRUE(session().presetPreference(QStringLiteral("viewmode"), QStringLiteral("1"), 1)); // the clip view
    ASSERT_TRUE(session().start({clipFile(functions)}));
    const WidgetInfo main = session().waitForWidget(QStringLiteral("MainWindow"), 20s);
    ASSERT_TRUE(main.found) << main.error.toStdString();
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("XMFNContainer/functionName"), 20s).found);
    activate(main.window);
    showInspector();
    EXPECT_TRUE(bothUsable(functions));
    const WidgetInfo name = session().widget(QStringLiteral("XMFNContainer/functionName"));
    const WidgetInfo calculation = session().widget(QStringLiteral("XMFNContainer/Detail"));
    EXPECT_TRUE(name.visible);
    EXPECT_GE(name.rect.width(), 120) << "the name field";
    EXPECT_GE(calculation.rect.width(), kDetailLeast) << "the calculation";
    session().saveScreen(QStringLiteral("beside-the-inspector"));

    ASSERT_TRUE(resizeWindow(main, 300, 600));
    EXPECT_TRUE(bothUsable(functions));
    session().saveScreen(QStringLiteral("smallest"));

    // Room again: the inspector hidden, the window at its design width.
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+i")));
    ASSERT_TRUE(resizeWindow(main, 1040, 700));
    EXPECT_TRUE(waitFor([&] { return session().widget(functions.list).rect.width() >= 280; }, 5s,
                        QStringLiteral("the list back at the width it was laid out with")))
        << session().widget(functions.list).rect.width();
}

// Each view that shares its width between a list and a detail, handed over to the running program
// in a window as narrow as it goes, beside the inspector.
TEST_F(NarrowViews, EveryListAndDetailViewKeepsBothUsableAtTheSmallestWindowBesideTheInspector)
{
    ASSERT_TRUE(session().presetPreference(QStringLiteral("viewmode"), QStringLiteral("1"), 1));
    ASSERT_TRUE(session().presetPreference(QStringLiteral("inspector_visible"), QStringLiteral("True"), 3));
    const WidgetInfo main = startShown();
    ASSERT_TRUE(session().widget(QStringLiteral("infoView")).visible);
    for (const View &view : views()) {
        SCOPED_TRACE(view.name);
        ASSERT_TRUE(session().secondStart({clipFile(view)}));
        ASSERT_TRUE(session().waitForWidget(QLatin1String(view.list), 20s).found);
        ASSERT_TRUE(resizeWindow(main, 300, 600)); // the hand-over shows the window at its frame
        EXPECT_TRUE(bothUsable(view));
        session().saveScreen(QString::fromLatin1(view.clipClass));
    }
}

} // namespace
