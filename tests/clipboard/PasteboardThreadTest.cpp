// The pasteboard threads on the in-memory pasteboard: which type a read takes, what a snapshot
// carries, the layout-object preview and its wait, what a write leaves, and failures.
#include "ClipboardTestSupport.h"
#include "clipboard/ClipToolsPasteboard.h"
#include "clipboard/QBMacClipBoard.h"
#include "toolkit/Shell.h"
#include "toolkit/Timer.h"

#include <gtest/gtest.h>

using namespace cliptest;

namespace {

// Each test gets a fresh fixture, so the pasteboard double is installed anew every time. A typical
// test fills the double through board(), runs one real QBMacClipBoard thread through read() or
// write(), then checks the result and the calls the double recorded.
class PasteboardThreadTest : public ::testing::Test {
protected:
    // ClipTools::WindowName outlives a test: a read that knows no file keeps the last name. It is
    // cleared before and after each test so that a name such as "Invoices" cannot leak into
    // another one.
    void SetUp() override { ClipTools::WindowName.clear(); }
    void TearDown() override { ClipTools::WindowName.clear(); }

    PasteboardDouble &board() { return *m_guard->pasteboard; }

    // Reads the pasteboard once on a thread and answers what the get handler received (null when
    // it was not called or received none).
    QBClipBoardObjectPtr read(bool preview = false, bool always = false, bool *called = nullptr)
    {
        // The handler captures locals by reference, so runToEnd must come before the return; the
        // thread has to be done with them by then. The check is EXPECT rather than ASSERT because
        // a fatal assertion can't be used in a function that returns a value.
        QBMacClipBoard thread;
        QBClipBoardObjectPtr received;
        bool wasCalled = false;
        thread.Get(ClipTools::watchedFlavours(), preview, always, [&](const QBClipBoardObjectPtr &s) {
            wasCalled = true;
            received = s;
        });
        EXPECT_TRUE(runToEnd(thread));
        if (called)
            *called = wasCalled;
        return received;
    }

    // Writes the items on a thread; answers the set handler's success (false when not called).
    bool write(const QBClipBoardObjectList &items, QString *flavour = nullptr)
    {
        QBMacClipBoard thread;
        bool ok = false;
        // The label "XMSC" is the same for every call and doesn't depend on the items. The handler
        // gets it back as its flavour, which is why tests that write other types still expect
        // "XMSC". If the handler isn't called, *flavour keeps whatever the caller had in it.
        thread.Set(items, [&](bool success, const QString &f) {
            ok = success;
            if (flavour)
                *flavour = f;
        }, QStringLiteral("XMSC"));
        EXPECT_TRUE(runToEnd(thread));
        return ok;
    }

    // Leaves ContentEncoding at its default and stores the bytes as given. Empty arguments are
    // allowed, and are how a test builds an item without type or content.
    static QBClipBoardObjectPtr item(const QString &type, const QByteArray &content)
    {
        auto i = std::make_shared<QBClipBoardObject>();
        i->ClipboardFlavour = type;
        i->ClipboardContent = content;
        return i;
    }

    // Holds the double in place for the life of the fixture. The reference from board() is only
    // good for that long, including in callbacks that run later.
    std::unique_ptr<PasteboardDouble::Guard> m_guard = PasteboardDouble::installNew();
};

} // namespace

