// The history recorder on the in-memory pasteboard and a real history file: what a FileMaker
// copy becomes, what is skipped, the recording switch, the save outcomes and the last clip.
#include "RecorderFixture.h"
#include "clipboard/GetSetController.h"
#include "clips/ClipStoreInterface.h"
#include "toolkit/DatabaseSyncs.h"
#include "clips/QBClipExtends.h"
#include "clips/QBFileClip.h"
#include "clips/QBSnippetsClip.h"
#include "stores/ClipStoreRegistration.h"
#include "stores/QBSnippets.h"
#include "app/errorLog.h"
#include "common/HostileXml.h"

#include <QFileInfo>
#include <QStringEncoder>

using namespace cliptest;

namespace {

class HistoryControllerTest : public RecorderFixture {};

// A store whose saves all fail.
class FailingStore : public ClipStoreInterface {
public:
    qint64 saveHistoryClip(const QBHistoryClip &, bool) override { return 0; }
    qint64 saveSnippetsClip(const QBSnippetsClip &, bool) override { return 0; }
};

// A custom function clip: its analysis gives a plain-text line.
const QByteArray kTwiceFunction = "<fmxmlsnippet type=\"FMObjectList\"><CustomFunction id=\"1\" functionArity=\"1\" "
                                  "visible=\"True\" parameters=\"x\" name=\"Twice\"><Calculation>x * 2</Calculation>"
                                  "</CustomFunction></fmxmlsnippet>";

// The text an analysis of the content gives.
QString analysedText(const QByteArray &content)
{
    auto reference = std::make_shared<QBClip>();
    if (!reference->setClipboard(QString::fromUtf8(content), false))
        return {};
    reference->updateClipObjects();
    x11test::spinUntil([&] { return reference->isFinished; }, 5000);
    return reference->clipInfo;
}

// The XML a clip made of the content gives back.
QByteArray clipXmlOf(const QByteArray &content)
{
    QBClip reference;
    return reference.setClipboard(QString::fromUtf8(content), false) ? reference.clipBoardAsClipBoardUtf8() : QByteArray();
}

// The plain text of a snippet's row in the snippet library.
QString snippetText(qint64 snippetId)
{
    toolkit::Database db;
    if (!db.open(QDir::homePath() + QStringLiteral("/.local/share/Orvenna/Quillbox 6/snippetsDB"), true))
        return QString();
    toolkit::Statement st = db.prepare("select clipboardAsText from snippets where _K1_ID = ?");
    st.bindAll({snippetId});
    return st.next() ? st.text(0) : QString();
}

struct FailingStoreGuard {
    std::shared_ptr<ClipStoreInterface> previous = ClipStoreInterface::install(std::make_shared<FailingStore>());
    ~FailingStoreGuard() { ClipStoreInterface::install(previous); }
};

} // namespace

TEST_F(HistoryControllerTest, AFileMakerCopyBecomesAHistoryRowWithSourceUserAndTime)
{
    startRecorder();
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    copy(QStringLiteral("XMFD"), kFieldsXml);

    const QList<HistoryRow> rows = historyRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).cls, QStringLiteral("XMFD"));
    EXPECT_EQ(rows.at(0).author, loginName());
    EXPECT_EQ(rows.at(0).window, QStringLiteral("Invoices"));
    EXPECT_TRUE(rows.at(0).unread);
    EXPECT_TRUE(rows.at(0).data.contains(QStringLiteral("name=\"Name\"")));
    const QDateTime stamped = QDateTime::fromString(rows.at(0).timestamp, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_GE(stamped, before);
    EXPECT_LE(stamped, QDateTime::currentDateTime().addSecs(1));

    EXPECT_TRUE(HistoryController::getSavedStatus());
    EXPECT_EQ(savedReports, (QList<std::pair<bool, QString>>{{true, QStringLiteral("XMFD")}}));
    EXPECT_EQ(announced, QStringList{"XMFD"});
    const auto last = std::dynamic_pointer_cast<QBHistoryClip>(HistoryController::lastRecordedClip());
    ASSERT_TRUE(last);
    EXPECT_EQ(last->id, rows.at(0).id) << "loaded afresh from the store by its row id";
    EXPECT_NE(last.get(), HistoryController::lastRecordedClip().get());
    EXPECT_EQ(HistoryController::clip()->clipClass(), QStringLiteral("XMFD"));
    EXPECT_TRUE(banners->centre->shown.isEmpty()) << "no banner unless asked for";
}

