// The companion plug-in's version check: when the question comes, its exact texts, and the
// installer copied into the Downloads folder.
#include "FileMakerTestSupport.h"

#include "toolkit/SpecialFolder.h"

using namespace fmtest;
using toolkit::MessageBoxAnswer;

namespace {

// Feeds document window reports carrying a PluginVersion value to newly activated FileMaker models
// and looks at what the scripted message box was shown. Both tests walk a table of cases with a
// fresh pid for each, since a model that has recorded a version does not ask about it again. The
// box's shown list and scripted answers are set anew before each case. One test always answers
// Cancel, so it stops at the question; the other goes on to the copy, and there the file in
// Downloads carries over from case to case.
class PluginVersionTest : public ModelTest {};

// The version at the end is that of the modelled FileMaker, so this text holds only while
// activeFileMaker, called without a version, models 16.0.4.
const QString kQuestion = QStringLiteral("The Quillbox Helper plug-in is outdated in FileMaker 16.0.4");

} // namespace

TEST_F(PluginVersionTest, TheVersionsADocumentWindowReports)
{
    struct Case {
        const char *name;
        QVariant version; // invalid: the report tells none
        bool delayed;     // the start-up activation is still going on
        qint64 recorded;
        bool asks;
    };
    // The limit lies between 3000023 and 3000024. "3000023.9" shows that the fraction is dropped:
    // rounded, it would be 3000024 and raise no question. A missing version counts as 2000000 and
    // asks, while unreadable text is recorded as 0 and does not, so 0 is not treated as an old
    // version.
    const Case cases[] = {
        {"the lowest current version", "3000024", false, 3000024, false},
        {"one below", "3000023", false, 3000023, true},
        {"a number, not text", qint64(3000023), false, 3000023, true},
        {"a fraction is cut", "3000023.9", false, 3000023, true},
        {"no version: an old plug-in", QVariant(), false, 2000000, true},
        {"not a number", "new", false, 0, false},
        {"during the start-up activation", "3000001", true, 0, false},
    };
    qint64 pid = 600;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<FileMakerApp> app = activeFileMaker(++pid);
        ASSERT_TRUE(app);
        boxes->box->shown.clear();
        boxes->box->scriptedAnswers = {MessageBoxAnswer::Cancel};
        // A static flag outlives the case, so each one sets it before its report; the last case
        // leaves it true for the check after the loop.
        FileMakerAutomation::delayVersionPluginCheck = c.delayed;
        const toolkit::DictionaryPtr message = docWindowReport(3);
        if (c.version.isValid())
            message->setValue(QStringLiteral("PluginVersion"), c.version);
        else
            message->remove(QStringLiteral("PluginVersion"));
        receive(pid, message);
        EXPECT_EQ(app->pluginVersion(), c.recorded);
        // Fatal on a mismatch, because first() below must not be called on an empty list.
        ASSERT_EQ(boxes->box->shown.size(), c.asks ? 1 : 0);
        if (c.asks) {
            const toolkit::MessageBoxRequest &question = boxes->box->shown.first();
            EXPECT_EQ(question.message, kQuestion);
            EXPECT_EQ(question.explanation, QStringLiteral("Please update it."));
            EXPECT_EQ(question.actionButton, QStringLiteral("Install"));
            EXPECT_EQ(question.cancelButton, QStringLiteral("Cancel"));
            EXPECT_EQ(question.alternateButton, QString());
            EXPECT_EQ(question.icon, toolkit::MessageBoxIcon::Caution);
        }
        // The same version again asks nothing.
        receive(pid, message);
        // The list was not cleared in between, so 1 is still the first question alone.
        EXPECT_EQ(boxes->box->shown.size(), c.asks ? 1 : 0);
        EXPECT_TRUE(app->contextFile); // the window report went on after the question
    }
    // After the start-up activation the next report records and checks.
    FileMakerAutomation::instance().ActivateAllFileMakers(); // the program's stand-in clears the hold
    EXPECT_FALSE(FileMakerAutomation::delayVersionPluginCheck);
}

TEST_F(PluginVersionTest, InstallCopiesTheInstallerIntoDownloads)
{
    const QString downloads = toolkit::SpecialFolder::Downloads().nativePath();
    const QString installed = downloads + QStringLiteral("/Orvenna Quillbox Helper installer.fmp12");
    const QString success = QStringLiteral("The Quillbox Helper plug-in has been downloaded to \"") + downloads
                            + QStringLiteral("\". \n");
    struct Case {
        const char *name;
        QList<MessageBoxAnswer> answers;
        QString resource;   // empty: the program's own
        QStringList shown;  // the messages, in order
        bool copied;
    };
    const QString question = kQuestion;
    const QString replace = QStringLiteral("An item named \"Orvenna Quillbox Helper installer.fmp12\" already exists");
    // The order matters. The second case creates the file that the third and fourth find in place,
    // which is why only those two meet the replace question.
    const Case cases[] = {
        {"cancelled", {MessageBoxAnswer::Cancel}, {}, {question}, false},
        {"installed into a Downloads folder made for it", {MessageBoxAnswer::Action}, {}, {question, success}, true},
        {"the file there is kept", {MessageBoxAnswer::Action, MessageBoxAnswer::Cancel}, {}, {question, replace}, true},
        {"the file there is replaced", {MessageBoxAnswer::Action, MessageBoxAnswer::Action}, {}, {question, replace, success},
         true},
        {"no installer among the resources", {MessageBoxAnswer::Action}, QStringLiteral(":/filemaker/missing"),
         {question, QStringLiteral("The Quillbox Helper plug-in has NOT been downloaded due to an error.")}, false},
    };
    qint64 pid = 700;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The replaced file is still there from the case before and would make the check for a
        // missing file fail. The case is picked by its name, so the two texts must stay equal.
        if (QLatin1String(c.name) == QLatin1String("no installer among the resources"))
            QFile::remove(installed);
        FileMakerApp::setInstallerResourceForTests(c.resource);
        const std::shared_ptr<FileMakerApp> app = activeFileMaker(++pid);
        ASSERT_TRUE(app);
        boxes->box->shown.clear();
        boxes->box->scriptedAnswers = c.answers;
        // 3000000 is below the limit, so each case begins with the update question.
        receive(pid, docWindowReport(3, QStringLiteral("Invoices"), {{"PluginVersion", "3000000"}}));
        QStringList messages;
        for (const toolkit::MessageBoxRequest &box : boxes->box->shown)
            messages.append(box.message);
        ASSERT_EQ(messages.size(), c.shown.size());
        for (qsizetype i = 0; i < messages.size(); ++i) {
            EXPECT_TRUE(messages[i].startsWith(c.shown[i])) << messages[i].toStdString();
        }
        // True means that the file exists afterwards, not that this case wrote it: the kept file
        // counts too.
        EXPECT_EQ(QFile::exists(installed), c.copied);
        if (c.copied) {
            const QByteArray content = qbtest::readFile(installed);
            EXPECT_TRUE(content.startsWith("Quillbox Helper installer"));
        }
    }
    // The setting is static and would otherwise reach later tests.
    FileMakerApp::setInstallerResourceForTests(QString());
}
