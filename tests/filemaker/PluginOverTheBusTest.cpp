// The model and a companion plug-in that is another program, over the session bus: a simulated
// FileMaker runs as the plug-in program's own process; its reports and the model's requests
// travel as bus signals, and the bus tells the model which process sent each report.
#include "FileMakerTestSupport.h"
#include "HelperProcess.h"

#include "platform/DistributedNotificationCenter.h"
#include "toolkit/SpecialFolder.h"

#include <QDBusConnection>
#include <QRegularExpression>

using namespace fmtest;

namespace {

// Tests the model against a plug-in in a process of its own, with real bus signals in both
// directions. SetUp waits for the bus, for the model's subscription and for the plug-in, in that
// order, and then launches a simulated FileMaker under the plug-in's process id, so that the
// sender known to the bus and the process named in a report agree. Tests give the plug-in its
// answers first, send a report through sendAndWait and then compare the notifications, the
// requests the plug-in heard and the model's state. One test uses a second plug-in process, whose
// id does not match.
class PluginOverTheBusTest : public ModelBase {
protected:
    void SetUp() override
    {
        // Checked before anything else, so a run without a bus is skipped instead of failing at
        // the first wait.
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (the tests run under dbus-run-session)";
        ModelBase::SetUp();
        ASSERT_TRUE(VEX::listenForQuillboxHelper());
        // The bus does not keep signals for later listeners, so a report sent before the
        // subscription is confirmed would be lost and the test would wait in vain.
        ASSERT_TRUE(qbtest::waitUntil([] { return platform::DistributedNotificationCenter::instance().listening(); }, 10000))
            << "the bus confirms the model's subscription";
        ASSERT_NE(plugin.pid(), 0) << "the plug-in program did not come up on the bus";
        pid = plugin.pid();
        // The id must be the plug-in's own: the model drops reports whose sender is not the
        // process they name.
        launchFileMaker(pid);
        apps->bringToFront(pid);
        ASSERT_TRUE(VEX::vexCurrentApp());
    }
    // A report of the plug-in's FileMaker, and the wait until the model has handled it.
    void sendAndWait(const QVariantMap &userInfo, const QString &handled)
    {
        // Counted before sending, because the wait inside send may already let the model handle
        // the report. A count taken afterwards could include it, and the wait below would then
        // never see an increase.
        const int before = recorder.count(handled);
        ASSERT_TRUE(plugin.send(QString::number(pid), userInfo));
        ASSERT_TRUE(qbtest::waitUntil([&] { return recorder.count(handled) > before; }, 10000)) << handled.toStdString();
    }
    // The requests of one name for this FileMaker, in the order heard. The process id travels as
    // text and is compared as text.
    QList<QVariantMap> requestsNamed(const QString &name) const
    {
        QList<QVariantMap> list;
        for (const auto &[object, info] : plugin.requests) {
            if (object == name && info.value(QStringLiteral("ForProcessID")).toString() == QString::number(pid))
                list.append(info);
        }
        return list;
    }

    HelperProcess plugin;
    qint64 pid = 0;
};

// The report of a main document window for Invoices, with its values as text. The default version
// is one above 3000023, the number the installer test sends as outdated.
QVariantMap documentWindow(const QString &version = QStringLiteral("3000024"))
{
    QVariantMap info{{"dataIdentifier", "windowEvent"},
                     {"command", "becomeMainWindow"},
                     {"class", "FMDocWindowCocoa"},
                     {"windowID", "3"},
                     {"FilePath", "file:/Users/dev/Invoices.fmp12"},
                     {"FileName", "Invoices"},
                     {"WindowName", "Invoices"},
                     {"LayoutName", "Invoice List"},
                     {"LayoutTableName", "Invoices"},
                     {"WindowMode", "1"},
                     {"language", "en"}};
    // An empty version leaves the key out altogether, which is not the same as sending an empty
    // value.
    if (!version.isEmpty())
        info.insert(QStringLiteral("PluginVersion"), version);
    return info;
}

} // namespace