TEST_F(HistoryControllerTest, ARecordedClipGetsItsPlainTextWhenItsAnalysisEnds)
{
    const QByteArray functions = kTwiceFunction;
    int textReports = 0;
    HistoryController::clipTextSavedHandler = [&] { ++textReports; };
    startRecorder();
    // Without the timer's early word of a waiting copy, the analysis begins at the save, as for
    // a copy handed over before it could begin: the text follows the row.
    HistoryController::pollTimer()->snapshotWaitingHandler = nullptr;
    copy(QStringLiteral("XMFN"), functions);
    const QList<HistoryRow> rows = historyRows();
    ASSERT_EQ(rows.size(), 1);
    const qint64 id = rows.at(0).id;
    ASSERT_TRUE(x11test::spinUntil([id] { return !storedText(id).isEmpty(); }, 5000));

    // The text an analysis of the same clip gives; a clip loaded from the row carries it.
    auto reference = std::make_shared<QBClip>();
    ASSERT_TRUE(reference->setClipboard(QString::fromUtf8(functions), false));
    reference->updateClipObjects();
    ASSERT_TRUE(x11test::spinUntil([&] { return reference->isFinished; }, 5000));
    ASSERT_FALSE(reference->clipInfo.isEmpty());
    EXPECT_EQ(storedText(id), reference->clipInfo);
    EXPECT_EQ(QBHistory::getClipAsHistoryClip(id)->clipInfo, reference->clipInfo);
    EXPECT_EQ(textReports, 1) << "the lists hear of it once";

    // Fields have no plain-text lines: nothing to store, nothing to report.
    copy(QStringLiteral("XMFD"), kFieldsXml);
    x11test::spinUntil([] { return false; }, 200);
    ASSERT_EQ(historyRows().size(), 2);
    EXPECT_TRUE(storedText(historyRows().at(1).id).isEmpty());
    EXPECT_EQ(textReports, 1);

    // A copy that is not saved (recording off) is not analysed for the history.
    Prefs::SetPref(QStringLiteral("recordClipHistory"), false);
    copy(QStringLiteral("XMFN"), QByteArray(functions).replace("Twice", "Thrice"));
    x11test::spinUntil([] { return false; }, 200);
    EXPECT_EQ(historyRows().size(), 2);
    EXPECT_EQ(textReports, 1);
}

// A copy waits a tick between its read and its hand-over; its clip is made and analysed
// meanwhile, so the row is written once, with its text, and nothing is stored into it later.
TEST_F(HistoryControllerTest, AnAnalysisThatEndsBeforeTheHandOverPutsItsTextInTheNewRow)
{
    const QByteArray functions = kTwiceFunction;
    int textReports = 0;
    HistoryController::clipTextSavedHandler = [&] { ++textReports; };
    startRecorder();
    // The snapshot the timer keeps for the tick, seen as the recorder is told of it.
    std::weak_ptr<QBClipBoardObject> waiting;
    QBClipBoardTimer *timer = HistoryController::pollTimer();
    timer->snapshotWaitingHandler = [&waiting, told = timer->snapshotWaitingHandler](const QBClipBoardObjectPtr &s) {
        waiting = s;
        told(s);
    };
    const qint64 textsBefore = QBHistory::clipTextsSaved();
    board().provide(contentsOf(QStringLiteral("XMFN"), functions));
    tick();
    ASSERT_TRUE(x11test::spinUntil([] { return HistoryController::waitingClipAnalysed(); }, 5000));
    EXPECT_TRUE(historyRows().isEmpty()) << "recorded at the tick, not before it";
    EXPECT_TRUE(announced.isEmpty());
    // Its clip holds the content now: the timer keeps the snapshot for the tick without its bytes
    // (for a 10 MB script they stayed beside the clip's tree all through the analysis).
    const QBClipBoardObjectPtr kept = waiting.lock();
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->ClipboardContent.isEmpty());
    EXPECT_EQ(kept->ClipboardFlavour, QStringLiteral("XMFN"));
    EXPECT_EQ(kept->WindowName, QStringLiteral("Invoices")) << "what the tick reads of it stays";
    tick();
    EXPECT_EQ(HistoryController::clip()->clipBoardAsClipBoardUtf8(), clipXmlOf(functions));

    const QList<HistoryRow> rows = historyRows();
    ASSERT_EQ(rows.size(), 1);
    const QString text = analysedText(functions);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(storedText(rows.at(0).id), text) << "the insert carried it";
    x11test::spinUntil([] { return false; }, 200);
    EXPECT_EQ(QBHistory::clipTextsSaved(), textsBefore) << "no second write of the row";
    EXPECT_EQ(textReports, 0);
    EXPECT_EQ(savedReports, (QList<std::pair<bool, QString>>{{true, QStringLiteral("XMFN")}}));
    EXPECT_EQ(announced, QStringList{"XMFN"});

    // Copies in a row: each tick hands over the clip made of the copy it read before.
    board().provide(contentsOf(QStringLiteral("XMFN"), QByteArray(functions).replace("Twice", "Thrice")));
    tick();
    board().provide(contentsOf(QStringLiteral("XMFD"), kFieldsXml));
    tick();
    tick();
    ASSERT_EQ(historyRows().size(), 3) << "each read is handed over at the tick after it";
    EXPECT_TRUE(historyRows().at(1).data.contains(QStringLiteral("Thrice")));
    EXPECT_EQ(historyRows().at(2).cls, QStringLiteral("XMFD"));

    // Content of the program itself is neither made into a clip nor recorded.
    PasteboardContents marked = contentsOf(QStringLiteral("XMFN"), QByteArray(functions).replace("Twice", "Once"));
    marked.addData(QStringLiteral("RVQB"), "1");
    board().provide(marked);
    tick();
    x11test::spinUntil([] { return false; }, 100);
    EXPECT_FALSE(HistoryController::waitingClipAnalysed());
    tick();
    EXPECT_EQ(historyRows().size(), 3);
}

