// The three dictionaries of FileMaker's texts: lookups, fills and refills.
#include "FMStrsTestSupport.h"

#include "toolkit/RuntimeException.h"
#include "toolkit/Thread.h"

#include <QCoreApplication>
#include <QTimer>

using namespace fmstrstest;

namespace {

// Checks the three dictionary classes that serve texts by id through static GetString calls. Each
// fills itself from the strings database on first use, in the language set at that moment, and
// keeps that copy until RePopulateDictionary replaces it. Tests therefore set language before the
// first lookup, or refill after changing it. The fixture puts a ready-built database in place
// before each test.
class FMStringDictionaries : public Fixture {
protected:
    void SetUp() override
    {
        // An override replaces the base's SetUp, so it has to be called explicitly, and before the
        // database is installed.
        Fixture::SetUp();
        installBuiltDatabase();
    }
};

} // namespace

TEST_F(FMStringDictionaries, EnglishLookupsGiveFileMakersWords)
{
    // Ids belong to one dictionary each: 1 is "Perform Script" here but an unrelated text in
    // FMStringsDictionary.
    EXPECT_EQ(ScriptStepRowsDictionary::GetString(1), "Perform Script");
    EXPECT_EQ(FMStringsDictionary::GetString(1379), "Function Name");
    EXPECT_EQ(FMStringsDictionary::GetString(1380), "Parameters");
    EXPECT_EQ(FMStringsDictionary::GetString(1132), "fields");
    EXPECT_EQ(FMStringsDictionary::GetString(283), "Serial numbers");
    EXPECT_EQ(DBEngineDictionary::GetString(97), "Name");
    EXPECT_EQ(DBEngineDictionary::GetString(1547), "With dialog");
    EXPECT_EQ(FMStringsDictionary::GetString(1898), "Total of "); // trailing blank as stored
}

TEST_F(FMStringDictionaries, MissingIdsGiveTheirDigitsAndNullGivesEmpty)
{
    EXPECT_EQ(FMStringsDictionary::GetString(2), "2");
    EXPECT_EQ(FMStringsDictionary::GetString(0), "0");
    EXPECT_EQ(DBEngineDictionary::GetString(-7), "-7");
    // 162 and 186 are stored with a null text and give an empty string. 188 has no row at all, so
    // its digits come back.
    EXPECT_EQ(ScriptStepRowsDictionary::GetString(162), "");
    EXPECT_EQ(ScriptStepRowsDictionary::GetString(186), "");
    EXPECT_EQ(ScriptStepRowsDictionary::GetString(188), "188");
}

TEST_F(FMStringDictionaries, LanguageChangeShowsOnlyAfterRepopulate)
{
    EXPECT_EQ(ScriptStepRowsDictionary::GetString(1), "Perform Script");
    language = "de";
    EXPECT_EQ(ScriptStepRowsDictionary::GetString(1), "Perform Script"); // still the English fill
    ScriptStepRowsDictionary::RePopulateDictionary();
    EXPECT_EQ(ScriptStepRowsDictionary::GetString(1), QStringLiteral("Script ausführen"));
    EXPECT_EQ(ScriptStepRowsDictionary::GetString(141), "Variable setzen");
    // The count includes the two ids with null texts.
    EXPECT_EQ(ScriptStepRowsDictionary::instance()->strings.count(), 168);
}

