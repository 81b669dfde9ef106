// The preferences file on its own: the stored text and type code of each kind of value, how
// stored texts read back, and the folders it makes.
#include "PrefsTestSupport.h"

#include "app/PrefsPreferencesDatabase.h"

#include <QColor>
#include <QDateTime>

using namespace prefstest;

namespace {

// Separates the keys of a stored dictionary and ends each element of a stored array.
const QString CR = QString(QChar(13));

// Builds what a dictionary looks like after loading. The file keeps its keys but not its values,
// so every key comes back with the value true.
toolkit::Dictionary keySet(const QStringList &keys)
{
    toolkit::Dictionary d;
    for (const QString &k : keys)
        d.setValue(k, true);
    return d;
}

class PrefsDatabaseTest : public PrefsTest {
protected:
    // Each call makes a new object for the same file. The arguments name the brand folder, the
    // application folder, the previous application and the file.
    std::unique_ptr<Prefs::preferencesDatabase> openFile()
    {
        return std::make_unique<Prefs::preferencesDatabase>("Orvenna", "Quillbox 6", "Quillbox 5", "prefs");
    }
};

} // namespace

TEST_F(PrefsDatabaseTest, EachKindIsStoredAsItsTextAndTypeCodeAndReadsBack)
{
    toolkit::Dictionary xy;
    // The values 1 and red are there to be lost: only "x" and "y" reach the file.
    xy.setValue("x", 1);
    xy.setValue("y", QColor(Qt::red));
    struct Case {
        const char *name;
        QVariant value;
        QString text;
        QString code;
        QVariant readBack;
    };
    // Integers come back as qint64 whatever their width was. A colour's first two digits are its
    // transparency, 255 minus alpha: opaque gives 00, and alpha 0x7F (127) gives 128, written 80.
    // An array starts with the code of its element type, 1 for integers or 2 for strings, and each
    // element is followed by a CR. Arrays that are empty, mixed or made of doubles are stored as
    // "0" and read back as an invalid value.
    const Case cases[] = {
        {"int", 5, "5", "1", qint64(5)},
        {"negative 64-bit", qint64(-5000000000), "-5000000000", "1", qint64(-5000000000)},
        {"text", QString("a\tb"), "a\tb", "2", QString("a\tb")},
        {"empty text", QString(""), "", "2", QString("")},
        {"true", true, "True", "3", true},
        {"false", false, "False", "3", false},
        {"opaque colour", QColor(0x12, 0xAB, 0xEF), "&h0012ABEF", "4", QColor(0x12, 0xAB, 0xEF)},
        {"translucent colour", QColor(1, 2, 3, 0x7F), "&h80010203", "4", QColor(1, 2, 3, 0x7F)},
        {"double", 1.5, "1.5", "5", 1.5},
        {"double without a short form", 0.1 + 0.2, "0.30000000000000004", "5", 0.1 + 0.2},
        {"dictionary", QVariant::fromValue(xy), "x" + CR + "y", "6", QVariant::fromValue(keySet({"x", "y"}))},
        {"empty dictionary", QVariant::fromValue(toolkit::Dictionary()), "", "6",
         QVariant::fromValue(toolkit::Dictionary())},
        {"integer array", QVariantList{5, 7}, "1" + CR + "5" + CR + "7" + CR, "7", QVariantList{qint64(5), qint64(7)}},
        {"integer list", QVariant::fromValue(QList<int>{5, 7}), "1" + CR + "5" + CR + "7" + CR, "7",
         QVariantList{qint64(5), qint64(7)}},
        {"string array", QStringList{"a", ""}, "2" + CR + "a" + CR + CR, "7", QStringList{"a", ""}},
        {"string in a variant list", QVariantList{QString("a")}, "2" + CR + "a" + CR, "7", QStringList{"a"}},
        {"string with a CR comes back split", QStringList{"a" + CR + "b"}, "2" + CR + "a" + CR + "b" + CR, "7",
         QStringList{"a", "b"}},
        {"empty array", QVariantList{}, "0", "7", QVariant()},
        {"double array", QVariantList{1.5, 2.5}, "0", "7", QVariant()},
        {"mixed array", QVariantList{1, QString("a")}, "0", "7", QVariant()},
    };
    auto file = openFile();
    toolkit::Dictionary all;
    // The case name is the key, and all cases go into one save. The rows are expected in the order
    // of insertion, which lets the loop below pair them by index.
    for (const Case &c : cases)
        all.setValue(QString::fromLatin1(c.name), c.value);
    file->SavePrefs(all);

    const QList<Row> stored = rows();
    // An ASSERT, because the loop indexes the rows by case number.
    ASSERT_EQ(stored.size(), int(std::size(cases)));
    const toolkit::Dictionary loaded = file->loadPrefs();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stored[i].key, c.name);
        EXPECT_EQ(stored[i].value, QVariant(c.text));
        EXPECT_EQ(stored[i].type, QVariant(c.code));
        const QVariant back = loaded.lookup(QString::fromLatin1(c.name));
        // Checked apart from the value, because QVariant treats numbers of different types as
        // equal: an int 5 would pass for the expected qint64 5.
        EXPECT_EQ(back.metaType(), c.readBack.metaType());
        if (c.readBack.metaType() == QMetaType::fromType<QColor>()) {
            EXPECT_EQ(back.value<QColor>(), c.readBack.value<QColor>());
            EXPECT_EQ(back.value<QColor>().alpha(), c.readBack.value<QColor>().alpha());
        } else if (c.readBack.metaType() == QMetaType::fromType<toolkit::Dictionary>()) {
            EXPECT_EQ(back.value<toolkit::Dictionary>(), c.readBack.value<toolkit::Dictionary>());
        } else {
            EXPECT_EQ(back, c.readBack);
        }
    }
}