TEST_F(HistoryControllerTest, RecordingEveryKindOfCopyOnce)
{
    startRecorder();
    copy(QStringLiteral("XMSS"), kScriptStepsXml);
    copy(QStringLiteral("XMSS"), kScriptStepsXml); // the same bytes again
    copy(QStringLiteral("XMFN"), "<fmxmlsnippet type=\"FMObjectList\"><CustomFunction id=\"1\" functionArity=\"0\" "
                                 "visible=\"True\" parameters=\"\" name=\"One\"><Calculation>1</Calculation></CustomFunction></fmxmlsnippet>");
    copy(QStringLiteral("XMSS"), kScriptStepsXml); // after another copy it counts again
    QStringList classes;
    for (const HistoryRow &row : historyRows())
        classes.append(row.cls);
    EXPECT_EQ(classes, (QStringList{"XMSS", "XMFN", "XMSS"}));
}

TEST_F(HistoryControllerTest, ContentOfQuillboxItselfChangesNothing)
{
    startRecorder();
    copy(QStringLiteral("XMFD"), kFieldsXml);
    const std::shared_ptr<QBClip> last = HistoryController::clip();
    PasteboardContents ours = contentsOf(QStringLiteral("XMSS"), kScriptStepsXml);
    ours.addData(QStringLiteral("RVQB"), "12345");
    board().provide(ours);
    settle();
    EXPECT_EQ(historyRows().size(), 1);
    EXPECT_EQ(HistoryController::clip(), last);
    EXPECT_EQ(announced, QStringList{"XMFD"});
    EXPECT_EQ(savedReports.size(), 1);
}

TEST_F(HistoryControllerTest, TextThatIsNoClipIsDropped)
{
    startRecorder();
    copy(QStringLiteral("XMFD"), kFieldsXml);
    PasteboardContents text;
    text.setText(QStringLiteral("just a sentence"));
    board().provide(text);
    settle();
    EXPECT_FALSE(HistoryController::getSavedStatus());
    EXPECT_EQ(historyRows().size(), 1);
    EXPECT_EQ(announced, QStringList{"XMFD"});

    // FileMaker XML that arrives only as UTF-16 text is recorded by the type of its XML.
    PasteboardContents menus;
    menus.setText(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-16\"?><FMObjectTransfer><CustomMenuCatalog>"
                                 "<CustomMenu id=\"1\" name=\"Edit\"/></CustomMenuCatalog></FMObjectTransfer>"));
    board().provide(menus);
    settle();
    ASSERT_EQ(historyRows().size(), 2);
    EXPECT_EQ(historyRows().at(1).cls, QStringLiteral("XMME"));
}

TEST_F(HistoryControllerTest, HostileCopiesAreRefusedWithALogLineAndTheHistoryKept)
{
    errorLog::SetLogFile(QStringLiteral("Quillbox 6"));
    startRecorder();
    copy(QStringLiteral("XMFD"), kFieldsXml);
    int expectedRows = 1;
    for (const qbtest::HostileXml &hostile : qbtest::hostileXmlTable()) {
        SCOPED_TRACE(hostile.name);
        QFile::remove(errorLog::logFile());
        copy(QStringLiteral("XMSS"), hostile.xml.toUtf8());
        if (hostile.taken)
            ++expectedRows;
        const QList<HistoryRow> rows = historyRows();
        ASSERT_EQ(rows.size(), expectedRows);
        EXPECT_EQ(rows.first().cls, QStringLiteral("XMFD")) << "the earlier clip is kept";
        EXPECT_EQ(HistoryController::getSavedStatus(), hostile.taken);
        QFile log(errorLog::logFile());
        const QString logged = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
        EXPECT_EQ(logged.contains(QStringLiteral("Not a FileMaker clip")), hostile.entityRefusal) << logged.toStdString();
    }
    errorLog::ForgetLogFile();
}

