// The preferences store over its file, played as application runs: start (load), changes,
// quit (save), and the next start.
#include "PrefsTestSupport.h"

#include "strings/LocStrings.h"

#include <QColor>
#include <QDateTime>

using namespace prefstest;

namespace {
const QString kCR = QString(QChar(13));
}

// A row keeps the value as text, "14", beside the type code "1", and the next start hands back a
// qint64 although an int was set. The empty QVariant stands for a NULL comment column.
TEST_F(PrefsTest, SettingOnePreferenceWritesExactlyItsRowAndTheNextStartReadsIt)
{
    start();
    // Loading alone puts the file in place; no save has run yet.
    EXPECT_TRUE(QFileInfo(prefsPath()).isFile());
    EXPECT_TRUE(boxes().shown.isEmpty()); // no previous version: no question
    Prefs::SetPref("source_fontsize", 14);
    quit();
    // rows() opens the file with its own database connection, so it shows what was really written
    // and not what the store remembers.
    EXPECT_EQ(rows(), (QList<Row>{{"source_fontsize", "14", "1", QVariant()}}));

    start();
    // start() threw the old store away, so 14 can come only from the file; the default is 12.
    EXPECT_EQ(Prefs::GetPref("source_fontsize"), QVariant(qint64(14)));
    EXPECT_EQ(Prefs::GetPref("SOURCE_FONTSIZE"), QVariant(qint64(14)));
    EXPECT_EQ(Prefs::GetPref("language"), QVariant("en")); // untouched defaults stay
    // preferencesState names the keys the next save writes. If loading marked what it read, a quit
    // would rewrite rows that nobody changed.
    EXPECT_TRUE(Prefs::prefsinstance()->preferencesState().isEmpty()); // loaded is not changed
    EXPECT_TRUE(boxes().shown.isEmpty());
}