TEST_F(FMStringDictionaries, UnknownLanguageGivesDigitsEverywhere)
{
    // Set before the first lookup, so the first fill already finds no rows. The dictionaries exist
    // but are empty, and each id falls back to its digits.
    language = "xx";
    EXPECT_EQ(ScriptStepRowsDictionary::GetString(1), "1");
    EXPECT_EQ(FMStringsDictionary::GetString(3109), "3109");
    EXPECT_EQ(DBEngineDictionary::GetString(54), "54");
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(FMStringDictionaries, RepopulateBeforeFirstUseCreatesAndFills)
{
    // Instances are made on demand, so none may exist before the first use.
    EXPECT_EQ(DBEngineDictionary::instance(), nullptr);
    DBEngineDictionary::RePopulateDictionary();
    ASSERT_NE(DBEngineDictionary::instance(), nullptr);
    const DBEngineDictionary *made = DBEngineDictionary::instance();
    EXPECT_EQ(made->strings.count(), 280);
    EXPECT_EQ(DBEngineDictionary::GetString(54), "<File Missing>");
    EXPECT_EQ(DBEngineDictionary::instance(), made); // later lookups use the same instance
}

TEST_F(FMStringDictionaries, RefillReplacesRatherThanMerges)
{
    // Fills the English texts first; if a refill merged, this entry would survive the empty "xx"
    // fill below.
    EXPECT_EQ(FMStringsDictionary::GetString(3109), "Type: ");
    language = "xx";
    FMStringsDictionary::RePopulateDictionary();
    EXPECT_TRUE(FMStringsDictionary::instance()->strings.isEmpty());
    EXPECT_EQ(FMStringsDictionary::GetString(3109), "3109");
}

TEST_F(FMStringDictionaries, FailedFirstFillKeepsNoInstanceAndTriesAgain)
{
    resetAll();
    // Removes the installed database together with its folder, so that a plain file can take the
    // folder's name and make the strings database fail to open.
    ASSERT_TRUE(QDir(home.file(".local/share/Orvenna")).removeRecursively());
    QFile blocker(home.file(".local/share/Orvenna"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_THROW((void)ScriptStepRowsDictionary::GetString(1), toolkit::NilObjectException);
    // An instance kept after a failed fill would be empty and answer with digits from then on,
    // instead of trying again.
    EXPECT_EQ(ScriptStepRowsDictionary::instance(), nullptr);

    // Once the folder can be made (and the strings database is let to try again), it works.
    ASSERT_TRUE(QFile::remove(home.file(".local/share/Orvenna")));
    // The strings database remembers its failure, so without this the next read would fail again.
    // The lookup below then also rebuilds the deleted file.
    QBXLAT::shutdown();
    EXPECT_EQ(ScriptStepRowsDictionary::GetString(1), "Perform Script");
}

// A script-step clip is analysed on a cooperative thread while the main thread may refill the
// dictionaries; lookups between the thread's yields see one language or the other, never a mix.
TEST_F(FMStringDictionaries, ThreadsReadWhileTheMainThreadRefills)
{
    // Fills the dictionary before the thread starts, so the first pair it reads is English.
    EXPECT_EQ(ScriptStepRowsDictionary::GetString(1), "Perform Script");
    const QString english = QStringLiteral("Perform Script|Set Variable");
    const QString german = QStringLiteral("Script ausführen|Variable setzen");
    QStringList seen;
    bool finished = false;
    toolkit::Thread analyzer;
    // Captures by reference, so seen, finished and the thread must stay alive until the body ends.
    // They need no lock because control changes hands only when the thread yields.
    analyzer.setBody([&] {
        // Reads until it has seen a few lookups after the refill (or gives up after many).
        for (int i = 0; i < 100000 && seen.count(german) < 3; ++i) {
            // Both lookups happen without a yield between them, so a pair comes from a single
            // fill.
            seen << ScriptStepRowsDictionary::GetString(1) + u'|' + ScriptStepRowsDictionary::GetString(141);
            toolkit::Thread::yield();
        }
        finished = true;
    });
    analyzer.Run();
    QTimer heartbeat; // keeps each pass of the event loop short
    heartbeat.start(2);
    bool switched = false;
    // The limit turns a thread that does not end into a failed assertion instead of a hang.
    for (int pass = 0; pass < 100000 && !finished; ++pass) {
        // Waits until an event arrives; without the timer's ticks a pass could block for good.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // Refills once, after three English pairs. The thread reads on until it has three German
        // ones, so both languages are sure to appear.
        if (!switched && seen.size() >= 3) {
            language = "de";
            ScriptStepRowsDictionary::RePopulateDictionary();
            switched = true;
        }
    }
    ASSERT_TRUE(finished);
    ASSERT_TRUE(switched);
    EXPECT_EQ(seen.first(), english);
    EXPECT_EQ(seen.last(), german);
    for (const QString &pair : seen)
        EXPECT_TRUE(pair == english || pair == german) << pair.toStdString();
}
