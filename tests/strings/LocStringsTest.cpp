// The loc constants against their table, the texts that are easy to get subtly wrong, and the
// lookup's language choice and fallback to English.
#include "common/TestSupport.h"
#include "strings/LocLookup.h"
#include "strings/LocStrings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>

// Failure messages show texts as text, not as lists of UTF-16 units.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Every test starts and ends with no translation tables and the locale it found.
class LocStrings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QLocale() copies the process-wide default, so the copy must be taken before a test body
        // calls QLocale::setDefault; TearDown puts it back from here.
        m_locale = QLocale();
        LocLookup::clearTranslations();
    }
    void TearDown() override
    {
        // GoogleTest runs this even when a failed ASSERT has left the body early, so tests that
        // register tables or switch the locale need no cleanup of their own for either.
        LocLookup::clearTranslations();
        QLocale::setDefault(m_locale);
    }

private:
    QLocale m_locale;
};

// One row as the tests compare it: the key is module and constant joined by a dot, as in
// locMenu.kFileClose, and the English text has its escapes already decoded.
struct TableRow {
    QString key;
    QString english;
};

// Decodes the two-character escapes that let a cell hold tabs and line ends without breaking the
// table's rows and columns. An unlisted escape just loses its backslash, so \q gives q.
QString unescapeCell(const QString &cell)
{
    QString out;
    for (qsizetype i = 0; i < cell.size(); ++i) {
        // A backslash that ends the cell has nothing to escape and is kept. The same test keeps
        // the ++i below inside the string.
        if (cell[i] != u'\\' || i + 1 == cell.size()) {
            out.append(cell[i]);
            continue;
        }
        // The escaped character is consumed here, so it cannot start another escape: a cell of two
        // backslashes and an n becomes one backslash and an n, not a line feed.
        switch (cell[++i].unicode()) {
        case u'n': out.append(u'\n'); break;
        case u't': out.append(u'\t'); break;
        case u'r': out.append(u'\r'); break;
        default: out.append(cell[i]); break; // "\\"
        }
    }
    return out;
}

// The committed table: module, constant, english, origin, note.
QList<TableRow> readTable(const QString &path, QString *error)
{
    QFile f(path);
    // A failure puts its message in *error and returns no rows. Success leaves *error as it was,
    // so the caller must pass in an empty string to tell the two apart.
    if (!f.open(QIODevice::ReadOnly)) {
        *error = path + ": " + f.errorString();
        return {};
    }
    QList<TableRow> rows;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (qsizetype n = 1; n < lines.size(); ++n) { // line 0 names the columns
        // The line feed that ends the last row leaves an empty element after the split; without
        // this skip it would be reported as a row with one column.
        if (lines[n].isEmpty())
            continue;
        // split() keeps empty parts, so a row with an empty English text or an empty note still
        // has its five cells.
        const QStringList cells = lines[n].split(u'\t');
        // One malformed row rejects the whole table, because the rows are later matched to the
        // constants by position. The message uses n + 1 since n counts from zero and editors count
        // lines from one.
        if (cells.size() != 5) {
            *error = QStringLiteral("%1:%2: %3 columns").arg(path).arg(n + 1).arg(cells.size());
            return {};
        }
        // Only the English cell is unescaped and kept; the origin and note cells matter for the
        // column count alone.
        rows.append({cells[0] + u'.' + cells[1], unescapeCell(cells[2])});
    }
    return rows;
}