TEST_F(PrefsTest, ValuesOfEveryKindComeBackWithTheirKind)
{
    // A dictionary is kept as a set: the keys survive, the values do not. {x: 1, y: "any"} goes in
    // and {x: true, y: true} comes back.
    toolkit::Dictionary set;
    set.setValue("x", 1);
    set.setValue("y", "any");
    start();
    // Below the 32-bit range, so a value cut down to int on the way through the file would show
    // here.
    Prefs::SetPref("anInteger", qint64(-5000000000));
    Prefs::SetPref("aText", "Quillbox \"6\"");
    Prefs::SetPref("recordDock", false);
    Prefs::SetPref("color_xml_Comment", QColor(0x12, 0x34, 0x56));
    Prefs::SetPref("aDouble", 0.1);
    Prefs::SetPref("aSet", QVariant::fromValue(set));
    Prefs::SetPref("widths", QVariantList{120, 80});
    Prefs::SetPref("searchHistory", QStringList{"alpha", "beta"});
    quit();

    start();
    toolkit::Dictionary expectedSet;
    expectedSet.setValue("x", true);
    expectedSet.setValue("y", true);
    EXPECT_EQ(Prefs::GetPref("anInteger"), QVariant(qint64(-5000000000)));
    EXPECT_EQ(Prefs::GetPref("aText"), QVariant("Quillbox \"6\""));
    EXPECT_EQ(Prefs::GetPref("recordDock"), QVariant(false));
    EXPECT_EQ(Prefs::GetPref("color_xml_Comment").value<QColor>(), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(Prefs::GetPref("aDouble"), QVariant(0.1));
    EXPECT_EQ(Prefs::GetPref("aSet").value<toolkit::Dictionary>(), expectedSet);
    // The list went in with int elements and is expected with qint64 ones, the same widening as
    // for a single integer.
    EXPECT_EQ(Prefs::GetPref("widths"), QVariant(QVariantList{qint64(120), qint64(80)}));
    EXPECT_EQ(Prefs::GetPref("searchHistory").toStringList(), (QStringList{"alpha", "beta"}));
}

// Reading and writing both ignore letter case. The default is spelled "autoPaste"; setting
// "AutoPaste" changes that entry and adds no second one.
TEST_F(PrefsTest, KeysMatchWithoutRegardToLetterCase)
{
    start();
    EXPECT_EQ(Prefs::GetPref("autopaste"), QVariant(false));
    EXPECT_EQ(Prefs::GetPref("AUTOPASTE"), QVariant(false));
    EXPECT_EQ(Prefs::GetPref("searchTargetAsOneline"), QVariant(false));
    Prefs::SetPref("AutoPaste", true);
    EXPECT_EQ(Prefs::GetPref("autoPaste"), QVariant(true));
    // A key with neither a stored value nor a default answers an invalid QVariant and does not
    // throw, so callers have to test isValid() before they use it.
    EXPECT_FALSE(Prefs::GetPref("ShowPalletPref").isValid()); // no default: nil
}

// SetPref marks the key, and SavePrefs writes the marked keys and clears the marks. Setting "de"
// and then "fr" therefore leaves one row with "fr".
TEST_F(PrefsTest, OnlyChangedKeysAreWrittenOnceWithTheirLastValue)
{
    start();
    quit(); // nothing changed: nothing written
    EXPECT_TRUE(rows().isEmpty());

    Prefs::SetPref("language", "de");
    Prefs::SetPref("language", "fr");
    Prefs::SetPref("recordClipHistory", true); // its current value: still written
    quit();
    // Text carries type code "2" and a boolean type code "3", with true written as "True".
    EXPECT_EQ(rows(), (QList<Row>{{"language", "fr", "2", QVariant()}, {"recordClipHistory", "True", "3", QVariant()}}));
    EXPECT_TRUE(Prefs::prefsinstance()->preferencesState().isEmpty());

    Prefs::SetPref("language", "it"); // a later save replaces the row
    quit();
    // rows() sorts by K1_ID. The language row has moved from first to last, so a save removes the
    // old row and inserts a new one, while the unmarked recordClipHistory row keeps its place.
    EXPECT_EQ(rows(), (QList<Row>{{"recordClipHistory", "True", "3", QVariant()}, {"language", "it", "2", QVariant()}}));
}

TEST_F(PrefsTest, EmptyKeysAndNilValuesAreRefusedAndChangeNothing)
{
    start();
    struct Case {
        const char *name;
        std::function<void()> call;
        int code;
        QString message;
    };
    // The first case breaks both rules at once and expects code 100, which fixes the order of the
    // checks: the key first, then the value.
    const Case cases[] = {
        {"set with empty key and nil value", [] { Prefs::SetPref("", QVariant()); }, 100,
         "Preference could not be set. Key is empty."},
        {"set with empty key", [] { Prefs::SetPref("", 1); }, 100, "Preference could not be set. Key is empty."},
        {"set with nil value", [] { Prefs::SetPref("language", QVariant()); }, 101,
         "Preference could not be set. Value is a nil object."},
        {"get with empty key", [] { (void)Prefs::GetPref(""); }, 200, "Preference could not be read. Key is empty."},
    };
    // A different exception type is not caught here and fails the test, so the type counts as much
    // as the number and the message.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "no exception";
        } catch (const Prefs::preferencesException &e) {
            EXPECT_EQ(e.errorNumber(), c.code);
            EXPECT_EQ(e.message(), c.message);
        }
    }
    // A refused call must leave neither a changed value nor a mark, or the next save would write a
    // row for it.
    EXPECT_EQ(Prefs::GetPref("language"), QVariant("en"));
    EXPECT_TRUE(Prefs::prefsinstance()->preferencesState().isEmpty());
    Prefs::prefsinstance()->checkInvariants();
}

// SetUp discards the store and this test never calls start(). Reading, setting and resetting need
// a loaded store and throw without one. SavePrefs is the exception, because a quit may come before
// the preferences were loaded.
TEST_F(PrefsTest, BeforeLoadingTheStoreIsNotThere)
{
    EXPECT_FALSE(Prefs::prefsInitialized());
    EXPECT_THROW((void)Prefs::GetPref("language"), toolkit::NilObjectException);
    EXPECT_THROW(Prefs::SetPref("language", "de"), toolkit::NilObjectException);
    EXPECT_THROW(Prefs::ResetPrefs(), toolkit::NilObjectException);
    EXPECT_THROW(Prefs::SetQuillboxFolder(toolkit::FolderItem(home.path())), toolkit::NilObjectException);
    Prefs::SavePrefs(); // does nothing
    EXPECT_FALSE(QFileInfo::exists(prefsPath()));
    EXPECT_EQ(quits, 0);
}