TEST_F(PluginOverTheBusTest, AFirstDocumentWindowFillsTheModelAndTheSchemaCache)
{
    // The answers must be in place before the window report goes out, since that report sets off
    // the requests. They carry an empty file name, and the checks below still expect their
    // contents under Invoices.
    plugin.answer(QStringLiteral("GetTableChecksum"),
                  {{"dataIdentifier", "dataEvent"}, {"command", "tableChecksum"}, {"fileName", ""}, {"checksumData", "4711"}});
    // Five lines, of which "half a line" has two fields and is dropped, so four tables remain. The
    // lower-case contacts and the two lines with the base table Invoices are there for the checks
    // on order and on base files.
    plugin.answer(QStringLiteral("GetTables"),
                  {{"dataIdentifier", "dataEvent"},
                   {"command", "tableData"},
                   {"fileName", ""},
                   {"tableData", "Invoices\t1001\tInvoices\tInvoices\t12\r"
                                 "contacts\t1002\tContacts\tContacts\t3\r"
                                 "Invoice Lines\t1003\tLines\tInvoices\t7\r"
                                 "half a line\t1004\r"
                                 "Archive\t1005\tInvoices\tArchive\t1\r"}});

    // Waits just for the window report to be handled; the answers to the requests it causes arrive
    // later and have a wait of their own.
    sendAndWait(documentWindow(), QBNotification::kAnalyseWindowNotification);

    // The tracker's and the window events' actions, in order, for a first document window.
    EXPECT_EQ(recorder.actions().mid(0, 11),
              (QStringList{QBNotification::kBecameSelectedFileMaker, QBNotification::kApplicationKey,
                           QBNotification::kContextFileChanged, QBNotification::kFileMakerwFunctionSet,
                           QBNotification::kLayoutTableNameSet, QBNotification::kWindowModeChanged,
                           QBNotification::kLayoutTableNameSet, QBNotification::kFileMakerDocWindowBecameContext,
                           QBNotification::kFileMakerWindowBecameFrontmost, QBNotification::kFileMakerBecameMainWIndow,
                           QBNotification::kAnalyseWindowNotification}));

    // The checksum request goes out; its answer makes the cache and the file each ask for the
    // tables; the answer fills both.
    ASSERT_TRUE(qbtest::waitUntil([&] { return requestsNamed(QStringLiteral("GetTables")).size() == 2
                                                 && recorder.count(QBNotification::kPopulateTableCache) == 2; },
                                  10000));
    EXPECT_EQ(recorder.count(QBNotification::kTableInfoUpdated), 1); // the second answer changed nothing
    const QList<QVariantMap> checksums = requestsNamed(QStringLiteral("GetTableChecksum"));
    ASSERT_FALSE(checksums.isEmpty());
    // Just the first checksum request is compared, as the test does not fix how many there are. It
    // names the process, the file to look at and, as a key, the request itself.
    EXPECT_EQ(checksums.first(), (QVariantMap{{"ForProcessID", QString::number(pid)},
                                              {"SetCurrentFileName", "Invoices"},
                                              {"GetTableChecksum", "<<nil>>"}}));
    const QList<QVariantMap> tables = requestsNamed(QStringLiteral("GetTables"));
    ASSERT_EQ(tables.size(), 2);
    for (const QVariantMap &request : tables) {
        EXPECT_EQ(request, (QVariantMap{{"ForProcessID", QString::number(pid)},
                                        {"SetCurrentFileName", "Invoices"},
                                        {"GetTables", "<<nil>>"}}));
    }
    // The two kinds together must make up all that the plug-in heard for this process, so a new
    // kind of request would fail here.
    EXPECT_EQ(checksums.size() + tables.size(), plugin.requestsFor(pid).size()); // nothing else was asked

    const std::optional<vexDB::RowSet> rows = vexDB::vexGetCachedTableData(pid, QStringLiteral("Invoices"));
    ASSERT_TRUE(rows);
    QStringList listed;
    for (const toolkit::Dictionary &row : *rows)
        listed.append(row.lookup("TableName").toString() + u'|' + row.lookup("BaseTableName").toString() + u'|'
                      + row.lookup("BaseFileName").toString());
    // The order ignores letter case: contacts stands between Archive and Invoice Lines, where a
    // plain byte order would put it last. Invoice Lines comes before Invoices because a space
    // sorts before a letter.
    EXPECT_EQ(listed, (QStringList{"Archive|Invoices|Archive", "contacts|Contacts|Contacts", "Invoice Lines|Lines|Invoices",
                                   "Invoices|Invoices|Invoices"}));
    const FileMakerFilePtr file = VEX::vexCurrentApp()->contextFile;
    ASSERT_TRUE(file && file->tables);
    EXPECT_EQ(file->tables->count(), 4);
    // Two lines have the base table Invoices, the first in the file Invoices and the later one in
    // Archive; the first one decides.
    EXPECT_EQ(file->basetables->lookup("Invoices").toString(), QStringLiteral("Invoices"));
    EXPECT_EQ(vexDB::vexGetCachedTableChecksum(pid, QStringLiteral("Invoices")), 4711);
}