// A copy that makes no clip says why in the log, once a copy however often the pasteboard is
// polled, and for a copy of a FileMaker type the user is told too; plain text is no copy to
// speak of unless it begins as XML that cannot be read.
TEST_F(HistoryControllerTest, ACopyThatIsNotRecordedSaysWhyOnceInTheLog)
{
    errorLog::SetLogFile(QStringLiteral("Quillbox 6"));
    startRecorder();
    const auto logged = [] {
        QFile log(errorLog::logFile());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    };
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    const QByteArray utf16Steps = QByteArray("\xff\xfe") + QByteArray(utf16.encode(QString::fromUtf8(kScriptStepsXml)));
    struct Case {
        const char *name;
        QString type;
        QByteArray bytes;
        const char *line; // what the log says; null: nothing
        bool told;        // a notification
    };
    const QList<Case> cases = {
        {"script steps in UTF-16", QStringLiteral("XMSS"), utf16Steps,
         "A copy of XMSS was not recorded: Its text is UTF-16. Clips are read as UTF-8, the encoding FileMaker writes "
         "them in.",
         true},
        {"fields that do not parse", QStringLiteral("XMFD"), "<fmxmlsnippet>\n<Field>]]></Field></fmxmlsnippet>",
         "A copy of XMFD was not recorded: The XML cannot be read at line 2: Sequence ']]>' not allowed in content", true},
        {"XML of no known kind", QStringLiteral("XMSS"), "<notes/>",
         "A copy of XMSS was not recorded: Its XML is no FileMaker clip of a kind Quillbox knows.", true},
        {"plain text", QStringLiteral("utxt"), QByteArray("a\0b\0", 4), nullptr, false},
        {"plain text of no known kind", QStringLiteral("utxt"), QByteArray("<\0b\0/\0>\0", 8), nullptr, false},
        {"plain text that begins as XML", QStringLiteral("utxt"), QByteArray("<\0b\0>\0", 6),
         "A copy of utxt was not recorded: The XML cannot be read at line 1: Premature end of data in tag b line 1",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(errorLog::logFile());
        banners->centre->delivered.clear();
        copy(c.type, c.bytes);
        // More ticks: the pasteboard is polled again and again while it holds the copy.
        settle();
        settle();
        EXPECT_TRUE(historyRows().isEmpty());
        const QString log = logged();
        if (c.line) {
            EXPECT_EQ(log.count(QStringLiteral(" was not recorded: ")), 1) << log.toStdString();
            EXPECT_TRUE(log.contains(QString::fromUtf8(c.line))) << log.toStdString();
        } else {
            EXPECT_FALSE(log.contains(QStringLiteral("not recorded"))) << log.toStdString();
        }
        EXPECT_EQ(banners->centre->delivered.size(), c.told ? 1 : 0);
    }
    errorLog::ForgetLogFile();
}

TEST_F(HistoryControllerTest, WithRecordingOffTheCopyIsKeptAndAnnouncedButNotSaved)
{
    Prefs::SetPref(QStringLiteral("recordClipHistory"), false);
    Prefs::SetPref(QStringLiteral("GrowlRecordSuccessNotification"), true);
    startRecorder();
    copy(QStringLiteral("XMSS"), kScriptStepsXml);
    EXPECT_TRUE(historyRows().isEmpty());
    EXPECT_TRUE(savedReports.isEmpty());
    EXPECT_TRUE(banners->centre->delivered.isEmpty());
    EXPECT_EQ(announced, QStringList{"XMSS"});
    const std::shared_ptr<QBClip> last = HistoryController::lastRecordedClip();
    ASSERT_TRUE(std::dynamic_pointer_cast<QBGetClip>(last));
    EXPECT_EQ(last->clipClass(), QStringLiteral("XMSS"));
    EXPECT_EQ(last->sourceWindowName, QStringLiteral("Invoices"));
    EXPECT_EQ(HistoryController::lastRecordedClip(), last) << "the same copy, not reloaded";
}

TEST_F(HistoryControllerTest, SaveOutcomesReachBannersOnlyWhenAskedFor)
{
    Prefs::SetPref(QStringLiteral("GrowlRecordSuccessNotification"), true);
    Prefs::SetPref(QStringLiteral("GrowlRecordFailNotification"), true);
    startRecorder();
    copy(QStringLiteral("XMFD"), kFieldsXml);
    ASSERT_EQ(banners->centre->shown.size(), 1);
    EXPECT_EQ(banners->centre->shown.at(0).informativeText, QStringLiteral("Clip recorded"));
    EXPECT_TRUE(banners->centre->shown.at(0).title.isEmpty());

    FailingStoreGuard failing;
    copy(QStringLiteral("XMSS"), kScriptStepsXml);
    EXPECT_FALSE(HistoryController::getSavedStatus());
    ASSERT_EQ(banners->centre->shown.size(), 2);
    EXPECT_EQ(banners->centre->shown.at(1).informativeText, QStringLiteral("Clip could not be recorded"));
    EXPECT_EQ(savedReports.last(), std::make_pair(false, QStringLiteral("XMSS")));
    EXPECT_TRUE(std::dynamic_pointer_cast<QBGetClip>(HistoryController::lastRecordedClip()));
    EXPECT_EQ(announced, (QStringList{"XMFD", "XMSS"}));

    // Without a clip-saved handler a failure shows no banner at all.
    HistoryController::clipSavedHandler = nullptr;
    copy(QStringLiteral("XMFD"), kFieldsXml + " ");
    EXPECT_EQ(banners->centre->shown.size(), 2);
    EXPECT_EQ(announced.size(), 3);
}

// The copy's row is reported (and so shown) while only the program has it; the disk has it once
// the tick that handed it over ends.
TEST_F(HistoryControllerTest, ACopysRowIsReportedBeforeItsCommitAndCommittedWithinTheSameTick)
{
    startRecorder();
    qint64 newestWhenReported = -1;
    qsizetype rowsOnDiskWhenReported = -1;
    HistoryController::clipSavedHandler = [&](bool saved, const QString &flavour) {
        savedReports.append({saved, flavour});
        newestWhenReported = QBHistory::newestClipId();
        rowsOnDiskWhenReported = historyRows().size();
    };
    copy(QStringLiteral("XMFD"), kFieldsXml);
    EXPECT_EQ(savedReports, (QList<std::pair<bool, QString>>{{true, QStringLiteral("XMFD")}}));
    EXPECT_EQ(newestWhenReported, 1);
    EXPECT_EQ(rowsOnDiskWhenReported, 0);
    ASSERT_EQ(historyRows().size(), 1);
    EXPECT_EQ(historyRows().at(0).id, 1);
    EXPECT_TRUE(HistoryController::getSavedStatus());
}

// The disk is full when the row shown is committed: the row is undone, the user is told which
// clip is not in the history (whatever the notification preferences), the clip stays the last
// clip as an unsaved copy, and the next copy is recorded once the disk has room again.
TEST_F(HistoryControllerTest, ACommitThatFailsTakesTheReportedRowOutAndSaysWhatIsNotInTheHistory)
{
    ClipStoreRegistration::install(); // the earlier rows are saved before the recorder runs
    for (int n = 1; n <= 3; ++n) {
        auto stored = std::make_shared<QBHistoryClip>();
        ASSERT_TRUE(stored->setClipboard(qbtest::largeFieldXml(n), false));
        ASSERT_TRUE(stored->saveClip(true));
    }
    startRecorder();
    ASSERT_TRUE(toolkit::DatabaseSyncs::waitUntilSynced(30000)); // the rows copied into the file first
    const qint64 size = QFileInfo(historyPath()).size();
    qint64 newestWhenReported = -1;
    HistoryController::clipSavedHandler = [&](bool saved, const QString &flavour) {
        savedReports.append({saved, flavour});
        newestWhenReported = QBHistory::newestClipId();
    };
    {
        qbtest::FileSizeLimit full(size);
        ASSERT_TRUE(full.active());
        copy(QStringLiteral("XMFD"), qbtest::largeFieldXml(4).toUtf8());
    }
    EXPECT_EQ(savedReports, (QList<std::pair<bool, QString>>{{true, QStringLiteral("XMFD")},
                                                              {false, QStringLiteral("XMFD")}}));
    EXPECT_EQ(newestWhenReported, 3) << "the second report comes after the row was undone";
    EXPECT_EQ(historyRows().size(), 3);
    EXPECT_EQ(QBHistory::newestClipId(), 3);
    EXPECT_FALSE(HistoryController::getSavedStatus());
    ASSERT_EQ(banners->centre->shown.size(), 1);
    EXPECT_EQ(banners->centre->shown.at(0).informativeText, QStringLiteral("Clip could not be recorded"));
    EXPECT_TRUE(banners->centre->shown.at(0).subtitle.startsWith(QStringLiteral("Fields is not in the history: ")))
        << banners->centre->shown.at(0).subtitle.toStdString();
    const auto kept = std::dynamic_pointer_cast<QBGetClip>(HistoryController::lastRecordedClip());
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->clipBoardAsClipBoardString().contains(QStringLiteral("Large 4")));
    const auto last = std::dynamic_pointer_cast<QBHistoryClip>(HistoryController::clip());
    ASSERT_TRUE(last);
    EXPECT_EQ(last->id, 0) << "no row id that the next row takes again";
    EXPECT_EQ(announced, QStringList{"XMFD"});

    copy(QStringLiteral("XMFD"), qbtest::largeFieldXml(5).toUtf8());
    EXPECT_EQ(savedReports.last(), std::make_pair(true, QStringLiteral("XMFD")));
    const QList<HistoryRow> rows = historyRows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_TRUE(rows.last().data.contains(QStringLiteral("Large 5")));
    EXPECT_TRUE(HistoryController::getSavedStatus());
    EXPECT_EQ(banners->centre->shown.size(), 1);
}