// ResetPrefs empties the table, asks for the quit through the quit handler and turns off saving
// for the rest of the run. Without that last part, the save at quit would bring back keys set
// before or after the reset.
TEST_F(PrefsTest, FullResetDeletesEveryStoredPreferenceAndWritesNoneOfThatRun)
{
    start();
    Prefs::SetPref("language", "de");
    Prefs::SetPref("MainWindowScreen0Width", 900);
    quit();
    // Two rows have to be there first, or the empty table at the end would prove nothing.
    ASSERT_EQ(rows().size(), 2);

    start();
    Prefs::SetPref("source_font", "Menlo");
    Prefs::ResetPrefs();
    EXPECT_EQ(quits, 1);
    // The store still accepts the change after a reset; it is just not written by the quit below.
    Prefs::SetPref("MainWindowScreen0Top", 40); // windows save their frames while closing
    quit();
    EXPECT_TRUE(rows().isEmpty());

    start();
    EXPECT_EQ(Prefs::GetPref("language"), QVariant("en"));
    EXPECT_EQ(Prefs::GetPref("source_font"), QVariant("Monaco"));
    EXPECT_FALSE(Prefs::GetPref("MainWindowScreen0Width").isValid());
    EXPECT_TRUE(boxes().shown.isEmpty()); // and no migration question after a reset
}

// Window keys are recognised by how they begin, in any letter case: "mainwindowscreen1Top" goes,
// but "xMainWindow" stays because the name is not at its start. "vexDebugWindow.Top" stays too,
// since its beginning is not among the ones deleted.
TEST_F(PrefsTest, WindowResetDeletesOnlyWindowKeysAndWritesNoneOfThatRun)
{
    // Written before start(), so the rows are loaded like those of an earlier run.
    writePrefsFile(prefsPath(), {
                                    {"MainWindowScreen0Width", "900", "1", {}},
                                    {"MainWindow_Splitter_Browser_Position", "200", "1", {}},
                                    {"mainwindowscreen1Top", "30", "1", {}},
                                    {"PREFSWINDOWScreen0Left", "10", "1", {}},
                                    {"customfunctionWindowScreen0Top", "10", "1", {}},
                                    {"quillboxPalletScreen0Top", "10", "1", {}},
                                    {"inspectorWindowScreen0Top", "10", "1", {}},
                                    {"vexDebugWindow.Top", "10", "1", {}},
                                    {"source_fontsize", "16", "1", {}},
                                    {"xMainWindow", "1", "1", {}},
                                });
    start();
    // Not a window key, yet it is missing from the expected rows as well: after a window reset the
    // whole run saves nothing, not just its window frames.
    Prefs::SetPref("language", "de");
    Prefs::SetPref("MainWindowScreen0Top", 5);
    Prefs::ResetWindowPrefs();
    EXPECT_EQ(quits, 1);
    quit();
    EXPECT_EQ(rows(), (QList<Row>{{"vexDebugWindow.Top", "10", "1", {}},
                                  {"source_fontsize", "16", "1", {}},
                                  {"xMainWindow", "1", "1", {}}}));
}

// A save is all or nothing. The value without a type code is set between two good ones, so writing
// them one by one without undoing would leave "fr" in the file or a row missing.
TEST_F(PrefsTest, AValueOfAKindTheFileCannotKeepFailsTheSaveAndLosesNothing)
{
    start();
    Prefs::SetPref("language", "de");
    Prefs::SetPref("source_fontsize", 16);
    quit();
    const QList<Row> before = rows();

    start();
    Prefs::SetPref("language", "fr");
    Prefs::SetPref("source_fontsize", QDateTime::currentDateTime()); // no type code
    Prefs::SetPref("about_top", 50);
    quit();
    EXPECT_EQ(shownMessages(), QStringList{locPref::kUnableToSavePrefs.text()});
    EXPECT_EQ(rows(), before); // nothing deleted, nothing half written
    // All three keys keep their marks, including the two that could have been stored. Clearing
    // them early would drop those changes from the next save.
    EXPECT_EQ(Prefs::prefsinstance()->preferencesState().count(), 3); // still marked

    // The same run goes on: replacing the bad value is enough for the next save to succeed, with
    // no new start.
    Prefs::SetPref("source_fontsize", 18);
    quit(); // the marked keys are written again
    EXPECT_EQ(rows(), (QList<Row>{{"language", "fr", "2", {}}, {"source_fontsize", "18", "1", {}},
                                  {"about_top", "50", "1", {}}}));
    EXPECT_TRUE(Prefs::prefsinstance()->preferencesState().isEmpty());
}

