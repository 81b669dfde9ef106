// Identifying FileMaker windows by title through the xibs table of the strings database.
#include "FMStrsTestSupport.h"

#include "strings/FMStrsScript.h"

using namespace fmstrstest;

namespace {

// Gives each test its own copy of the built strings database, so rows added or a table dropped in
// one test cannot affect the next.
class WindowIdentification : public Fixture {
protected:
    void SetUp() override
    {
        // The base class goes first: the first install of a run builds the database through
        // QBXLAT, which by then must already use this fixture's language sources and message
        // boxes.
        Fixture::SetUp();
        installBuiltDatabase();
    }

    // Adds one row over a connection that closes on return. A QVariant() is stored as NULL, and
    // the values are bound, so brackets and quotes in a title arrive unchanged. Rows of one title
    // should be added in the order the test relies on.
    void addXib(const QString &lang, const QString &title, const QVariant &windowClass, const QVariant &fileName)
    {
        auto db = openFile(fmstrsPath(home));
        ASSERT_TRUE(db->execute("INSERT INTO xibs (appLanguage, windowTitle, windowClass, fileName) VALUES (?, ?, ?, ?)",
                                {lang, title, windowClass, fileName}));
    }
};

} // namespace

TEST_F(WindowIdentification, TitlesNormaliseToTheDialogName)
{
    struct Case { const char *name; QString title; QString normalised; };
    // A quoted part goes together with the blanks around it, which is why Alpha and Beta join.
    // Once the quoted file name is gone, the word for stands at the end of Manage Database for
    // “Invoices” and can be cut as well.
    const Case cases[] = {
        {"name, for and a curly-quoted file", QStringLiteral("Manage Database for \u201cInvoices\u201d"), "Manage Database"},
        {"parenthesised file", "Manage Scripts (Invoices)", "Manage Scripts"},
        {"quoted script and file", QStringLiteral("Edit Script \u201cPrint\u201d (Invoices)"), "Edit Script"},
        {"curly part between two words joins them", QStringLiteral("Alpha \u201cx\u201d Beta"), "AlphaBeta"},
        {"straight quotes", "Manage \"Things\" now", "Managenow"},
        {"three blanks become one", "a   b", "a b"},
        {"FOR in capitals", "Manage Database FOR", "Manage Database"},
        {"for twice loses only the last", "Name for for", "Name for"},
        {"German für", QStringLiteral("Datenbank verwalten f\u00fcr \u201cRechnungen\u201d"), "Datenbank verwalten"},
        {"Dutch voor", QStringLiteral("Database beheren voor \u201cFacturen\u201d"), "Database beheren"},
        {"a word merely ending in for stays", "Manage Comfor", "Manage Comfor"},
        {"outer white space trimmed", "  Manage Themes \t", "Manage Themes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QBXLAT::vexPrepareForWindowTitleSearch(c.title), c.normalised);
    }
    EXPECT_TRUE(messages().isEmpty());
}

// The title is changed in place and the word is compared without case. A second call finds no such
// word at the end and changes nothing.
TEST_F(WindowIdentification, StripTrailingWordCutsOneBlankAndTheWord)
{
    QString title = "Manage Database FoR";
    QBXLAT::vexStripTrailingWord(title, "for");
    EXPECT_EQ(title, "Manage Database");
    QBXLAT::vexStripTrailingWord(title, "for");
    EXPECT_EQ(title, "Manage Database");
    QString bare = "for";
    QBXLAT::vexStripTrailingWord(bare, "for"); // no blank before it
    EXPECT_EQ(bare, "for");
}

TEST_F(WindowIdentification, SeededEnglishTitlesIdentifyTheDialogs)
{
    struct Case { const char *name; QString title; QString windowClass; QString file; };
    // The trailing * of an unsaved document must not prevent a match. The last two titles fit no
    // row, and the answer is then the word unknown, not an empty string.
    const Case cases[] = {
        {"Manage Database", QStringLiteral("Manage Database for \u201cInvoices\u201d"), "MFWindow", "IDD_DEFINE_DATABASE.xib"},
        {"Manage Custom Functions", QStringLiteral("Manage Custom Functions for \u201cInvoices\u201d"), "MFWindow",
         "IDD_DEFINE_FUNCTIONS.xib"},
        {"Manage Scripts", "Manage Scripts (Invoices)", "MFWindow", "ManageScripts.xib"},
        {"Script Workspace", "Script Workspace (Invoices)", "NSWindow", "ScriptingWorkspace.xib"},
        {"Edit Script", QStringLiteral("Edit Script \u201cPrint\u201d (Invoices)"), "MFWindow", "EditScripts.xib"},
        {"Manage Themes", "Manage Themes", "MFWindow", "IDD_DEFINE_THEMES.xib"},
        {"unsaved mark", QStringLiteral("Manage Database for \u201cInvoices\u201d*"), "MFWindow", "IDD_DEFINE_DATABASE.xib"},
        {"document window", "Invoices", "MFWindow", "unknown"},
        {"empty title", "", "", "unknown"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QBXLAT::vexGetWindowIdentification(c.title, c.windowClass), c.file);
    }
    EXPECT_EQ(QBXLAT::vexGetWindowIdentification("Manage Database for \u201cInvoices\u201d", "MFWindow")
                  .remove(".xib"),
              "IDD_DEFINE_DATABASE");
}

TEST_F(WindowIdentification, SeededRowsAreTheOnesTheProgramCarries)
{
    auto db = openFile(fmstrsPath(home));
    // The count fits only while the database holds nothing but its seeded rows, so no addXib()
    // call may come before it.
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM xibs"), FMStrsScript::xibRows().size());
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM xibs WHERE fileName NOT LIKE '%.xib'"), 0);
}

TEST_F(WindowIdentification, OtherLanguageOrNoFileMakerGivesUnknown)
{
    const QString title = QStringLiteral("Manage Database for \u201cInvoices\u201d");
    // Assigning the variable is enough, as the fixture's language source reads it at each call.
    // The title is one that matches under en, so only the language can cause the miss.
    appLanguage = QStringLiteral("de");
    EXPECT_EQ(QBXLAT::vexGetWindowIdentification(title, "MFWindow"), "unknown");
    appLanguage = std::nullopt;
    EXPECT_EQ(QBXLAT::vexGetWindowIdentification(title, "MFWindow"), "unknown");
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(WindowIdentification, LookupsRunInOrderClassFirst)
{
    // Panel.xib has to go in first: if the window class were ignored, both calls below would
    // return it and the first check would fail.
    addXib("en", "Foo", "NSPanel", "Panel.xib");
    addXib("en", "Foo", "MFWindow", "Window.xib");
    // With the class the second row answers; without it, the first row of the title does.
    EXPECT_EQ(QBXLAT::vexGetWindowIdentification("Foo (File)", "MFWindow"), "Window.xib");
    EXPECT_EQ(QBXLAT::vexGetWindowIdentification("Foo (File)", "Other"), "Panel.xib");
}

TEST_F(WindowIdentification, RawTitleIsTheThirdLookup)
{
    // The title normalises to Odd, which no row has, so the lookups by normalised title miss. The
    // raw title then matches, but only after its trailing * has been taken off.
    addXib("en", "Odd (kept)", QVariant(), "Raw.xib");
    EXPECT_EQ(QBXLAT::vexGetWindowIdentification("Odd (kept)*", "MFWindow"), "Raw.xib");
}

TEST_F(WindowIdentification, EmptyFileNameCountsAsNoMatch)
{
    // This row fits the normalised title Bar and the class, yet its empty file name must not end
    // the search; the raw title Bar (x) finds the next row. For Baz, the NULL file name is the
    // only candidate, so the result is unknown.
    addXib("en", "Bar", "MFWindow", "");
    addXib("en", "Bar (x)", QVariant(), "Raw.xib");
    EXPECT_EQ(QBXLAT::vexGetWindowIdentification("Bar (x)", "MFWindow"), "Raw.xib");
    addXib("en", "Baz", QVariant(), QVariant());
    EXPECT_EQ(QBXLAT::vexGetWindowIdentification("Baz", "MFWindow"), "unknown");
}

TEST_F(WindowIdentification, TextAfterASingleCornerBracketIsTheFourthLookup)
{
    appLanguage = QStringLiteral("ja");
    const QString dialog = QStringLiteral("\u30c7\u30fc\u30bf\u30d9\u30fc\u30b9\u306e\u7ba1\u7406");
    addXib("ja", dialog, QVariant(), "IDD_DEFINE_DATABASE.xib");
    const QString once = QStringLiteral("\u300cInvoices\u300d") + dialog;
    // The second closing bracket makes it unclear where the dialog name starts, so no text is cut
    // out and nothing matches, although the title ends in the same name.
    const QString twice = QStringLiteral("\u300cIn\u300dvoices\u300d") + dialog;
    EXPECT_EQ(QBXLAT::vexGetWindowIdentification(once, "MFWindow"), "IDD_DEFINE_DATABASE.xib");
    EXPECT_EQ(QBXLAT::vexGetWindowIdentification(twice, "MFWindow"), "unknown");
}

TEST_F(WindowIdentification, MissingTableGivesUnknownWithoutMessage)
{
    {
        // The inner block closes this connection before the lookup, so the table is gone and no
        // handle of the test is left open on the file.
        auto db = openFile(fmstrsPath(home));
        ASSERT_TRUE(db->execute("DROP TABLE xibs"));
    }
    EXPECT_EQ(QBXLAT::vexGetWindowIdentification("Manage Themes", "MFWindow"), "unknown");
    QString untouched = "kept";
    // The last argument is written only when a file name is found; a failed query leaves the
    // caller's text alone.
    QBXLAT::vexQueryXib("en", "Manage Themes", untouched);
    EXPECT_EQ(untouched, "kept");
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(WindowIdentification, TitleTextCannotReachTheSql)
{
    // Were these texts pasted into the statement, OR 1=1 would fit every row and return some file
    // name. As bound values they fit none.
    EXPECT_EQ(QBXLAT::vexGetWindowIdentification("x' OR '1'='1", "' OR 1=1 --"), "unknown");
    auto db = openFile(fmstrsPath(home));
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM xibs"), FMStrsScript::xibRows().size());
}

TEST_F(WindowIdentification, PatternisedTitlesNumberTheirVariableParts)
{
    const QChar mark(char16_t(0xE005));
    const QString title = QStringLiteral("Edit Script \u201cPrint\u201d (Invoices) \"x\"");
    // The delimiters stay and only the text between them is replaced by the mark and a number.
    // Print gets 0 and Invoices 1, while the part in straight quotes starts again at 0.
    EXPECT_EQ(QBXLAT::xvexPatternise01(title),
              QStringLiteral("Edit Script \u201c") + mark + QStringLiteral("0\u201d (") + mark + QStringLiteral("1) \"")
                  + mark + QStringLiteral("0\""));
    // The second form gives all three parts the same number, 2, instead of counting them.
    EXPECT_EQ(QBXLAT::xvexPatternise02(title),
              QStringLiteral("Edit Script \u201c") + mark + QStringLiteral("2\u201d (") + mark + QStringLiteral("2) \"")
                  + mark + QStringLiteral("2\""));
}