TEST_F(HistoryControllerTest, AfterARestartTheClipStillOnThePasteboardIsNotRecordedAgain)
{
    startRecorder();
    copy(QStringLiteral("XMSS"), kScriptStepsXml);
    copy(QStringLiteral("XMFD"), kFieldsXml);
    ASSERT_EQ(historyRows().size(), 2);
    const qint64 newest = historyRows().last().id;

    // Quit and start: the newest clip is still on the pasteboard and read at the first tick.
    const auto restart = [this] {
        HistoryController::shutdown();
        ClipTools::islastChangedByHistory = false; // a new process remembers nothing
        ClipTools::lastClipboardChangeCount = 0;
        startRecorder();
    };
    restart();
    EXPECT_EQ(historyRows().size(), 2) << "no second row of the same clip";
    const auto last = std::dynamic_pointer_cast<QBHistoryClip>(HistoryController::lastRecordedClip());
    ASSERT_TRUE(last);
    EXPECT_EQ(last->id, newest) << "Get finds that row";

    // Copied again later, after something else, it is recorded as any copy is.
    copy(QStringLiteral("XMSS"), kScriptStepsXml);
    copy(QStringLiteral("XMFD"), kFieldsXml);
    EXPECT_EQ(historyRows().size(), 4);

    // An older row on the pasteboard at the start is a new copy.
    board().provide(contentsOf(QStringLiteral("XMSS"), kScriptStepsXml));
    restart();
    EXPECT_EQ(historyRows().size(), 5);
}