// 4096 bytes of 'x' are no SQLite database. The run goes on with the defaults, and the failed save
// must not replace the file, as its contents may still matter to the user.
TEST_F(PrefsTest, AnUnreadableFileIsToldRunsOnTheDefaultsAndIsNotTouched)
{
    // start() has not run yet, so the folders must be made here before the file can be written.
    QDir().mkpath(QFileInfo(prefsPath()).path());
    QFile file(prefsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();

    start();
    EXPECT_EQ(shownMessages(), QStringList{locPref::kUnableToReadPrefs.text()});
    EXPECT_EQ(Prefs::GetPref("source_fontsize"), QVariant(qint64(12)));
    Prefs::SetPref("language", "de");
    quit();
    // The first message is still in the list; the quit adds the second.
    EXPECT_EQ(shownMessages(), (QStringList{locPref::kUnableToReadPrefs.text(), locPref::kUnableToSavePrefs.text()}));
    EXPECT_EQ(qbtest::readFile(prefsPath()), QByteArray(4096, 'x'));
    // Unlike a folder that cannot be created, an unreadable file does not end the application.
    EXPECT_EQ(quits, 0);
}

TEST_F(PrefsTest, AFolderThatCannotBeCreatedIsToldAndQuits)
{
    // A file where the brand folder should be.
    QFile blocker(home.file(".local/share/Orvenna"));
    // A plain file under the brand folder's name keeps any folder from being created beneath it.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    start();
    EXPECT_EQ(shownMessages(), QStringList{locPref::kCouldNotCreate.text()});
    EXPECT_EQ(quits, 1);
    // The store exists although it has no database, so the rest of the application can read
    // defaults and set values until the quit takes effect.
    EXPECT_TRUE(Prefs::prefsInitialized());
    EXPECT_EQ(Prefs::prefsinstance()->preferencesDB(), nullptr);
    EXPECT_EQ(Prefs::GetPref("language"), QVariant("en"));
    Prefs::SetPref("language", "de");
    quit(); // no file in this run: nothing is saved, nothing more is told
    EXPECT_EQ(boxes().shown.size(), 1);
}

TEST_F(PrefsTest, AFileThatCannotBeOpenedInFoldersThatExistSaysWhatIsWrong)
{
    // The folders are there; in the place of the file stands a folder.
    ASSERT_TRUE(QDir().mkpath(prefsPath()));

    start();
    // Stops the test when no box was shown, since first() needs a list that is not empty.
    ASSERT_EQ(boxes().shown.size(), 1);
    const toolkit::MessageBoxRequest &box = boxes().shown.first();
    // Two failures have two messages: one for folders that cannot be made, one for a file that
    // cannot be opened in folders that exist.
    EXPECT_EQ(box.message, locPref::kCouldNotOpenFile.text());
    EXPECT_NE(box.message, locPref::kCouldNotCreate.text()) << "no folder failed";
    EXPECT_EQ(box.explanation, QStringLiteral("\"%1\": there is a folder of that name.").arg(prefsPath()));
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(Prefs::prefsinstance()->preferencesDB(), nullptr);
    EXPECT_TRUE(QFileInfo(prefsPath()).isDir()) << "left as it was";
}

// start() builds its own defaults, so this test loads by hand to keep a pointer to them. Changes
// go straight into that object; a new start therefore needs a fresh one, or it would take the last
// run's values for defaults.
TEST_F(PrefsTest, TheStoreUsesTheDefaultsObjectItself)
{
    auto defaults = std::make_shared<QBDefaultPrefs>();
    Prefs::LoadPrefs("Orvenna", "Quillbox 6", "Quillbox 5", defaults);
    Prefs::SetPref("language", "de");
    EXPECT_EQ(defaults->lookup("language"), QVariant("de"));
}

TEST_F(PrefsTest, InitializeStartsANewBackupEveryTime)
{
    start();
    // Put in by hand, so the check below shows that Initialize dropped an entry and did not merely
    // find none.
    Prefs::BackupDictionary().setValue("MainWindowScreen0Top", 3);
    Prefs::Initialize("Orvenna", "Quillbox 6", "Quillbox 5", std::make_shared<QBDefaultPrefs>());
    EXPECT_TRUE(Prefs::BackupDictionary().isEmpty());
}