TEST_F(PasteboardThreadTest, TheFirstWatchedTypePresentIsRead)
{
    struct Case {
        const char *name;
        QStringList present;
        QString expected; // empty: nothing read
    };
    // The order within a present list must not matter, only the order of the watched list. In the
    // first row "XML2" is put on the pasteboard first, yet "XMLO" is expected. Two rows also cover
    // spelling: "TEXT" is reported as "utxt", and "xmfn" as "XMFN".
    const Case cases[] = {
        {"layout objects in both forms", {"XML2", "XMLO"}, "XMLO"},
        {"script steps beside text", {"utxt", "XMSS"}, "XMSS"},
        {"both dynamic theme types", {"dyn.agk8u", "dyn.ah62d4rv4gk8u"}, "dyn.ah62d4rv4gk8u"},
        {"theme code before the short dynamic type", {"dyn.agk8u", "XMTH"}, "XMTH"},
        {"fields before scripts", {"XMSC", "XMFD"}, "XMFD"},
        {"value list beside text", {"TEXT", "XMVL"}, "XMVL"},
        {"text alone", {"TEXT"}, "utxt"},
        {"a lower-case code", {"xmfn"}, "XMFN"},
        {"no watched type", {"RVQB", "XMME", "PDF "}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PasteboardContents contents;
        // Every type gets the same bytes, so the type names alone can decide the result.
        for (const QString &type : c.present)
            contents.addData(type, "<fmxmlsnippet type=\"FMObjectList\"/>");
        board().provide(contents);
        const QBClipBoardObjectPtr s = read();
        if (c.expected.isEmpty()) {
            EXPECT_FALSE(s);
            continue;
        }
        ASSERT_TRUE(s);
        EXPECT_EQ(s->ClipboardFlavour, c.expected) << "the type as the watched list spells it";
    }
}

TEST_F(PasteboardThreadTest, ContentIsKeptAsBytesTaggedByType)
{
    // Unlike the XMSC case below, the type is "utxt", and that alone is expected to give the
    // UTF16LE tag; the content must come back byte for byte in both.
    const QByteArray utf16 = platform::Pasteboard::toUnicodeText(QStringLiteral("<FMObjectTransfer>\r\n</FMObjectTransfer>"));
    board().provide(contentsOf(QStringLiteral("utxt"), utf16));
    QBClipBoardObjectPtr s = read();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->ClipboardContent, utf16);
    EXPECT_EQ(s->ContentEncoding, QBClipBoardObject::Encoding::UTF16LE);

    // A hex escape in C++ takes in every hex digit that follows. Here each run of escapes ends
    // before "<", which isn't one. Putting a letter from a to f or a digit straight after an
    // escape would change the bytes.
    const QByteArray raw = "\xEF\xBB\xBF<fmxmlsnippet>\r\n\xC3\xA9</fmxmlsnippet>";
    board().provide(contentsOf(QStringLiteral("XMSC"), raw));
    s = read();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->ClipboardContent, raw) << "no mark, line end or byte converted";
    EXPECT_EQ(s->ContentEncoding, QBClipBoardObject::Encoding::UTF8);
}

TEST_F(PasteboardThreadTest, SnapshotCarriesMarkerUserAndSource)
{
    FileMakerGuard fileMaker;
    fileMaker->fileName = QStringLiteral("Invoices");
    PasteboardContents contents = contentsOf(QStringLiteral("XMFD"), kFieldsXml);
    // The RVQB entry beside the fields is what turns isQuillbox on; the second read below has none
    // and expects false.
    contents.addData(QStringLiteral("RVQB"), "123");
    board().provide(contents);

    const QBClipBoardObjectPtr s = read();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isQuillbox);
    EXPECT_EQ(s->ClipboardContent, kFieldsXml) << "marked content is read all the same";
    EXPECT_EQ(s->WindowName, QStringLiteral("Invoices"));
    EXPECT_EQ(fileMaker->focusCaches, 1);
    // Asks the system for the name by a separate route, so the snapshot isn't compared with its
    // own source.
    const toolkit::ShellResult id = toolkit::Shell::execute(QStringLiteral("id"), {QStringLiteral("-un")});
    ASSERT_TRUE(id.succeeded());
    EXPECT_EQ(s->UserName, id.outputText().trimmed()) << "the login name, as id -un gives it";

    // No file known now: the last known name stays.
    fileMaker->fileName.clear();
    board().provide(contentsOf(QStringLiteral("XMSS"), kScriptStepsXml));
    const QBClipBoardObjectPtr next = read();
    ASSERT_TRUE(next);
    EXPECT_FALSE(next->isQuillbox);
    EXPECT_EQ(next->WindowName, QStringLiteral("Invoices"));
}

TEST_F(PasteboardThreadTest, ReadWithoutHandlerTouchesNothing)
{
    FileMakerGuard fileMaker;
    board().provide(contentsOf(QStringLiteral("XMFD"), kFieldsXml));
    // Counters are reset after the pasteboard is filled, so the zero below covers the thread's
    // work alone. Both flags are on to show that neither one causes a read when there is no
    // handler.
    board().calls = {};
    QBMacClipBoard thread;
    thread.Get(ClipTools::watchedFlavours(), true, true, nullptr);
    ASSERT_TRUE(runToEnd(thread));
    EXPECT_EQ(board().calls.total(), 0);
    EXPECT_EQ(fileMaker->focusCaches, 0);
}