// The newest row edited in place (a function renamed in the Clip view and saved) while the
// pasteboard still holds the function as copied: after a restart that copy is no new one, however
// often the row was edited; a new copy of anything is recorded as ever.
TEST_F(HistoryControllerTest, AfterARestartTheClipStillOnThePasteboardIsNotRecordedAgainWhenItsRowWasEdited)
{
    const QByteArray copied = kTwiceFunction;
    const auto restart = [this] {
        HistoryController::shutdown();
        ClipTools::islastChangedByHistory = false; // a new process remembers nothing
        ClipTools::lastClipboardChangeCount = 0;
        startRecorder();
    };
    const auto renameNewest = [](const char *name) {
        const QBHistoryClipPtr row = QBHistory::getClipAsHistoryClip(QBHistory::newestClipId());
        ASSERT_TRUE(row->setClipboard(QString::fromUtf8(QByteArray(kTwiceFunction).replace("Twice", name)), true));
        ASSERT_TRUE(row->saveClip(true));
    };
    startRecorder();
    copy(QStringLiteral("XMSS"), kScriptStepsXml);
    copy(QStringLiteral("XMFN"), copied);
    ASSERT_EQ(historyRows().size(), 2);
    const qint64 newest = historyRows().last().id;
    renameNewest("Renamed");
    ASSERT_TRUE(historyRows().last().data.contains(QStringLiteral("Renamed")));

    restart();
    EXPECT_EQ(historyRows().size(), 2) << "no second row of the function as copied";
    const auto last = std::dynamic_pointer_cast<QBHistoryClip>(HistoryController::lastRecordedClip());
    ASSERT_TRUE(last);
    EXPECT_EQ(last->id, newest) << "Get finds the renamed row";
    EXPECT_TRUE(last->clipBoardAsClipBoardString().contains(QStringLiteral("Renamed")));

    // Renamed again, and started again: still the copy from before.
    renameNewest("RenamedAgain");
    restart();
    EXPECT_EQ(historyRows().size(), 2);

    // A new copy after that is recorded, the function as copied included.
    copy(QStringLiteral("XMSS"), kScriptStepsXml);
    copy(QStringLiteral("XMFN"), copied);
    EXPECT_EQ(historyRows().size(), 4);
}

TEST_F(HistoryControllerTest, LayoutPreviewIsKeptWithTheClip)
{
    startRecorder();
    PasteboardContents layout = contentsOf(QStringLiteral("XMLO"),
                                           "<fmxmlsnippet type=\"LayoutObjectList\"><Layout enclosingRectTop=\"0\"/></fmxmlsnippet>");
    layout.addData(QStringLiteral("PDF "), makePdf(QSizeF(25, 10)));
    board().provide(layout);
    settle();
    ASSERT_EQ(historyRows().size(), 1);
    EXPECT_EQ(historyRows().at(0).cls, QStringLiteral("XMLO"));
    EXPECT_FALSE(historyRows().at(0).preview.isEmpty());
    EXPECT_EQ(HistoryController::clip()->clipPreview.size(), QSize(100, 40));
}

