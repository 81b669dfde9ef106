// The companion plug-in channel: which reports are taken and where they go, the requests' exact
// entries, and reports that arrive while one is being handled.
#include "FileMakerTestSupport.h"
#include "filemaker/FileMakerFile.h"
#include "toolkit/Ticks.h"

using namespace fmtest;

namespace {

class ChannelTest : public ModelTest {
protected:
    // A report from the FileMaker itself, handled before this returns (it may have waited for
    // the budget of accepted reports).
    void receiveHandled(qint64 pid, const toolkit::DictionaryPtr &info)
    {
        const quint64 before = VEX::handledReportCount();
        receive(pid, info);
        ASSERT_TRUE(qbtest::waitUntil([before] { return VEX::handledReportCount() > before; }, 5000));
    }
};

toolkit::DictionaryPtr menuReport(const QString &title)
{
    return report(QStringLiteral("menuEvent"), {{"command", "performActionForItemAtIndex:"}, {"menuTitle", title}});
}

} // namespace

TEST_F(ChannelTest, OnlyTheCurrentFileMakerSpeakingForItselfIsHeard)
{
    const std::shared_ptr<FileMakerApp> app = activeFileMaker(501);
    launchFileMaker(502); // runs, never activated
    ASSERT_TRUE(app);
    struct Case {
        const char *name;
        QString notificationName;
        QString object;
        qint64 sender;            // the process the bus says sent it
        toolkit::DictionaryPtr info;
        bool applied;             // the menu title is recorded
        int beeps;
        bool logged;              // a line in the log says it was dropped
        QStringList debug;
    };
    const toolkit::DictionaryPtr menu = menuReport(QStringLiteral("Print…"));
    const QString report = VEX::kReportNotificationName;
    const Case cases[] = {
        {"the current FileMaker", report, "501", 501, menu, true, 0, false, {}},
        {"the name in other letter case", report.toUpper(), "501", 501, menu, true, 0, false, {}},
        {"another name", VEX::kRequestNotificationName, "501", 501, menu, false, 0, false, {}},
        {"leading zeros", report, "0501", 501, menu, false, 1, false, {}},
        {"a plus sign", report, "+501", 501, menu, false, 1, false, {}},
        {"a space", report, " 501", 501, menu, false, 1, false, {}},
        {"a fraction", report, "501.0", 501, menu, false, 1, false, {}},
        {"no object", report, QString(), 501, menu, false, 1, false, {}},
        {"another process naming the FileMaker", report, "501", 9999, menu, false, 0, true, {}},
        {"a sender the bus could not tell", report, "501", 0, menu, false, 0, true, {}},
        {"a FileMaker that is not current", report, "502", 502, menu, false, 0, false, {}},
        {"no user info", report, "501", 501, nullptr, false, 0, false,
         {QStringLiteral("NotificationHandler: invalid notification information")}},
        {"no kind", report, "501", 501, std::make_shared<toolkit::Dictionary>(), false, 0, false, {}},
        {"the kind in other letter case", report, "501", 501,
         fmtest::report(QStringLiteral("MENUEVENT"), {{"command", "performActionForItemAtIndex:"}, {"menuTitle", "Print…"}}),
         true, 0, false, {}},
        {"an unknown kind", report, "501", 501, fmtest::report(QStringLiteral("menuEvents"), {}), false, 1, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        app->lastMenuTitleSelected.clear();
        recorder.clear();
        beeps = 0;
        const qsizetype logBefore = logText().size();
        const qint64 droppedBefore = VEX::droppedReportsLog().total();
        VEX::vexHandleQuillboxHelperNotification(platform::Notification{c.notificationName, c.object, c.info, c.sender});
        EXPECT_EQ(VEX::droppedReportsLog().total() - droppedBefore, c.logged ? 1 : 0);
        VEX::droppedReportsLog().flush(); // a refusal within a second of the last entry waits in the count
        EXPECT_EQ(app->lastMenuTitleSelected, c.applied ? QStringLiteral("Print…") : QString());
        EXPECT_EQ(beeps, c.beeps);
        EXPECT_EQ(logText().mid(logBefore).contains(QLatin1String("Report of the Quillbox Helper dropped")), c.logged);
        EXPECT_EQ(recorder.debugMessages(), c.debug);
        if (!c.applied) {
            EXPECT_EQ(recorder.count(QBNotification::kAnalyseMenuNotification), 0);
        }
    }
}

TEST_F(ChannelTest, RequestsCarryExactlyTheirEntries)
{
    const std::shared_ptr<FileMakerApp> app = activeFileMaker(501);
    ASSERT_TRUE(app);
    receive(501, docWindowReport(3));
    const FileMakerFilePtr file = app->contextFile;
    const FileMakerDocWindowPtr window = app->frontMostDocWindow;
    ASSERT_TRUE(file && window);
    centre->posted.clear();

    VEX::vexRequestOccurrences(file);
    VEX::vexRequestOccurrences(QStringLiteral("Contacts"), app);
    VEX::vexRequestTableChecksum(file);
    VEX::vexRequestFields(file, QStringLiteral("Invoice Lines"));
    VEX::vexRequestContextWindowLayoutFields(file, window);
    VEX::vexRequestLayoutObjects(file, window);
    VEX::vexRequestApplicationEvaluations(file);

    const QString nil = QStringLiteral("<<nil>>");
    const QString path = QStringLiteral("file:/Users/dev/Invoices.fmp12");
    const QList<std::pair<QString, toolkit::Dictionary>> expected = {
        {"GetTables", {{"ForProcessID", "501"}, {"SetCurrentFileName", "Invoices"}, {"GetTables", nil}}},
        {"GetTables", {{"ForProcessID", "501"}, {"SetCurrentFileName", "Contacts"}, {"GetTables", nil}}},
        {"GetTableChecksum", {{"ForProcessID", "501"}, {"SetCurrentFileName", "Invoices"}, {"GetTableChecksum", nil}}},
        {"GetFields",
         {{"ForProcessID", "501"}, {"SetCurrentFileName", "Invoices"}, {"SetCurrentTableName", "Invoice Lines"},
          {"GetFields", nil}}},
        {"GetLayoutFields",
         {{"ForProcessID", "501"}, {"SetCurrentFileName", "Invoices"}, {"SetCurrentLayoutName", "Invoice List"},
          {"GetLayoutFields", nil}}},
        {"GetLayoutObjectNames",
         {{"ForProcessID", "501"}, {"SetCurrentFileName", "Invoices"}, {"SetCurrentLayoutName", "Invoice List"},
          {"GetLayoutObjectNames", nil}}},
        {"GetApplicationEvaluations",
         {{"ForProcessID", "501"}, {"ForFileName", "Invoices"}, {"ForFilePath", path}, {"GetApplicationEvaluations", nil}}},
    };
    const auto sent = requests();
    ASSERT_EQ(sent.size(), expected.size());
    for (qsizetype i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(expected[i].first.toStdString());
        EXPECT_EQ(sent[i].first, expected[i].first);
        EXPECT_EQ(sent[i].second, expected[i].second);
        for (const QVariant &value : sent[i].second.values())
            EXPECT_EQ(value.metaType().id(), QMetaType::QString); // every value is text
    }
}

TEST_F(ChannelTest, RequestsWithoutTheirArgumentsAreNotSent)
{
    const std::shared_ptr<FileMakerApp> app = activeFileMaker(501);
    ASSERT_TRUE(app);
    receive(501, docWindowReport(3));
    const FileMakerFilePtr file = app->contextFile;
    centre->posted.clear();
    recorder.clear();

    VEX::vexRequestOccurrences(FileMakerFilePtr());
    VEX::vexRequestOccurrences(QString(), app);
    VEX::vexRequestOccurrences(QStringLiteral("Invoices"), nullptr);
    VEX::vexRequestFields(file, QString());
    VEX::vexRequestContextWindowLayoutFields(file, nullptr);
    VEX::vexRequestLayoutObjects(nullptr, app->frontMostDocWindow);
    VEX::vexRequestApplicationEvaluations(nullptr);
    VEX::vexRequestTableChecksum(nullptr);
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_EQ(recorder.debugMessages(),
              (QStringList{"GetTables request failed: File = Nil", "GetTables request failed: File = Nil",
                           "GetTables request failed: File = Nil", "GetFields request failed: nil parameters",
                           "GetLayoutFields request failed: nil parameters",
                           "GetLayoutObjectNames request failed: nil parameters",
                           "ApplicationEvaluations request failed: File = Nil",
                           "GetTableChecksum request failed: File = Nil"}));

    // Without a bus the request is lost, and said so.
    recorder.clear();
    centre->refuse = true;
    VEX::vexRequestOccurrences(file);
    VEX::vexRequestApplicationEvaluations(file);
    EXPECT_EQ(recorder.debugMessages(),
              (QStringList{"GetTables request delivery failed", "ApplicationEvaluations request delivery failed"}));
}

TEST_F(ChannelTest, ReportsThatArriveDuringAQuestionWaitForTheReportBeingHandled)
{
    // The version question is modal; under it the bus keeps delivering. A report that arrives
    // then must not be handled half-way through the report that asked.
    class ArrivingMeanwhile : public toolkit::MessageBoxService {
    public:
        explicit ArrivingMeanwhile(ChannelTest *test) : m_test(test) {}
        toolkit::MessageBoxAnswer show(const toolkit::MessageBoxRequest &request) override
        {
            shown.append(request.message);
            m_test->receive(501, menuReport(QStringLiteral("Print…")));
            m_test->receive(501, fmtest::report(QStringLiteral("tabViewEvent"),
                                                {{"command", "selectTabViewItem:"}, {"tabIndex", 2}}));
            const std::shared_ptr<FileMakerApp> app = VEX::vexCurrentApp();
            titleMeanwhile = app->lastMenuTitleSelected;
            contextMeanwhile = bool(app->contextFile);
            return toolkit::MessageBoxAnswer::Cancel;
        }
        QStringList shown;
        QString titleMeanwhile = QStringLiteral("(not asked)");
        bool contextMeanwhile = true;

    private:
        ChannelTest *m_test;
    };
    auto question = std::make_shared<ArrivingMeanwhile>(this);
    const std::shared_ptr<toolkit::MessageBoxService> previous = toolkit::MessageBoxService::install(question);
    const std::shared_ptr<FileMakerApp> app = activeFileMaker(501);
    ASSERT_TRUE(app);

    receive(501, docWindowReport(3, QStringLiteral("Invoices"), {{"PluginVersion", "3000023"}}));
    toolkit::MessageBoxService::install(previous);

    ASSERT_EQ(question->shown.size(), 1);
    // While the question was up: the menu report had not been applied, and the window report
    // had not gone on to set the context file.
    EXPECT_EQ(question->titleMeanwhile, QString());
    EXPECT_FALSE(question->contextMeanwhile);
    // Afterwards, both, in the order they came, after the whole window report.
    EXPECT_EQ(app->lastMenuTitleSelected, QStringLiteral("Print…"));
    ASSERT_TRUE(app->frontMostWindow);
    EXPECT_EQ(app->frontMostWindow->tabIndex, 2);
    const QStringList actions = recorder.actions();
    EXPECT_LT(actions.indexOf(QBNotification::kFileMakerBecameMainWIndow),
              actions.indexOf(QBNotification::kAnalyseMenuNotification));
    EXPECT_LT(actions.indexOf(QBNotification::kAnalyseMenuNotification),
              actions.indexOf(QBNotification::kAnalyseTabViewNotification));
}

TEST_F(ChannelTest, ReportsThatArriveDuringAQuestionAreCheckedFirstAndWaitInABoundedLine)
{
    // Under the version question a process posing as FileMaker floods the bus: forged reports
    // are refused as they come, and of the FileMaker's own only the latest wait.
    class Flooded : public toolkit::MessageBoxService {
    public:
        explicit Flooded(ChannelTest *test) : m_test(test) {}
        toolkit::MessageBoxAnswer show(const toolkit::MessageBoxRequest &) override
        {
            for (int i = 0; i < 20'000; ++i)
                m_test->receive(QStringLiteral("501"), menuReport(QStringLiteral("Forged")), 9999);
            waitingAfterForged = VEX::waitingReportCount();
            for (int i = 0; i < 2'000; ++i)
                m_test->receive(501, menuReport(QStringLiteral("Title %1").arg(i)));
            waitingAfterOwn = VEX::waitingReportCount();
            return toolkit::MessageBoxAnswer::Cancel;
        }
        std::size_t waitingAfterForged = 1;
        std::size_t waitingAfterOwn = 0;

    private:
        ChannelTest *m_test;
    };
    auto question = std::make_shared<Flooded>(this);
    const std::shared_ptr<toolkit::MessageBoxService> previous = toolkit::MessageBoxService::install(question);
    const std::shared_ptr<FileMakerApp> app = activeFileMaker(501);
    ASSERT_TRUE(app);
    const qint64 droppedBefore = VEX::droppedReportsLog().total();

    receive(501, docWindowReport(3, QStringLiteral("Invoices"), {{"PluginVersion", "3000023"}}));
    toolkit::MessageBoxService::install(previous);

    EXPECT_EQ(question->waitingAfterForged, 0u) << "forged reports never wait";
    EXPECT_EQ(question->waitingAfterOwn, VEX::kWaitingReportsBound);
    EXPECT_EQ(VEX::droppedReportsLog().total() - droppedBefore, 20'000 + 2'000 - qint64(VEX::kWaitingReportsBound))
        << "every report dropped is counted";
    // After the question the line is worked off, as the budget of accepted reports allows.
    EXPECT_TRUE(qbtest::waitUntil([] { return VEX::waitingReportCount() == 0; }, 20000))
        << "the line was worked off after the question";
    EXPECT_EQ(app->lastMenuTitleSelected, QStringLiteral("Title 1999")) << "the latest reports were kept";
}

TEST_F(ChannelTest, AFileAsksForItsChecksumOnceUntilAnswered)
{
    // A process posing as FileMaker sends the same window report by the thousand: each makes the
    // file the context again, and the file asks for its checksum once, not once a report.
    qint64 now = 1000;
    const auto previousTicks = toolkit::setTickSource([&now] { return now; });
    const std::shared_ptr<FileMakerApp> app = activeFileMaker(501);
    ASSERT_TRUE(app);
    centre->posted.clear();
    const auto checksumRequests = [this] {
        return requestNames().count(QStringLiteral("GetTableChecksum"));
    };
    for (int i = 0; i < 2'000; ++i)
        receive(501, docWindowReport(3 + i % 2));
    // Those beyond the budget of accepted reports wait; all that are handled ask once.
    ASSERT_TRUE(qbtest::waitUntil([] { return VEX::waitingReportCount() == 0; }, 20000));
    EXPECT_EQ(checksumRequests(), 1);

    // Answered: the next report may ask again.
    receiveHandled(501, report(QStringLiteral("dataEvent"),
                               {{"command", "tableChecksum"}, {"filename", "Invoices"}, {"checksumData", "12345"}}));
    receiveHandled(501, docWindowReport(3));
    EXPECT_EQ(checksumRequests(), 2);
    // Unanswered: asked again only after the wait.
    now += FileMakerFile::kChecksumAnswerWait - 1;
    receiveHandled(501, docWindowReport(4));
    EXPECT_EQ(checksumRequests(), 2);
    now += 1;
    receiveHandled(501, docWindowReport(3));
    EXPECT_EQ(checksumRequests(), 3);
    toolkit::setTickSource(previousTicks);
}

TEST_F(ChannelTest, AcceptedReportsAreLimitedInRate)
{
    // A process posing as FileMaker passes every check: its 20,000 window reports, each of a new
    // document window, are not each handled on the main thread.
    const std::shared_ptr<FileMakerApp> app = activeFileMaker(501);
    ASSERT_TRUE(app);
    centre->posted.clear();
    const quint64 handledBefore = VEX::handledReportCount();
    const qint64 droppedBefore = VEX::droppedReportsLog().total();
    constexpr int kForged = 20'000;
    for (int i = 0; i < kForged; ++i)
        receive(501, docWindowReport(100 + i));
    // Delivered without the event loop in between: one budget's worth is handled, the latest
    // reports wait, and the event loop works them off.
    EXPECT_EQ(VEX::handledReportCount() - handledBefore, quint64(VEX::kReportBudget));
    EXPECT_EQ(VEX::waitingReportCount(), VEX::kWaitingReportsBound);
    ASSERT_TRUE(qbtest::waitUntil([] { return VEX::waitingReportCount() == 0; }, 20000));
    const quint64 handled = VEX::handledReportCount() - handledBefore;
    EXPECT_EQ(handled, quint64(VEX::kReportBudget) + VEX::kWaitingReportsBound);
    EXPECT_EQ(recorder.actions().count(QBNotification::kAnalyseWindowNotification), qsizetype(handled));
    EXPECT_EQ(VEX::droppedReportsLog().total() - droppedBefore, qint64(kForged - handled)) << "each dropped one is counted";
    ASSERT_TRUE(app->frontMostWindow);
    EXPECT_EQ(app->frontMostWindow->windowID, 100 + kForged - 1) << "the latest report was handled";
    EXPECT_LE(requestNames().count(QStringLiteral("GetTableChecksum")), 1);

    // The FileMaker's own reports are handled again once the flood is over.
    receive(501, menuReport(QStringLiteral("After the flood")));
    EXPECT_TRUE(qbtest::waitUntil([&] { return app->lastMenuTitleSelected == QStringLiteral("After the flood"); }, 5000));
}