TEST_F(PasteboardThreadTest, NothingReadReachesHandlersOnlyWhenAsked)
{
    RecordDoneRecorder recordDone;
    board().provide(contentsOf(QStringLiteral("RVQB"), "1"));
    // Starts as true so that the false expected after the first read proves that read() stored it.
    bool called = true;
    EXPECT_FALSE(read(false, false, &called));
    EXPECT_FALSE(called);
    EXPECT_FALSE(read(false, true, &called));
    EXPECT_TRUE(called) << "alwaysExecuteHandler hands over the nothing";
    // Both reads are reported, including the one whose handler was not called. This is an ASSERT
    // because at(0) needs an entry to be there.
    ASSERT_EQ(recordDone.reports.size(), 2);
    EXPECT_EQ(recordDone.reports.at(0), std::make_pair(false, QString()));

    board().provide(contentsOf(QStringLiteral("XMSS"), kScriptStepsXml));
    ASSERT_TRUE(read());
    EXPECT_EQ(recordDone.reports.last(), std::make_pair(true, QStringLiteral("XMSS")));
}

TEST_F(PasteboardThreadTest, PdfPreviewIsFourTimesThePageBox)
{
    PasteboardContents contents = contentsOf(QStringLiteral("XMLO"), "<fmxmlsnippet type=\"FMObjectList\"><Layout/></fmxmlsnippet>");
    contents.addData(QStringLiteral("PDF "), makePdf(QSizeF(31, 20), Qt::blue));
    board().provide(contents);
    // Cleared after filling, so the count below holds the thread's questions only. A PDF found at
    // the first try gives two entries: one asking whether it is there and one fetching it.
    board().typesAsked.clear();

    const QBClipBoardObjectPtr s = read(true);
    ASSERT_TRUE(s);
    ASSERT_FALSE(s->ClipboardPreview.isNull());
    EXPECT_EQ(s->ClipboardPreview.size(), QSize(124, 80)) << "4 x 31 by 4 x 20 points";
    EXPECT_EQ(s->ClipboardPreview.depth(), 32);
    EXPECT_EQ(s->ClipboardPreview.pixelColor(61, 40), QColor(Qt::blue));
    EXPECT_EQ(board().typesAsked.count(QStringLiteral("PDF ")), 2) << "one try found it: asked, then read";
}

TEST_F(PasteboardThreadTest, PictureIsTheFallbackPreview)
{
    QImage picture(7, 5, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    // There is no PDF here, so the picture is used at its own 7 by 5 size; the factor of four
    // applies to PDF pages only.
    board().provide(contentsOf(QStringLiteral("XML2"), "<fmxmlsnippet type=\"FMObjectList\"><Layout/></fmxmlsnippet>"), picture);
    const QBClipBoardObjectPtr s = read(true);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->ClipboardPreview.size(), QSize(7, 5));
}

TEST_F(PasteboardThreadTest, UnreadablePdfEndsTheTriesWithoutPreview)
{
    PasteboardContents contents = contentsOf(QStringLiteral("XMLO"), "<fmxmlsnippet type=\"FMObjectList\"><Layout/></fmxmlsnippet>");
    contents.addData(QStringLiteral("PDF "), "%PDF-1.4 not really");
    // The 3 by 3 picture is there as a bait: if the thread fell back to it, the preview would not
    // be null.
    board().provide(contents, QImage(3, 3, QImage::Format_RGB32));
    board().typesAsked.clear();
    const QBClipBoardObjectPtr s = read(true);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->ClipboardPreview.isNull()) << "no picture fallback once a PDF was there";
    EXPECT_EQ(board().typesAsked.count(QStringLiteral("PDF ")), 2);
}

TEST_F(PasteboardThreadTest, PreviewArrivingLaterIsWaitedForWithoutBlockingTheEventLoop)
{
    board().provide(contentsOf(QStringLiteral("XMLO"), "<fmxmlsnippet type=\"FMObjectList\"><Layout/></fmxmlsnippet>"));
    board().typesAsked.clear();
    // The PDF is added from the event loop of the thread running the test. If waiting for the read
    // blocked that loop, the PDF would never arrive and the preview would stay null.
    toolkit::Timer::callLater(250, [this] { board().addData(QStringLiteral("PDF "), makePdf(QSizeF(10, 10))); });
    int ticks = 0;
    // Declared after ticks, so the timer is destroyed before the counter its callback refers to.
    toolkit::Timer ticker(20, toolkit::Timer::Mode::Multiple, [&ticks] { ++ticks; });

    const QBClipBoardObjectPtr s = read(true);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->ClipboardPreview.size(), QSize(40, 40));
    // For a PDF found at the third try the list holds three questions and one fetch, so 4 - 1 = 3.
    // At least two tries are required because the first has to miss for the wait to be tested.
    const int tries = int(board().typesAsked.count(QStringLiteral("PDF "))) - 1; // the last one also read it
    EXPECT_GE(tries, 2);
    EXPECT_LE(tries, QBMacClipBoard::kPreviewTries);
    EXPECT_GT(ticks, 3) << "the main thread's timers ran during the wait";
}