// The source view's save: the edited XML is installed as changed content and its analysis is
// started, and the save follows at once (a save at Quit before that analysis had a turn). The
// row's plain text, which the lists show and the tooltip holds, is that of the saved XML, in the
// history and in the snippet library alike; a rename afterwards keeps it.
TEST_F(HistoryControllerTest, ASavedEditStoresThePlainTextOfTheSavedXml)
{
    const QString before = QString::fromUtf8(QByteArray(kTwiceFunction).replace("Twice", "DoSomethingSpecial"));
    QString edited = before;
    edited.replace(QStringLiteral("Special"), QStringLiteral("SpecQUITial"));
    const QString oldText = analysedText(before.toUtf8());
    const QString newText = analysedText(edited.toUtf8());
    ASSERT_TRUE(oldText.contains(QStringLiteral("DoSomethingSpecial"))) << oldText.toStdString();
    ASSERT_TRUE(newText.contains(QStringLiteral("SpecQUITial"))) << newText.toStdString();

    startRecorder();
    copy(QStringLiteral("XMFN"), before.toUtf8());
    ASSERT_EQ(historyRows().size(), 1);
    const qint64 id = historyRows().at(0).id;
    ASSERT_TRUE(x11test::spinUntil([&] { return storedText(id) == oldText; }, 5000));
    const QString preview = historyRows().at(0).preview;

    const auto editAndSave = [&](const std::shared_ptr<QBClip> &clip, const QString &xml, bool analysisStarted) {
        ASSERT_TRUE(clip->setClipboard(xml, true)); // as the source view writes its text
        if (analysisStarted)
            clip->updateClipObjects(); // the pane's analysis of it, not yet run
        ASSERT_TRUE(clip->updateClip(true));
        ASSERT_TRUE(clip->saveClip(true));
        EXPECT_EQ(clip->clipInfo, analysedText(xml.toUtf8()));
    };

    const QBHistoryClipPtr history = QBHistory::getClipAsHistoryClip(id);
    // Text written by the view without an analysis of its own (it left for another view) is
    // analysed by the save as well.
    QString other = before;
    other.replace(QStringLiteral("Special"), QStringLiteral("SpecSAVEial"));
    editAndSave(history, other, false);
    EXPECT_EQ(storedText(id), analysedText(other.toUtf8()));
    editAndSave(history, edited, true);
    EXPECT_EQ(storedText(id), newText);
    EXPECT_EQ(historyRows().at(0).preview, preview) << "the picture stays as it was recorded";
    EXPECT_TRUE(historyRows().at(0).data.contains(QStringLiteral("SpecQUITial")));
    history->setName(QStringLiteral("Renamed"));
    EXPECT_EQ(storedText(id), newText);
    const QList<UIListBoxSourcePtr> rows = QBHistory::getClips(nullptr);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0)->extendedInfo->value(QStringLiteral("info")).toString(), newText);
    EXPECT_EQ(QBHistory::getClipAsHistoryClip(id)->clipInfo, newText);

    // The same clip kept as a snippet, edited and saved there.
    const QBSnippetsClip *kind = nullptr;
    const QBSnippetsClipPtr snippet = QBClipExtends::Copy(QBHistory::getClipAsHistoryClip(id).get(), kind);
    ASSERT_TRUE(snippet->setClipboard(before, false));
    snippet->clipInfo = oldText;
    ASSERT_TRUE(snippet->saveClip(true));
    ASSERT_NE(snippet->id, 0);
    ASSERT_EQ(snippetText(snippet->id), oldText);
    const QBSnippetsClipPtr loaded = QBSnippets::getClipAsSnippetsClip(snippet->id);
    editAndSave(loaded, edited, true);
    EXPECT_EQ(snippetText(snippet->id), newText);
    loaded->setName(QStringLiteral("Renamed"));
    EXPECT_EQ(snippetText(snippet->id), newText);
}

// Replace All writes new XML into the shown clip and starts no analysis; whatever then writes
// the clip's plain text (the lists' info line, the file's clipboardAsText, the pasteboard's
// text) writes that of the new XML, on every road: a save of its row, a Save As or a script's
// save (a file copy of the clip), the clip dropped on the history or on a snippet folder (a new
// row of a copy), and Set. A copy of a clip whose text stands keeps that text unmade.
TEST_F(HistoryControllerTest, AfterReplaceAllEveryRoadWritesThePlainTextOfTheNewXml)
{
    const QByteArray before = QByteArray(kTwiceFunction).replace("Twice", "fmIDEtwice");
    const QByteArray replaced = QByteArray(kTwiceFunction).replace("Twice", "fmQQtwice");
    const QString oldText = analysedText(before);
    const QString newText = analysedText(replaced);
    ASSERT_TRUE(oldText.contains(QStringLiteral("fmIDE"))) << oldText.toStdString();
    ASSERT_TRUE(newText.contains(QStringLiteral("fmQQ"))) << newText.toStdString();
    startRecorder();
    copy(QStringLiteral("XMFN"), before);
    ASSERT_EQ(historyRows().size(), 1);
    const qint64 id = historyRows().at(0).id;
    ASSERT_TRUE(x11test::spinUntil([&] { return storedText(id) == oldText; }, 5000));
    const QString clipsFolder = QDir::homePath() + QStringLiteral("/Clips");
    ASSERT_TRUE(QDir().mkpath(clipsFolder));

    GetSetController controller;
    // Each road writes the clip and answers the plain text it wrote.
    const struct Road {
        const char *name;
        std::function<QString(const QBHistoryClipPtr &)> write;
    } roads[] = {
        {"its history row saved", [&](const QBHistoryClipPtr &clip) {
             EXPECT_TRUE(clip->saveClip(true));
             return storedText(id);
         }},
        {"Save As, or a script's save: a file copy", [&](const QBHistoryClipPtr &clip) {
             const std::shared_ptr<QBFileClip> file = QBClipExtends::Copy(clip, static_cast<const QBFileClip *>(nullptr));
             file->theFile = toolkit::FolderItem(clipsFolder + QStringLiteral("/Copy.xmfn"));
             EXPECT_TRUE(file->saveClip(true));
             return QBFileClip(file->theFile).clipInfo;
         }},
        {"dropped on the history: a new row", [&](const QBHistoryClipPtr &clip) {
             const QBHistoryClipPtr row = QBClipExtends::Copy(clip, static_cast<const QBHistoryClip *>(nullptr));
             row->id = 0;
             EXPECT_TRUE(row->saveClip(true));
             return storedText(row->id);
         }},
        {"dropped on a snippet folder: a new snippet", [&](const QBHistoryClipPtr &clip) {
             const QBSnippetsClipPtr snippet = QBClipExtends::Copy(clip, static_cast<const QBSnippetsClip *>(nullptr));
             EXPECT_TRUE(snippet->saveClip(true));
             return snippetText(snippet->id);
         }},
        {"Set", [&](const QBHistoryClipPtr &clip) {
             controller.set(clip);
             if (const QBClipBoardPtr &thread = controller.writeThread()) {
                 EXPECT_TRUE(runToEnd(*thread));
             }
             return board().plainText().value_or(QString());
         }},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        const QBHistoryClipPtr clip = QBHistory::getClipAsHistoryClip(id);
        ASSERT_TRUE(clip);
        clip->setClipboard(QString::fromUtf8(before), true); // the row as it was, for each road
        clip->finishAnalysis();                                // as the viewer analysed it
        ASSERT_EQ(clip->clipInfo, oldText);
        EXPECT_EQ(road.write(clip), oldText) << "a text that stands is written as it is";
        ASSERT_TRUE(clip->setClipboard(QString::fromUtf8(replaced), true)); // Replace All's write-back
        EXPECT_TRUE(clip->summaryIsBehind());
        EXPECT_EQ(road.write(clip), newText);
    }
}

