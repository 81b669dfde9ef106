// The table of live objects (which objects enter it and when, their ids, classes and counted
// references) and the live-object viewer over it: its listing, summary and copy, its Debug menu
// item, and its life.
#include "DiagnosticsTestSupport.h"

#include "app/MainMenuBar.h"
#include "clipboard/GetSetController.h"
#include "platform/PasteboardDouble.h"
#include "toolkit/Listbox.h"
#include "toolkit/Runtime.h"
#include "toolkit/TextField.h"

#include <QRegularExpression>
#include <atomic>
#include <future>
#include <thread>

using namespace diagtest;

namespace livetest {

// A counted model object of the tests.
class Probe : public toolkit::SharedLiveObject<Probe> {};
// An object that is not counted.
class Plain : public toolkit::LiveObject {};
// A counted object whose end waits, half-way through its destructor, until it is let go; a call
// into it from the table while it ends is noted.
class Ending : public toolkit::SharedLiveObject<Ending> {
public:
    std::promise<void> ending;
    std::shared_future<void> letGo;
    mutable std::atomic<bool> calledWhileEnding{false};
    std::atomic<bool> isEnding{false};

    ~Ending() override
    {
        isEnding = true;
        ending.set_value();
        letGo.wait();
    }
    [[nodiscard]] qint64 liveObjectRefs() const override
    {
        if (isEnding)
            calledWhileEnding = true;
        return SharedLiveObject::liveObjectRefs();
    }
};

} // namespace livetest

namespace {

class LiveObjects : public DiagnosticsTest {
protected:
    void SetUp() override
    {
        DiagnosticsTest::SetUp();
        pasteboard = platform::PasteboardDouble::installNew();
    }
    void TearDown() override
    {
        DiagnosticsTest::TearDown();
        pasteboard.reset();
    }
    // What the table lists: "class id refs", by position.
    static QStringList table()
    {
        QStringList out;
        for (qint64 i = 1; i <= toolkit::Runtime::ObjectCount(); ++i)
            out.append(QStringLiteral("%1 %2 %3").arg(toolkit::Runtime::ObjectClass(i)).arg(toolkit::Runtime::ObjectID(i))
                           .arg(toolkit::Runtime::ObjectRefs(i)));
        return out;
    }
    std::unique_ptr<platform::PasteboardDouble::Guard> pasteboard;
};

} // namespace

TEST_F(LiveObjects, OnlyObjectsMadeWhileTheTableListensAreListedUntilTheyEnd)
{
    ASSERT_FALSE(toolkit::Runtime::isListening());
    auto before = std::make_shared<livetest::Probe>();
    toolkit::Runtime::beginListening();
    EXPECT_EQ(toolkit::Runtime::ObjectCount(), 0);
    auto first = std::make_shared<livetest::Probe>();
    auto kept = first;
    {
        livetest::Plain plain;
        auto second = std::make_shared<livetest::Probe>();
        const QStringList listed = table();
        ASSERT_EQ(listed.size(), 3);
        const qint64 id = toolkit::Runtime::ObjectID(1);
        EXPECT_EQ(listed, QStringList({QStringLiteral("livetest::Probe %1 2").arg(id),
                                       QStringLiteral("livetest::Plain %1 1").arg(id + 1),
                                       QStringLiteral("livetest::Probe %1 1").arg(id + 2)}));
    }
    // Freed objects leave; positions outside the table answer nothing.
    EXPECT_EQ(toolkit::Runtime::ObjectCount(), 1);
    EXPECT_EQ(toolkit::Runtime::ObjectClass(2), QString());
    EXPECT_EQ(toolkit::Runtime::ObjectID(0), 0);
    // A second listener keeps the table; when the last lets go it forgets everything.
    toolkit::Runtime::beginListening();
    toolkit::Runtime::endListening();
    EXPECT_EQ(toolkit::Runtime::ObjectCount(), 1);
    toolkit::Runtime::endListening();
    EXPECT_FALSE(toolkit::Runtime::isListening());
    EXPECT_EQ(toolkit::Runtime::ObjectCount(), 0);
    first.reset();
    kept.reset(); // ends after the table forgot it: nothing to remove
    EXPECT_GT(toolkit::Runtime::MemoryUsed(), 0u);
}