TEST_F(PasteboardThreadTest, NoPreviewGivesUpAfterElevenTries)
{
    board().provide(contentsOf(QStringLiteral("XMLO"), "<fmxmlsnippet type=\"FMObjectList\"><Layout/></fmxmlsnippet>"));
    board().calls = {};
    board().typesAsked.clear();
    int ticks = 0;
    toolkit::Timer ticker(20, toolkit::Timer::Mode::Multiple, [&ticks] { ++ticks; });

    const QBClipBoardObjectPtr s = read(true);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->ClipboardPreview.isNull());
    // Each failed try asks once for the PDF and once for a picture. Nothing is ever fetched, so
    // there is no extra entry to subtract here. The snapshot is still delivered, only without a
    // preview.
    EXPECT_EQ(board().typesAsked.count(QStringLiteral("PDF ")), QBMacClipBoard::kPreviewTries);
    EXPECT_EQ(board().calls.hasPicture, QBMacClipBoard::kPreviewTries);
    EXPECT_GT(ticks, 10) << "the wait sleeps the read thread only";

    // Other types never wait, and without the preview flag neither does a layout read.
    for (bool preview : {true, false}) {
        // The first pass reads fields with the preview flag on, the second reads layout objects
        // with it off.
        board().provide(contentsOf(preview ? QStringLiteral("XMFD") : QStringLiteral("XMLO"), kFieldsXml));
        board().typesAsked.clear();
        ASSERT_TRUE(read(preview));
        EXPECT_EQ(board().typesAsked.count(QStringLiteral("PDF ")), 0);
    }
}

TEST_F(PasteboardThreadTest, WriteMapsTypesAndPublishesOnce)
{
    const QByteArray theme = "<fmxmlsnippet type=\"FMObjectList\"><Theme/></fmxmlsnippet>";
    const QByteArray menus = platform::Pasteboard::toUnicodeText(QStringLiteral("<FMObjectTransfer/>"));
    auto text = std::make_shared<QBClipBoardObject>();
    text->ClipboardFlavour = QStringLiteral("TEXT");
    text->setContentText(QStringLiteral("Theme \u00e9"));
    board().calls = {};
    QString flavour;
    ASSERT_TRUE(write({item(QStringLiteral("XMTH"), theme), text, item(QStringLiteral("XMME"), menus),
                       item(QStringLiteral("RVQB"), "42")},
                      &flavour));
    EXPECT_EQ(flavour, QStringLiteral("XMSC"));
    EXPECT_EQ(board().calls.publish, 1);
    // Four items give four types, but not one for one: the theme becomes two dynamic types, the
    // menus become "utxt", RVQB keeps its name, and the TEXT item shows up only through
    // plainText().
    EXPECT_EQ(board().types(), (QStringList{"dyn.agk8u", "dyn.ah62d4rv4gk8u", "utxt", "RVQB"}));
    EXPECT_EQ(board().data(QStringLiteral("dyn.agk8u")), theme);
    EXPECT_EQ(board().data(QStringLiteral("dyn.ah62d4rv4gk8u")), theme);
    EXPECT_FALSE(board().hasData(QStringLiteral("XMTH")));
    EXPECT_EQ(board().data(QStringLiteral("utxt")), menus);
    EXPECT_EQ(board().plainText(), QStringLiteral("Theme \u00e9"));
}