TEST_F(PluginOverTheBusTest, AReportSentByAnotherProcessChangesNothing)
{
    HelperProcess impostor;
    ASSERT_NE(impostor.pid(), 0);
    ASSERT_NE(impostor.pid(), pid);
    // The log may already hold drops from earlier in the run, so the test compares the growth and
    // not the total.
    const qint64 droppedBefore = VEX::droppedReportsLog().total();
    // SetUp made a FileMaker active, which is announced as well; those entries must not mix with
    // what follows.
    recorder.clear();

    // The other process names the FileMaker's process: a window, a table report, a menu.
    ASSERT_TRUE(impostor.send(QString::number(pid), documentWindow()));
    // send returns once the bus has the report, so these three are ahead of the FileMaker's own
    // report, whose handling then marks the point where they have been dealt with.
    ASSERT_TRUE(impostor.send(QString::number(pid),
                              {{"dataIdentifier", "dataEvent"}, {"command", "tableData"}, {"fileName", "Invoices"},
                               {"tableData", "Forged\t1\tForged\tInvoices\t1"}}));
    ASSERT_TRUE(impostor.send(QString::number(pid), {{"dataIdentifier", "menuEvent"},
                                                     {"command", "performActionForItemAtIndex:"},
                                                     {"menuTitle", "Delete All Records"}}));
    // Then the FileMaker itself: once its report is handled, the others have come and gone.
    sendAndWait({{"dataIdentifier", "tabViewEvent"}, {"command", "selectTabViewItem:"}, {"tabIndex", 1}},
                QBNotification::kAnalyseTabViewNotification);

    const std::shared_ptr<FileMakerApp> app = VEX::vexCurrentApp();
    ASSERT_TRUE(app);
    EXPECT_TRUE(app->files().isEmpty());
    EXPECT_FALSE(app->contextFile);
    EXPECT_FALSE(app->frontMostWindow);
    EXPECT_EQ(app->lastMenuTitleSelected, QString());
    EXPECT_EQ(app->pluginVersion(), 0);
    EXPECT_EQ(vexDB::vexGetCachedTableData(pid, QStringLiteral("Invoices"))->size(), 0);
    // One action in all, from the genuine report: the three others did not even cause a
    // notification.
    EXPECT_EQ(recorder.actions(), QStringList{QBNotification::kAnalyseTabViewNotification});
    // An accepted window report would have led to this request, as the first test shows.
    EXPECT_TRUE(requestsNamed(QStringLiteral("GetTableChecksum")).isEmpty());
    // The dropped reports were counted, and the log names both processes; entries come at most
    // once a second, each with the number it stands for.
    EXPECT_EQ(VEX::droppedReportsLog().total() - droppedBefore, 3);
    // Drops that were counted but not yet logged are written out now, so that the sum below does
    // not depend on how fast the three arrived.
    VEX::droppedReportsLog().flush();
    // The sender comes first and the process named in the report second; swapping the two would
    // make the search find nothing.
    const QString dropped = QStringLiteral("Report of the Quillbox Helper dropped: process %1 sent it for process %2.")
                                .arg(impostor.pid())
                                .arg(pid);
    qint64 counted = 0;
    for (const QString &line : logText().split(u'\n')) {
        if (!line.contains(dropped))
            continue;
        const QRegularExpressionMatch more = QRegularExpression(QStringLiteral("\\((\\d+) refused since the last entry\\)$")).match(line);
        // An entry with a number at its end counts for that many drops, one without for a single
        // drop. One plain entry and one that says 2, for example, add up to 3.
        counted += more.hasMatch() ? more.captured(1).toLongLong() : 1;
    }
    EXPECT_EQ(counted, 3);
}

TEST_F(PluginOverTheBusTest, AnOutdatedPluginIsOfferedTheInstaller)
{
    // Set before the report is sent, because the question comes up while the report is being
    // handled. Action stands for the button labelled Install below.
    boxes->box->scriptedAnswers = {toolkit::MessageBoxAnswer::Action};
    sendAndWait(documentWindow(QStringLiteral("3000023")), QBNotification::kAnalyseWindowNotification);

    // The question comes first, then the message saying where the installer was put.
    ASSERT_EQ(boxes->box->shown.size(), 2);
    const toolkit::MessageBoxRequest &question = boxes->box->shown.at(0);
    EXPECT_EQ(question.message, QStringLiteral("The Quillbox Helper plug-in is outdated in FileMaker 16.0.4"));
    EXPECT_EQ(question.explanation, QStringLiteral("Please update it."));
    EXPECT_EQ(question.actionButton, QStringLiteral("Install"));
    EXPECT_EQ(question.cancelButton, QStringLiteral("Cancel"));
    const QString downloads = toolkit::SpecialFolder::Downloads().nativePath();
    EXPECT_EQ(boxes->box->shown.at(1).message,
              QStringLiteral("The Quillbox Helper plug-in has been downloaded to \"") + downloads + QStringLiteral("\". \n"));
    // The message alone would not prove it, so the test also looks for the installer in the folder
    // that was named.
    EXPECT_TRUE(QFile::exists(downloads + QStringLiteral("/Orvenna Quillbox Helper installer.fmp12")));
    // Accepting the installer does not change the known version: it remains the one the running
    // plug-in reported.
    EXPECT_EQ(VEX::vexCurrentApp()->pluginVersion(), 3000023);
}