TEST_F(LiveObjects, AnObjectEndingOnAnotherThreadIsListedWithoutBeingCalled)
{
    toolkit::Runtime::beginListening();
    auto object = std::make_shared<livetest::Ending>();
    std::promise<void> letGo;
    object->letGo = letGo.get_future().share();
    livetest::Ending *raw = object.get();
    const qint64 id = toolkit::Runtime::ObjectID(1);
    EXPECT_EQ(table(), QStringList{QStringLiteral("livetest::Ending %1 1").arg(id)});
    EXPECT_FALSE(raw->calledWhileEnding);

    // The last reference goes on another thread, whose destructor stops half-way.
    std::future<void> ending = raw->ending.get_future();
    std::thread other([object = std::move(object)]() mutable { object.reset(); });
    ending.wait();
    EXPECT_EQ(table(), QStringList{QStringLiteral("livetest::Ending %1 0").arg(id)}) << "as it was last seen";
    EXPECT_FALSE(raw->calledWhileEnding) << "the table called into an object that was ending";
    letGo.set_value();
    other.join();
    EXPECT_EQ(toolkit::Runtime::ObjectCount(), 0);
    toolkit::Runtime::endListening();
}

TEST_F(LiveObjects, TheFileMakerModelIsListedWithItsCountedReferences)
{
    DebuggerObjectViewer &viewer = DebuggerObjectViewer::instance();
    start(16);
    viewer.BevelButton1_Action();
    QStringList classes;
    for (int r = 0; r < viewer.Listbox1->ListCount(); ++r)
        classes.append(viewer.Listbox1->Cell(r, 1));
    EXPECT_TRUE(classes.contains(QStringLiteral("FileMakerApp")));
    EXPECT_TRUE(classes.contains(QStringLiteral("FileMakerFile")));
    EXPECT_TRUE(classes.contains(QStringLiteral("FileMakerDocWindow")));
    const int appRow = int(classes.indexOf(QStringLiteral("FileMakerApp")));
    EXPECT_EQ(viewer.Listbox1->Cell(appRow, 3).toLong(), app.use_count());
}