TEST_F(PasteboardThreadTest, EmptyWritesLeaveThePasteboardAlone)
{
    board().provide(contentsOf(QStringLiteral("XMFD"), kFieldsXml));
    const qint64 count = board().changeCount();
    EXPECT_FALSE(write({})) << "an empty list";
    // The handler reports success although nothing was left to write. The unchanged change count
    // is what shows that the pasteboard was not even cleared.
    EXPECT_TRUE(write({item(QStringLiteral("XMSS"), {}), item({}, "x")})) << "items without type or content are skipped";
    EXPECT_EQ(board().changeCount(), count);
    EXPECT_EQ(board().types(), QStringList{"XMFD"});

    // Without a set handler nothing is written at all.
    board().calls = {};
    // Uses the thread directly because write() always passes a handler.
    QBMacClipBoard thread;
    thread.Set({item(QStringLiteral("XMSS"), kScriptStepsXml)}, nullptr, QStringLiteral("XMSS"));
    ASSERT_TRUE(runToEnd(thread));
    EXPECT_EQ(board().calls.publish, 0);
}

TEST_F(PasteboardThreadTest, FailuresAreLoggedNotSwallowed)
{
    LogRecorder log;
    board().failPublish = true;
    QString flavour;
    EXPECT_FALSE(write({item(QStringLiteral("XMSS"), kScriptStepsXml)}, &flavour));
    EXPECT_EQ(flavour, QStringLiteral("XMSC")) << "the handler still hears the failure";
    // The log is matched by text, so renaming the class or method named in these messages breaks
    // the test. A failed write is logged under QBMacClipBoard, a failed read under QBClipBoard and
    // Run.
    EXPECT_TRUE(log.contains(QStringLiteral("Class: QBMacClipBoard")));
    EXPECT_TRUE(log.contains(QStringLiteral("Method: setClipBoardExecute")));

    // Created after the write so that the list covers the read alone. The read asks for the
    // handler to be called always, yet a failure must reach neither the handler nor this report.
    RecordDoneRecorder recordDone;
    board().provide(contentsOf(QStringLiteral("XMSS"), kScriptStepsXml));
    board().failReads = true;
    bool called = true;
    EXPECT_FALSE(read(false, true, &called));
    EXPECT_FALSE(called) << "a failed read calls no handler";
    EXPECT_TRUE(recordDone.reports.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Class: QBClipBoard\nMethod: Run")));
    EXPECT_TRUE(log.contains(QStringLiteral("The pasteboard could not be read.")));
}

TEST_F(PasteboardThreadTest, PreviewSizeIsCutToWholePixels)
{
    // Sizes are truncated, not rounded: 30.6 x 4 = 122.4 gives 122, and 20.2 x 4 = 80.8 gives 80
    // rather than 81. By the same rule 0.1 x 4 = 0.4 becomes 0, which yields no image.
    EXPECT_EQ(QBMacClipBoard::previewFromPdf(makeRawPdf("0 0 30.6 20.2")).size(), QSize(122, 80));
    EXPECT_TRUE(QBMacClipBoard::previewFromPdf(makeRawPdf("0 0 0 20")).isNull()) << "a box without width";
    EXPECT_TRUE(QBMacClipBoard::previewFromPdf(makeRawPdf("0 0 0.1 0.1")).isNull()) << "less than a pixel";
}

TEST_F(PasteboardThreadTest, ZeroWidthPageBoxEndsTheTriesWithoutPreview)
{
    PasteboardContents contents = contentsOf(QStringLiteral("XML2"), "<fmxmlsnippet type=\"FMObjectList\"><Layout/></fmxmlsnippet>");
    contents.addData(QStringLiteral("PDF "), makeRawPdf("0 0 0 20"));
    board().provide(contents);
    board().typesAsked.clear();
    const QBClipBoardObjectPtr s = read(true);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->ClipboardPreview.isNull());
    // A PDF that is present but gives no image counts as an answer, so the thread does not wait
    // for a better one: one question and one fetch.
    EXPECT_EQ(board().typesAsked.count(QStringLiteral("PDF ")), 2) << "one try";
}

TEST_F(PasteboardThreadTest, PreviewOfAHugePageIsScaledToFit)
{
    const QImage preview = QBMacClipBoard::previewFromPdf(makePdf(QSizeF(4000, 1000)));
    // At four times its size the page would be 16000 by 4000. The longer side is brought down to
    // kMaxPreviewSide and the 4 to 1 shape is kept, hence the quarter for the height.
    EXPECT_EQ(preview.size(), QSize(QBMacClipBoard::kMaxPreviewSide, QBMacClipBoard::kMaxPreviewSide / 4));
    EXPECT_TRUE(QBMacClipBoard::previewFromPdf(QByteArray()).isNull());
}
