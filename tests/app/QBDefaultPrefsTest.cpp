// The table of preference defaults.
#include "PrefsTestSupport.h"

#include "app/QBDefaultPrefs.h"

#include <QDir>

// Compares position by position, so both the order and the spelling of the keys are fixed. A new
// default has to be added here in its place, and both counts of 29 changed.
TEST(QBDefaultPrefs, HoldsTheTwentyNineDefaultsInTheirOrder)
{
    // Has to come before the defaults are built, since the clips folder is named from the home
    // folder.
    qbtest::TempHome home;
    const QString clips = QDir(home.path()).filePath("Documents/Quillbox Clips");
    struct Entry {
        const char *key;
        QVariant value;
    };
    const Entry entries[] = {
        {"clipsPath", clips},
        {"lastPath", clips},
        {"windowToolbarVisible", true},
        {"MainWindow_Splitter_Browser_Collapsed", false},
        {"MainWindow_SplitterList_Collapsed", false},
        {"inspector_visible", false},
        {"source_linenumbers", true},
        {"source_hiddencharacters", false},
        {"source_font", QString("Monaco")},
        {"source_fontsize", qint64(12)},
        {"OccSelectorMenu", true},
        {"recordClipHistory", true},
        {"recordDock", true},
        {"recordSetUnreadOnClose", false},
        {"language", QString("en")},
        {"about_top", qint64(100)},
        {"about_left", qint64(400)},
        {"prefs_lastPane", qint64(0)},
        {"searchWrapAround", true},
        {"searchIgnoreCase", true},
        {"searchStartFromTop", false},
        {"searchRegExSearch", false},
        {"searchGreedy", false},
        {"searchDotMatch", false},
        {"searchTargetAsOnelIne", false},
        {"autoPaste", false},
        {"showMainWindowOnStartup", true},
        {"hideMainWindowOnSwitchAway", false},
        {"externalEditorPath", QBDefaultPrefs::defaultExternalEditorPath()},
    };
    const QBDefaultPrefs defaults;
    // Stops on a wrong count, because the loop below indexes both tables up to 28.
    ASSERT_EQ(defaults.count(), 29);
    for (int i = 0; i < 29; ++i) {
        SCOPED_TRACE(entries[i].key);
        EXPECT_EQ(defaults.key(i).toString(), QString::fromLatin1(entries[i].key)); // spelling kept
        EXPECT_EQ(defaults.values().at(i), entries[i].value);
        // Checked apart from the value: QVariant compares an int 12 equal to a qint64 12, so the
        // line above would not notice a changed type.
        EXPECT_EQ(defaults.values().at(i).metaType(), entries[i].value.metaType());
    }
    EXPECT_TRUE(QBDefaultPrefs::defaultExternalEditorPath().endsWith("/TextEdit.app"));
    // The defaults only name the clips folder.
    EXPECT_FALSE(QFileInfo::exists(clips)); // nothing is created
}

// "Absent" matters here: such a key must not turn up with an empty or false value, as the store
// tells "no default" apart by an invalid QVariant.
TEST(QBDefaultPrefs, KeysWithoutADefaultAreAbsentAndOtherSpellingsFindTheirDefault)
{
    const QBDefaultPrefs defaults;
    for (const char *key : {"ShowPalletPref", "alwaysConvert", "GrowlSearchResults", "color_xml_Comment",
                            "MainWindow_Splitter_Browser_Position", "searchHistory"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(defaults.hasKey(QString::fromLatin1(key)));
    }
    EXPECT_EQ(defaults.lookup("autopaste"), QVariant(false));
    // The table spells it "searchTargetAsOnelIne"; the lookup ignores letter case and finds it.
    EXPECT_EQ(defaults.lookup("searchTargetAsOneline"), QVariant(false));
}