TEST_F(LiveObjects, RunDebugListsCopyAndStartsAfreshWhenReopened)
{
    DebuggerObjectViewer &viewer = DebuggerObjectViewer::instance();
    EXPECT_EQ(viewer.Title(), QStringLiteral("Debugger"));
    EXPECT_EQ(QSize(viewer.Width(), viewer.Height()), QSize(724, 512));
    EXPECT_EQ(viewer.Listbox1->Heading(0), QStringLiteral("#"));
    EXPECT_EQ(viewer.Listbox1->Heading(1), QStringLiteral("Object Class"));
    EXPECT_EQ(viewer.Listbox1->Heading(2), QStringLiteral("Object Id"));
    EXPECT_EQ(viewer.Listbox1->Heading(3), QStringLiteral("Object Refs"));
    // Before any refresh: no rows, no summary, and Copy leaves the pasteboard alone.
    EXPECT_EQ(viewer.Listbox1->ListCount(), 0);
    EXPECT_TRUE(viewer.TextField1->Text().isEmpty());
    const qint64 changes = pasteboard->pasteboard->changeCount();
    viewer.BevelButton2_Action();
    EXPECT_EQ(pasteboard->pasteboard->changeCount(), changes);
    EXPECT_FALSE(viewer.getSetController);

    // An empty table: no rows, the summary with 0 objects; Copy still does nothing.
    viewer.BevelButton1_Action();
    EXPECT_EQ(viewer.Listbox1->ListCount(), 0);
    EXPECT_TRUE(viewer.clipboardFormat.isEmpty());
    const QRegularExpression summary(QStringLiteral("^[1-9][0-9]* bytes\n(\\d+) objects\n$"));
    QRegularExpressionMatch m = summary.match(viewer.TextField1->Text());
    ASSERT_TRUE(m.hasMatch()) << viewer.TextField1->Text().toStdString();
    EXPECT_EQ(m.captured(1), QStringLiteral("0"));
    viewer.BevelButton2_Action();
    EXPECT_FALSE(viewer.getSetController);

    std::vector<std::shared_ptr<livetest::Probe>> probes{std::make_shared<livetest::Probe>(),
                                                         std::make_shared<livetest::Probe>()};
    livetest::Plain plain;
    auto shared = probes[1];
    viewer.BevelButton1_Action();
    ASSERT_EQ(viewer.Listbox1->ListCount(), 3);
    const qint64 id = toolkit::Runtime::ObjectID(1);
    QString expected;
    const QStringList classes = {QStringLiteral("livetest::Probe"), QStringLiteral("livetest::Probe"),
                                 QStringLiteral("livetest::Plain")};
    const QStringList refs = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1")};
    for (int r = 0; r < 3; ++r) {
        const QStringList row = {QString::number(r + 1), classes[r], QString::number(id + r), refs[r]};
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(viewer.Listbox1->Cell(r, c), row[c]) << r << "," << c;
        expected += row.join(u'\t') + u'\r';
    }
    EXPECT_EQ(viewer.clipboardFormat, expected);
    m = summary.match(viewer.TextField1->Text());
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(m.captured(1), QStringLiteral("3"));

    // Copy: the listing as the pasteboard's plain text, final carriage return included.
    viewer.BevelButton2_Action();
    ASSERT_TRUE(viewer.getSetController);
    ASSERT_TRUE(qbtest::waitUntil([this] { return pasteboard->pasteboard->plainText().has_value(); }, 5000));
    EXPECT_EQ(*pasteboard->pasteboard->plainText(), expected);

    // A second refresh replaces the rows and the listing.
    probes.clear();
    shared.reset();
    viewer.BevelButton1_Action();
    EXPECT_EQ(viewer.Listbox1->ListCount(), 1);
    EXPECT_EQ(viewer.clipboardFormat, QStringLiteral("1\tlivetest::Plain\t%1\t1\r").arg(id + 2));

    // Closed and reopened: empty, and Copy does nothing until the next refresh.
    EXPECT_TRUE(viewer.Close());
    EXPECT_EQ(DebuggerObjectViewer::existing(), nullptr);
    EXPECT_FALSE(toolkit::Runtime::isListening());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DebuggerObjectViewer &again = DebuggerObjectViewer::instance();
    EXPECT_EQ(again.Listbox1->ListCount(), 0);
    EXPECT_TRUE(again.clipboardFormat.isEmpty());
    again.BevelButton2_Action();
    EXPECT_FALSE(again.getSetController);
}

TEST_F(LiveObjects, OnlyEnableDebugMenuPutsTheViewerOnTheMenuBar)
{
    DiagnosticsServices::install(application->services());
    application->setMenuBar(&MainMenuBar());
    EXPECT_EQ(MenuBarItem(QStringLiteral("DebugShowDebugWindow")), nullptr);
    EXPECT_FALSE(application->dispatchMenuChoice(QStringLiteral("DebugShowDebugWindow")));
    EXPECT_EQ(DebuggerObjectViewer::existing(), nullptr);

    application->EnableDebugMenu();
    application->EnableDebugMenu(); // once only
    toolkit::MenuItem *item = MenuBarItem(QStringLiteral("DebugShowDebugWindow"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), QStringLiteral("Show Debug Window"));
    EXPECT_EQ(MenuBarItem(QStringLiteral("DebugMenu"))->text(), QStringLiteral("Debug"));
    EXPECT_TRUE(toolkit::Runtime::isListening());
    // Objects made from now on are listed, also before the viewer opens.
    auto probe = std::make_shared<livetest::Probe>();
    EXPECT_TRUE(application->dispatchMenuChoice(QStringLiteral("DebugShowDebugWindow")));
    DebuggerObjectViewer *viewer = DebuggerObjectViewer::existing();
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->isVisible());
    viewer->BevelButton1_Action();
    EXPECT_GE(viewer->Listbox1->ListCount(), 1);
    EXPECT_TRUE(viewer->Close());
    EXPECT_TRUE(toolkit::Runtime::isListening()); // the menu keeps it listening
    toolkit::Runtime::endListening();
    DiscardMainMenuBar();
}