TEST_F(HistoryControllerTest, SwitchesAndTheirTimer)
{
    EXPECT_EQ(HistoryController::clip(), nullptr);
    EXPECT_EQ(HistoryController::lastRecordedClip(), nullptr);
    HistoryController::stop();
    EXPECT_EQ(HistoryController::pollTimer(), nullptr) << "stop before run makes no timer";

    HistoryController::run();
    QBClipBoardTimer *timer = HistoryController::pollTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->Enabled());
    EXPECT_EQ(timer->period(), 1000);
    HistoryController::pause();
    EXPECT_FALSE(timer->Enabled());
    HistoryController::resume();
    HistoryController::resume();
    EXPECT_TRUE(timer->Enabled());
    HistoryController::stop();
    EXPECT_FALSE(timer->Enabled());
    HistoryController::run();
    EXPECT_EQ(HistoryController::pollTimer(), timer) << "made once";
    EXPECT_TRUE(timer->Enabled());

    int toggled = 0;
    HistoryController::toggleHistoryDoneHandler = [&toggled] { ++toggled; };
    EXPECT_EQ(HistoryController::state(), 1);
    HistoryController::toggleHistory();
    EXPECT_EQ(HistoryController::state(), 0);
    EXPECT_FALSE(Prefs::GetPref(QStringLiteral("recordClipHistory")).toBool());
    HistoryController::toggleHistory();
    EXPECT_EQ(HistoryController::state(), 1);
    EXPECT_EQ(toggled, 2);
    EXPECT_TRUE(timer->Enabled()) << "the switch does not touch the timer";
}

TEST_F(HistoryControllerTest, RunMakesTheMainWindowExist)
{
    AppServices services;
    int made = 0;
    services.mainWindow = [&made]() -> QWidget * {
        ++made;
        return nullptr;
    };
    QBApplication app(services);
    app.registerApplication();
    HistoryController::run();
    EXPECT_EQ(made, 1);
}

TEST_F(HistoryControllerTest, ALastClipFromOutsideIsCopiedAndAnnounced)
{
    auto given = std::make_shared<QBHistoryClip>();
    ASSERT_TRUE(given->setClipboard(QString::fromUtf8(kScriptStepsXml), false));
    given->comment = QStringLiteral("before");
    HistoryController::setLastHistoryClip(given);

    const auto kept = std::dynamic_pointer_cast<QBHistoryClip>(HistoryController::clip());
    ASSERT_TRUE(kept);
    EXPECT_NE(kept, given);
    const std::shared_ptr<QBClip> last = HistoryController::lastRecordedClip();
    ASSERT_TRUE(std::dynamic_pointer_cast<QBGetClip>(last));
    given->comment = QStringLiteral("after");
    EXPECT_EQ(kept->comment, QStringLiteral("before"));
    EXPECT_EQ(last->comment, QStringLiteral("before"));
    EXPECT_EQ(announced, QStringList{"XMSS"});

    auto snippet = std::make_shared<QBSnippetsClip>();
    ASSERT_TRUE(snippet->setClipboard(QString::fromUtf8(kFieldsXml), false));
    HistoryController::setLastHistoryClip(snippet);
    EXPECT_TRUE(std::dynamic_pointer_cast<QBSnippetsClip>(HistoryController::clip()));
    HistoryController::setLastHistoryClip(nullptr);
    EXPECT_EQ(announced, (QStringList{"XMSS", "XMFD"}));
}