// The rows are written directly to the file, so texts that SavePrefs would not produce can be
// tried too. Nothing here may make loading fail: each odd text has a defined result.
TEST_F(PrefsDatabaseTest, StoredTextsReadBackByTheirCode)
{
    struct Case {
        const char *name;
        QVariant text;
        QVariant code;
        QVariant value;
    };
    // A code that is unknown, absent or not a number makes the value plain text. An unreadable
    // integer becomes 0, and a boolean other than "true" in either spelling becomes false. A
    // colour of six digits is opaque. A list without elements or with an unknown element code
    // gives an invalid value, while a missing last CR costs nothing.
    const Case cases[] = {
        {"unknown code", "hello", "9", QString("hello")},
        {"no code", "hello", QVariant(), QString("hello")},
        {"code not a number", "12", "one", QString("12")},
        {"NULL value", QVariant(), "2", QString("")},
        {"integer with spaces", " 42 ", "1", qint64(42)},
        {"integer that is no number", "abc", "1", qint64(0)},
        {"boolean in lower case", "true", "3", true},
        {"boolean that is neither form", "yes", "3", false},
        {"six-digit colour", "&h00FF00", "4", QColor(0, 255, 0)},
        {"double in exponent form", "1.5e+3", "5", 1500.0},
        {"list with no elements", "2" + CR, "7", QVariant()},
        {"list with an unknown element code", "5" + CR + "a" + CR, "7", QVariant()},
        {"integer list without the last CR", "1" + CR + "3" + CR + "4", "7", QVariantList{qint64(3), qint64(4)}},
    };
    QList<Row> fileRows;
    for (const Case &c : cases)
        fileRows.append({c.name, c.text, c.code, {}});
    writePrefsFile(prefsPath(), fileRows);

    const toolkit::Dictionary loaded = openFile()->loadPrefs();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The default tells an absent key from a key whose loaded value is invalid. Without it, a
        // row dropped on loading would pass for the lists that yield nothing.
        const QVariant v = loaded.lookup(QString::fromLatin1(c.name), QVariant("missing"));
        if (c.value.metaType() == QMetaType::fromType<QColor>())
            EXPECT_EQ(v.value<QColor>(), c.value.value<QColor>());
        else
            EXPECT_EQ(v, c.value);
    }
}