// Rows and constants are compared index by index, so allLocStrings() must keep the order of the
// table. A constant that is added, removed or moved has to change in both places.
TEST_F(LocStrings, EveryConstantHasTheKeyAndEnglishTextOfTheTable)
{
    // The source folder as the test environment names it, else as this file's path gives it,
    // so that the check also runs when the executable is started by hand.
    QString source = qbtest::sourceDir();
    if (source.isEmpty())
        source = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/../..";
    QString error;
    const QList<TableRow> table = readTable(source + "/strings/loc_table.tsv", &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Without this, an empty table beside an empty list of constants would pass with nothing
    // compared.
    ASSERT_FALSE(table.isEmpty());

    const auto constants = allLocStrings();
    // This must stop the test rather than just record a failure: the loop below runs to the
    // table's size and would read past the end of a shorter list of constants.
    ASSERT_EQ(qsizetype(constants.size()), table.size());
    QSet<QString> keys;
    for (qsizetype i = 0; i < table.size(); ++i) {
        const LocString &c = constants[size_t(i)];
        SCOPED_TRACE(table[i].key.toStdString());
        EXPECT_EQ(c.key(), table[i].key);
        EXPECT_EQ(c.english(), table[i].english);
        // With no translation present, reading a constant yields its English text exactly.
        EXPECT_EQ(c.text(), table[i].english);
        // The implicit conversion is checked apart from text(), as code that assigns a constant
        // straight to a QString goes through it.
        EXPECT_EQ(QString(c), table[i].english);
        // A key repeated in both the table and the constants would still match row by row, so only
        // this set reveals it.
        EXPECT_FALSE(keys.contains(c.key())) << "key listed twice";
        keys.insert(c.key());
    }
}

// The expected texts are written out here instead of being read from the table, so a slip made in
// both the table and the constants still fails.
TEST_F(LocStrings, TrickyTextsReadExactly)
{
    struct Case {
        const char *name;
        LocString constant;
        QString expected;
    };
    // Blanks at either end, the single character U+2026 as against three points, and the unusual
    // spellings all count. Tidying up one of these texts elsewhere makes its case fail.
    const Case cases[] = {
        {"trailing blank", locAbout::kVersionLabel, QStringLiteral("version ")},
        {"trailing blank before a value", locPref::kStaticText_LastCheck, QStringLiteral("Last check: ")},
        {"leading blank", locQBHist::kErr_dbCouldNotBeCreated3, QStringLiteral(" database.")},
        {"ellipsis character", locMenu::kEditFindFind, QStringLiteral("&Find\u2026")},
        {"blank before the ellipsis", locPref::kButtonLabel_ResetWindowPrefs, QStringLiteral("Reset window positions \u2026")},
        {"three points, not an ellipsis", locMenu::kGoToLine, QStringLiteral("Go to &Line...")},
        {"misspelt wil", locPref::kDialogXTE_prompt,
         QStringLiteral("Select the application you wil use as an external editor.")},
        {"quotes, no full stop", locQBClipStrings::kExplanationConvert,
         QStringLiteral("This old file will be moved to the folder \"Converted clips\"")},
        {"no blank after the quote", locFindReplace::kReplaceIllegal,
         QStringLiteral("\"%1\"could not be replaced. The replace would result in an invalid XML format.")},
        {"empty in English", locMenu::kCommandBackSpaceShortCut, QString()},
        {"Find & Replace keeps its ampersand", locPref::kGrowlFolderLabelFindReplace, QStringLiteral("Find & Replace")},
        {"caret placeholder", locDataSource::kFolderStructureMissing,
         QStringLiteral("The necessary folder structure could not be created. ^1 cannot continue.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.constant.text(), c.expected);
    }

    // Each » takes two bytes in UTF-8 and Move takes four, hence the size of 8 below. The literal
    // works unsplit because M is no hexadecimal digit and so ends the \xBB escape.
    EXPECT_EQ(locCFInstaller::kButtonMoveRight.text().toUtf8(), QByteArray("\xC2\xBBMove\xC2\xBB"));
    EXPECT_EQ(locCFInstaller::kButtonMoveRight.text().toUtf8().size(), 8);
    EXPECT_EQ(locMenu::KHelpHTML.key(), QStringLiteral("locMenu.KHelpHTML"));
    // The symbol bar tells script folders from scripts by these two texts alone.
    EXPECT_NE(locSourceView::kScripts.text(), locSourceView::kScriptsGroups.text());
    EXPECT_NE(locSourceView::kScripts.key(), locSourceView::kScriptsGroups.key());
    // Two constants may share one text; it is their keys that must differ.
    EXPECT_EQ(locDataSource::kErr_CouldNotCreateBrandFolder.text(), locDataSource::kErr_CouldNotCreateProductFolder.text());
}

TEST_F(LocStrings, AboutTextKeepsItsParagraphs)
{
    const QString text = locAbout::kText;
    EXPECT_TRUE(text.startsWith("Orvenna Quillbox is a utility to manage the FileMaker clipboard.\n\n"));
    EXPECT_FALSE(text.contains(u'\r'));
    // This also protects the split below: with three line feeds in a row, the next paragraph would
    // begin with a line feed and its heading would not be found by startsWith.
    EXPECT_FALSE(text.contains("\n\n\n"));
    EXPECT_FALSE(text.endsWith(u'\n'));
    // Every credit paragraph opens with a heading line that ends in a colon.
    const QStringList paragraphs = text.split("\n\n");
    ASSERT_GE(paragraphs.size(), 6);
    // The line feed is part of the match, so the heading must be the paragraph's entire first line
    // and not just the start of a longer one.
    for (const char *heading : {"Coding:", "Japanese translation:", "Spanish translation:", "Code editor control:", "Icons:"})
        EXPECT_TRUE(std::any_of(paragraphs.begin(), paragraphs.end(),
                                [&](const QString &p) { return p.startsWith(QString::fromLatin1(heading) + u'\n'); }))
            << heading;
}

TEST_F(LocStrings, ReadersComposeMessagesExactly)
{
    // Placeholders are the reader's to fill; the constants hand them over untouched.
    EXPECT_EQ(locFindReplace::kReplaced.text().arg(QString::number(3), "abc", "xyz"),
              QStringLiteral("3 occurence(s) of \"abc\" were replaced with \"xyz\"."));
    // The missing blank after the closing quote belongs to the constant, so it shows up in the
    // composed message too.
    EXPECT_EQ(locFindReplace::kReplaceIllegal.text().arg("abc"),
              QStringLiteral("\"abc\"could not be replaced. The replace would result in an invalid XML format."));
    // A failed search for a text with "&" offers its entity form, after a carriage return.
    EXPECT_EQ(locFindReplace::kWasNotFound.text().arg("a&b") + u'\r' + locFindReplace::kSuggest.text().arg("a&amp;b"),
              QStringLiteral("\"a&b\" was not found.\rDo you mean \"a&amp;b\"?"));
    // A database that cannot be created: exactly one blank on each side of the file name.
    const QString eol = QStringLiteral("\n");
    // The blank before the file name ends the second part and the blank after it starts the third,
    // so the reader adds none. The two line ends after the heading come from the reader.
    EXPECT_EQ(locQBHist::kSQLErrorString.text() + eol + eol + locQBHist::kErr_dbCouldNotBeCreated2.text() + "QuillboxClipDB" +
                  locQBHist::kErr_dbCouldNotBeCreated3.text(),
              QStringLiteral("SQL Error\n\nAn error occurred while creating the QuillboxClipDB database."));
    // Each arg() call fills the lowest-numbered placeholder left, so the order of the calls
    // matters: 10 and then 8 gives 10.8.
    EXPECT_EQ(locZRApp::kOSNotSupported.text().arg(10).arg(8),
              QStringLiteral("Your operating system is not supported. You need OS X 10.8 or later."));
    // arg() does not know the ^1 form, so it is filled by replace(). That changes its string in
    // place, hence the QString made from the constant first.
    EXPECT_EQ(QString(locDataSource::kErr_CouldNotCreateBrandFolder).replace("^1", "Orvenna"),
              QStringLiteral("Error: the 'Orvenna' folder could not be created in the \"Application Support\" folder."));
    // Only the line feed is appended here; the blank in front of it is the last character of the
    // constant.
    EXPECT_EQ(locBridge::kExtensionInstalled.text().replace("<path>", "/home/u/Downloads") + u'\n',
              QStringLiteral("The Quillbox Helper plug-in has been downloaded to \"/home/u/Downloads\". \n"));
}

// A German table is registered so that the lookup has something it could wrongly pick; the code xx
// must still give English for every constant.
TEST_F(LocStrings, UnknownLanguageFallsBackToEnglish)
{
    LocLookup::registerTranslation("de", {{"locMenu.kFileClose", QStringLiteral("&Schlie\u00dfen")}});
    for (const LocString &c : allLocStrings()) {
        SCOPED_TRACE(c.key().toStdString());
        ASSERT_EQ(c.text("xx"), c.english());
    }
}

TEST_F(LocStrings, RegisteredTranslationServesItsLanguageOnly)
{
    LocLookup::registerTranslation("de", {{"locMenu.kFileClose", QStringLiteral("&Schlie\u00dfen")},
                                          {"locAbout.kVersionLabel", QStringLiteral(" Version\u2026 ")}});
    EXPECT_EQ(locMenu::kFileClose.text("de"), QStringLiteral("&Schlie\u00dfen"));
    EXPECT_EQ(locMenu::kFileClose.text("DE"), QStringLiteral("&Schlie\u00dfen")) << "codes compare without case";
    EXPECT_EQ(locAbout::kVersionLabel.text("de"), QStringLiteral(" Version\u2026 ")) << "returned as stored";
    EXPECT_EQ(locMenu::kFileQuit.text("de"), QStringLiteral("Quit")) << "a key the table lacks is English";
    EXPECT_EQ(locMenu::kFileClose.text("en"), QStringLiteral("&Close"));
    EXPECT_EQ(locMenu::kFileClose.text("ja"), QStringLiteral("&Close"));
    // At this point only the table for de exists, so the region part is dropped to find it.
    EXPECT_EQ(locMenu::kFileClose.text("de-CH"), QStringLiteral("&Schlie\u00dfen")) << "a region falls back to its language";

    LocLookup::registerTranslation("de_CH", {{"locMenu.kFileQuit", QStringLiteral("Beenden (CH)")}});
    // The fallback works key by key: the region's table answers first, then the table of its
    // language, then English. It does not run the other way, so plain de still reads Quit below.
    EXPECT_EQ(locMenu::kFileQuit.text("de_ch"), QStringLiteral("Beenden (CH)"));
    EXPECT_EQ(locMenu::kFileClose.text("de_ch"), QStringLiteral("&Schlie\u00dfen"));
    EXPECT_EQ(locMenu::kFileQuit.text("de"), QStringLiteral("Quit"));
}

TEST_F(LocStrings, EmptyCodeMeansTheRunningLanguage)
{
    LocLookup::registerTranslation("de", {{"locMenu.kFileClose", QStringLiteral("&Schlie\u00dfen")}});

    // Nothing resets the lookup between the three locale changes in this test, so the running
    // language has to follow the default locale at each call.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(LocLookup::runningLanguage(), QStringLiteral("de"));
    EXPECT_EQ(QString(locMenu::kFileClose), QStringLiteral("&Schlie\u00dfen"));
    EXPECT_EQ(locMenu::kFileQuit.text(), QStringLiteral("Quit"));

    // English first among the user's languages wins over a language that has a table.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(LocLookup::runningLanguage(), QStringLiteral("en"));
    EXPECT_EQ(QString(locMenu::kFileClose), QStringLiteral("&Close"));

    // A language without a table runs in English.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    // The reported language is the one whose texts are really used, not the user's: Japanese has
    // no table here, so the answer is en.
    EXPECT_EQ(LocLookup::runningLanguage(), QStringLiteral("en"));
    EXPECT_EQ(locMenu::kFileClose.text(), QStringLiteral("&Close"));
}

TEST_F(LocStrings, TranslationFilesAreReadFromAFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file's base name supplies the language code, which is why languages() reports ja below.
    QFile ja(dir.filePath("ja.tsv"));
    ASSERT_TRUE(ja.open(QIODevice::WriteOnly));
    // The doubled backslashes put two-character escapes into the file for the loader to decode.
    // The lines cover a comment, good entries, a CRLF end, a line without a tab, an unknown
    // escape, a blank line and an empty text.
    ja.write(QStringLiteral("# Japanese\n"
                     u"locMenu.kFileClose\t\u9589\u3058\u308b(&C)\n"
                     u"locAbout.kText\t\u4e00\\n\\n\u4e8c\\\\\r\n"
                     u"not a line\n"
                     u"locMenu.kFileQuit\tbad \\q escape\n"
                     u"\n"
                     u"locMenu.kCommandBackSpaceShortCut\t\n")
                 .toUtf8());
    // Closing writes out what QFile still buffers; the loader opens the file by itself and could
    // otherwise find it incomplete.
    ja.close();
    QFile(dir.filePath("readme.txt")).open(QIODevice::WriteOnly); // not a table

    const QStringList problems = LocLookup::loadTranslationFolder(dir.path());
    // The two problems are the line without a tab and the \q escape. The comment, the blank line,
    // the empty text and readme.txt must not be reported.
    EXPECT_EQ(problems.size(), 2) << problems.join("; ").toStdString();
    EXPECT_EQ(LocLookup::languages(), QStringList{"ja"});
    EXPECT_EQ(locMenu::kFileClose.text("ja"), QStringLiteral("\u9589\u3058\u308b(&C)"));
    EXPECT_EQ(locAbout::kText.text("ja"), QStringLiteral("\u4e00\n\n\u4e8c\\")) << "escapes decoded, CRLF line end dropped";
    EXPECT_EQ(locMenu::kFileQuit.text("ja"), QStringLiteral("Quit")) << "a broken line is skipped";
    EXPECT_EQ(locMenu::kCommandBackSpaceShortCut.text("ja"), QString()) << "an empty text is a text";
}

TEST_F(LocStrings, ShippedTranslationsBesideTheProgramAreReadOnFirstUse)
{
    // "zz" is no language a user has, so a file left behind by an interrupted run is harmless.
    const QString folder = QCoreApplication::applicationDirPath() + "/loc";
    // Remembered so that the test removes the folder only if it made it; a loc folder that was
    // there before stays.
    const bool madeFolder = !QDir(folder).exists();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/zz.tsv";
    {
        // The inner block closes the file, and so writes it out, before the folder is read.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("locMenu.kFileClose\tZZ close\n");
    }
    LocLookup::reloadTranslations();
    EXPECT_EQ(locMenu::kFileClose.text("zz"), QStringLiteral("ZZ close"));
    // Other translation files may lie in the same folder, so this asks only whether zz is among
    // the languages.
    EXPECT_TRUE(LocLookup::languages().contains("zz"));
    // The checks above are EXPECTs, which carry on after a failure, so this cleanup is still
    // reached. An ASSERT there would leave the file behind.
    QFile::remove(path);
    if (madeFolder)
        QDir().rmdir(folder);
}

// A program installed without a loc folder is a normal case: there is no problem text, no language
// is listed, and lookups give English.
TEST_F(LocStrings, MissingFolderLoadsNothingAndSaysNothing)
{
    EXPECT_TRUE(LocLookup::loadTranslationFolder(QDir::tempPath() + "/no-such-loc-folder").isEmpty());
    EXPECT_TRUE(LocLookup::languages().isEmpty());
    EXPECT_EQ(locMenu::kFileClose.text("ja"), QStringLiteral("&Close"));
}

} // namespace