TEST_F(PrefsDatabaseTest, ValuesWithoutATypeCodeAreRefusedBeforeAnythingChanges)
{
    writePrefsFile(prefsPath(), {{"a", "1", "1", {}}, {"b", "x", "2", {}}});
    auto file = openFile();
    // The accepted kinds are narrow: a float is refused although a double has a code, and a
    // QVariantMap is refused although a toolkit::Dictionary has one.
    const QVariant refused[] = {QVariant(), QVariant(1.5f), QVariant(QDateTime::currentDateTime()),
                                QVariant(QByteArray("bytes")), QVariant(QVariantMap{{"k", 1}})};
    for (const QVariant &bad : refused) {
        SCOPED_TRACE(bad.typeName() ? bad.typeName() : "nil");
        toolkit::Dictionary changes;
        changes.setValue("a", 2);   // would replace a stored row
        // Placed between two values that could be written. A save that went row by row would
        // already have replaced "a" by the time it reached this one.
        changes.setValue("c", bad); // cannot be written
        changes.setValue("b", "y");
        // Caught by hand instead of with EXPECT_THROW, so that the number and the message can both
        // be checked.
        try {
            file->SavePrefs(changes);
            ADD_FAILURE() << "saved";
        } catch (const Prefs::preferencesException &e) {
            EXPECT_EQ(e.errorNumber(), 17);
            EXPECT_EQ(e.message(), "Variant Type not supported..");
        }
        // Still the two original rows: "a" is 1 and not 2, and no row "c" has appeared.
        EXPECT_EQ(rows(), (QList<Row>{{"a", "1", "1", {}}, {"b", "x", "2", {}}}));
    }
}

// Saving a key again has to take the place of its row, not add a second one beside it.
TEST_F(PrefsDatabaseTest, KeysAreReplacedByTheirExactSpelling)
{
    auto file = openFile();
    toolkit::Dictionary first;
    first.setValue("autoPaste", true);
    file->SavePrefs(first);
    toolkit::Dictionary second;
    second.setValue("autoPaste", false);
    file->SavePrefs(second);
    EXPECT_EQ(rows(), (QList<Row>{{"autoPaste", "False", "3", {}}}));
}

TEST_F(PrefsDatabaseTest, APendingFullResetRunsBeforeAWindowResetAndReplacesTheWrite)
{
    writePrefsFile(prefsPath(), {{"a", "1", "1", {}}, {"MainWindowScreen0Top", "1", "1", {}}});
    auto file = openFile();
    // Both requests are only noted here and carried out by the next save. The wider one wins
    // although it was made second: the window reset alone would have left row "a".
    file->ResetWindowPrefs();
    file->ResetPrefs();
    toolkit::Dictionary changes;
    changes.setValue("b", 2);
    file->SavePrefs(changes);
    // Not even "b" is there, because the save that carries out a full reset drops the changes it
    // was given.
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(file->prefsReset());

    file->SavePrefs(changes); // the reset is done; this save writes
    EXPECT_EQ(rows(), (QList<Row>{{"b", "2", "1", {}}}));
}

TEST_F(PrefsDatabaseTest, TheFileLiesInTheApplicationFolderOfTheBrandFolder)
{
    auto file = openFile();
    EXPECT_EQ(file->filePath(), prefsPath());
    EXPECT_TRUE(QFileInfo(prefsPath()).isFile());
    EXPECT_FALSE(QFileInfo::exists(home.file(".local/share/Orvenna/Quillbox 5"))); // nothing else is made
    // A file that has just been created loads as an empty dictionary and not as an error.
    EXPECT_TRUE(file->loadPrefs().isEmpty());
}

TEST_F(PrefsDatabaseTest, NamesThatLeaveTheirFolderAreRefused)
{
    struct Case {
        const char *name;
        QString brand, app, file;
        int code;
    };
    // A bad folder name, whether brand or application, gives error 12, and a bad file name gives
    // 13. Parent references, separators and empty names are refused alike, so the path cannot end
    // up outside its own folder.
    const Case cases[] = {
        {"brand with a separator", "Orvenna/..", "Quillbox 6", "prefs", 12},
        {"application is a parent", "Orvenna", "..", "prefs", 12},
        {"empty application", "Orvenna", "", "prefs", 12},
        {"file with a separator", "Orvenna", "Quillbox 6", "../prefs", 13},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Prefs::preferencesDatabase db(c.brand, c.app, "", c.file);
            // Reached only if the constructor accepted the names. The message then shows where the
            // file ended up.
            ADD_FAILURE() << "opened " << db.filePath().toStdString();
        } catch (const Prefs::preferencesException &e) {
            EXPECT_EQ(e.errorNumber(), c.code);
        }
    }
}
