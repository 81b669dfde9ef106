/*
 * Keeps key/value preferences in one SQLite table, turning each value into text plus a numeric
 * type code when saving and back again when loading. Construction runs in a fixed order: the
 * folder chain is made, the file path is composed from it, then an existing database is opened or
 * a new one is built and perhaps filled from the previous application's file. Saving goes through
 * getType and convertToString, loading through convertToVariant, so these three have to agree on
 * the codes and text forms. The two reset flags turn the next SavePrefs into a deletion, and the
 * entries passed to that call are not written.
 */
#include "app/PrefsPreferencesDatabase.h"

#include "app/Debugger.h"
#include "strings/LocStrings.h"
#include "toolkit/FileSystemSteps.h"
#include "toolkit/MessageBoxService.h"
#include "toolkit/SpecialFolder.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <limits>

namespace Prefs {

namespace {

// Dictionary keys are joined by it, while array lines are ended by it. That is why listValue drops
// one empty piece after splitting and dictionaryValue drops none.
const QChar kCR = QChar(13);

// SQLite fills K1_ID by itself when an insert leaves it out. Nothing makes prefskey unique, so
// SavePrefs has to delete a key's old rows before it inserts the new one.
const QString kCreateTable = QStringLiteral(
    "CREATE TABLE prefs (K1_ID INTEGER PRIMARY KEY, prefskey TEXT, prefsvalue TEXT, prefsType TEXT, comment TEXT)");

// A folder or file name must name one child: no separators, no "." or "..".
bool isPlainName(const QString &name)
{
    // The zero character is refused as well, because system calls take it as the end of a path.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// Makes sure `parent`/`name` is a folder; true when it is one afterwards.
bool ensureFolder(const QString &parent, const QString &name)
{
    const QString path = parent + QLatin1Char('/') + name;
    if (!QFileInfo(path).isDir())
        QDir(parent).mkdir(name);
    // The result of mkdir is ignored and the folder is looked up again. One that another process
    // made in the meantime therefore counts, and an ordinary file of that name gives false. mkdir
    // makes a single level, so the parent has to exist already.
    return QFileInfo(path).isDir();
}

// Removes a database file built under a temporary name, with a journal SQLite may have left.
void removeBuildFile(const QString &path)
{
    // Removing a file that does not exist fails without harm, so this serves both before a build
    // and after a failed one.
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// Integer text as the previous version's files and ours hold it; malformed text reads as 0.
qint64 readInteger(const QString &text)
{
    bool ok = false;
    const QString t = text.trimmed();
    // Whole numbers are parsed as such first, because a double has only 53 bits of precision:
    // "9007199254740993" would lose its last digit on the way through one.
    const qint64 n = t.toLongLong(&ok);
    if (ok)
        return n;
    const double d = t.toDouble(&ok);
    if (ok && d >= double(std::numeric_limits<qint64>::min()) && d <= double(std::numeric_limits<qint64>::max()))
        return qint64(d);
    return 0;
}

// Besides "True" in any letter case, a number other than zero counts as true, so "1" is true.
// "False", "yes" and empty text are not numbers and give false.
bool readBoolean(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok && d != 0;
}

// "&hTTRRGGBB" (TT the transparency, 0 opaque) or "&hRRGGBB"; any colour text Qt reads too.
QColor readColour(const QString &text)
{
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1String("&h"), Qt::CaseInsensitive)) {
        bool ok = false;
        const QString hex = t.mid(2);
        const quint32 v = hex.toUInt(&ok, 16);
        // The digit count decides whether a transparency byte is present. "&h80FF0000" has eight
        // digits: red is 255, and alpha is 255 - 128 = 127. "&hFF" is a valid number of the wrong
        // length and falls through to the general parser.
        if (ok && (hex.size() == 8 || hex.size() == 6)) {
            QColor c(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
            if (hex.size() == 8)
                c.setAlpha(255 - int((v >> 24) & 0xFF));
            return c;
        }
    }
    QColor c = QColor::fromString(t);
    // Text that no parser understands becomes opaque black, so a caller does not receive an
    // invalid colour.
    return c.isValid() ? c : QColor(Qt::black);
}

// The inverse of readColour. The colour is converted to RGB first because a QColor may be held in
// another model such as HSV. The eight digits are padded with zeros, so opaque red becomes
// "&h00FF0000" and its alpha survives the return trip. Only the digits are put in upper case, not
// the "h".
QString colourText(const QColor &colour)
{
    const QColor c = colour.toRgb();
    const quint32 v = (quint32(255 - c.alpha()) << 24) | (quint32(c.red()) << 16) | (quint32(c.green()) << 8)
        | quint32(c.blue());
    return QStringLiteral("&h") + QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')).toUpper();
}

bool isIntegerType(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // Integers are written through toLongLong, so an unsigned value above the signed maximum
        // would come out negative. Answering false here gives it type code 0, and SavePrefs
        // refuses it.
        return v.toULongLong() <= quint64(std::numeric_limits<qint64>::max());
    default:
        return false;
    }
}

// The match is on the exact container type, and other list types get code 0. A type added here
// also needs its branch in listText, whose last part expects a QVariantList.
bool isArrayType(const QVariant &v)
{
    const QMetaType t = v.metaType();
    return t == QMetaType::fromType<QVariantList>() || t == QMetaType::fromType<QStringList>()
        || t == QMetaType::fromType<QList<int>>() || t == QMetaType::fromType<QList<qint64>>();
}

// The list text of an array: its element-type code, then each element, each line ended by CR.
QString listText(const QVariant &value)
{
    const QMetaType t = value.metaType();
    QString out;
    if (t == QMetaType::fromType<QStringList>()) {
        const QStringList list = value.toStringList();
        // The element kind of an empty list is not kept: "0" reads back as an invalid QVariant,
        // not as an empty list.
        if (list.isEmpty())
            return QStringLiteral("0");
        // The list "a", "b" becomes "2", CR, "a", CR, "b", CR.
        out = QStringLiteral("2") + kCR;
        for (const QString &s : list)
            out += s + kCR;
        return out;
    }
    // Both integer lists are widened to qint64 so that one loop writes them in the same form.
    if (t == QMetaType::fromType<QList<int>>() || t == QMetaType::fromType<QList<qint64>>()) {
        QList<qint64> numbers;
        if (t == QMetaType::fromType<QList<int>>()) {
            for (int n : value.value<QList<int>>())
                numbers.append(n);
        } else {
            numbers = value.value<QList<qint64>>();
        }
        if (numbers.isEmpty())
            return QStringLiteral("0");
        out = QStringLiteral("1") + kCR;
        for (qint64 n : numbers)
            out += QString::number(n) + kCR;
        return out;
    }
    // A QVariantList is an array of strings or of integers when every element is one.
    const QVariantList list = value.toList();
    // This test has to come first, since all_of is true for an empty range and would label the
    // list as strings.
    if (list.isEmpty())
        return QStringLiteral("0");
    const bool allStrings = std::all_of(list.begin(), list.end(), [](const QVariant &e) {
        return e.metaType() == QMetaType::fromType<QString>();
    });
    // isIntegerType looks at the value too, so a single unsigned element beyond the signed range
    // makes the whole list count as non-integer.
    const bool allIntegers = std::all_of(list.begin(), list.end(), [](const QVariant &e) { return isIntegerType(e); });
    if (allStrings) {
        out = QStringLiteral("2") + kCR;
        for (const QVariant &e : list)
            out += e.toString() + kCR;
        return out;
    }
    if (allIntegers) {
        out = QStringLiteral("1") + kCR;
        for (const QVariant &e : list)
            out += QString::number(e.toLongLong()) + kCR;
        return out;
    }
    // A mixed list still has type code 7, so a save accepts it, but its elements are not stored.
    return QStringLiteral("0");
}

QVariant listValue(const QString &text)
{
    // Splitting gives at least one piece even for empty text, so takeFirst has something to take.
    // Empty text then has element type 0 and no elements.
    QStringList pieces = text.split(kCR);
    const qint64 elementType = readInteger(pieces.takeFirst());
    // Only one empty piece is removed, which preserves empty strings at the end of a list. A list
    // holding one empty string is stored as "2", CR, CR; it splits into "2" and two empty pieces,
    // and one of those remains as the element.
    if (!pieces.isEmpty() && pieces.last().isEmpty())
        pieces.removeLast(); // the piece after the final CR is no element
    if (pieces.isEmpty())
        return {};
    if (elementType == 2)
        return pieces;
    if (elementType == 1) {
        QVariantList numbers;
        numbers.reserve(pieces.size());
        // A malformed number becomes 0 instead of being skipped, so the later elements keep their
        // positions.
        for (const QString &p : pieces)
            numbers.append(readInteger(p));
        return numbers;
    }
    return {};
}

// The values are left out of the text, which suits dictionaries used as sets: dictionaryValue
// gives each key the value true.
QString dictionaryText(const toolkit::Dictionary &dictionary)
{
    QStringList keys;
    keys.reserve(dictionary.count());
    for (const QVariant &k : dictionary.keys())
        keys.append(k.toString());
    return keys.join(kCR);
}

toolkit::Dictionary dictionaryValue(const QString &text)
{
    toolkit::Dictionary d;
    // Without this test the split would yield one empty piece, and an empty dictionary would come
    // back with an empty key in it.
    if (text.isEmpty())
        return d;
    for (const QString &k : text.split(kCR))
        d.setValue(k, true);
    return d;
}

// The folder of the user's application data, where the brand folder lies.
QString applicationDataPath()
{
    return toolkit::SpecialFolder::ApplicationData().nativePath();
}

} // namespace

const QStringList &preferencesDatabase::windowKeyPrefixes()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. SavePrefs matches these as beginnings of keys: "MainWindow" also covers
    // "MainWindowScreen0Width".
    static const QStringList prefixes = {QStringLiteral("MainWindow"), QStringLiteral("inspectorWindow"),
                                         QStringLiteral("prefsWindow"), QStringLiteral("customfunctionWindow"),
                                         QStringLiteral("quillboxPallet")};
    return prefixes;
}

bool preferencesDatabase::checkKey(const QString &key)
{
    static const QStringList dropped = {QStringLiteral("GrowlRecordSuccessNotification"),
                                        QStringLiteral("GrowlRecordFailNotification"),
                                        QStringLiteral("GrowlSearchResults"),
                                        QStringLiteral("GrowlSearchResultsDetail"), QStringLiteral("useGrowl")};
    // UpgradeDatabase hands over a missing key column or a NULL key as empty text, so such rows
    // are left behind here.
    if (key.isEmpty())
        return false;
    return !dropped.contains(key, Qt::CaseInsensitive);
}

int preferencesDatabase::getType(const QVariant &value)
{
    // The codes returned below are stored in the file. Renumbering one would make existing rows
    // decode as another kind.
    if (!value.isValid() || value.isNull())
        return 0;
    const QMetaType t = value.metaType();
    if (t == QMetaType::fromType<toolkit::Dictionary>())
        return 6;
    if (isIntegerType(value))
        return 1;
    if (t.id() == QMetaType::Double)
        return 5;
    if (t.id() == QMetaType::QString)
        return 2;
    if (t.id() == QMetaType::Bool)
        return 3;
    if (t.id() == QMetaType::QColor)
        return 4;
    if (isArrayType(value))
        return 7;
    return 0;
}

QString preferencesDatabase::convertToString(const QVariant &value)
{
    // The kind is worked out afresh from the value, so a new code needs a case here, one in
    // getType and one in convertToVariant. SavePrefs rejects code 0 beforehand and does not reach
    // the default branch.
    switch (getType(value)) {
    case 1:
        return QString::number(value.toLongLong());
    case 2:
        return value.toString();
    case 3:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case 4:
        return colourText(value.value<QColor>());
    case 5:
        // The shortest form that reads back to the same double: 0.1 is stored as "0.1".
        // QString::number ignores the user's locale, so the decimal separator is a point on every
        // system.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case 6:
        return dictionaryText(value.value<toolkit::Dictionary>());
    case 7:
        return listText(value);
    default:
        return {};
    }
}

QVariant preferencesDatabase::convertToVariant(const QString &text, int typeCode)
{
    // Damaged text does not raise an error. It gives the neutral value of its kind: 0, false,
    // black or 0.0.
    switch (typeCode) {
    case 1:
        return readInteger(text);
    case 3:
        return readBoolean(text);
    case 4:
        return readColour(text);
    case 5: {
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    case 6:
        return QVariant::fromValue(dictionaryValue(text));
    case 7:
        return listValue(text);
    // Code 2 has no case of its own: text and unknown codes both come back unchanged.
    default:
        return text;
    }
}

preferencesDatabase::preferencesDatabase(const QString &brandFolderName, const QString &applicationFolderName,
                                         const QString &previousApplicationFolderName, const QString &prefsDBName)
    : m_brandFolderName(brandFolderName)
    , m_applicationFolderName(applicationFolderName)
    , m_previousApplicationFolderName(previousApplicationFolderName)
    , m_prefsDBName(prefsDBName)
{
    // The order matters: the file path is composed from the folder, and the migration run by
    // openDatabaseFile finds the previous application's folder from m_folderPath.
    m_folderPath = checkPrefsFolder();
    m_filePath = m_folderPath + QLatin1Char('/') + m_prefsDBName;
    openDatabaseFile();
    // The folder holds the user's private data: its owner's alone, the database made just now
    // included, and a folder that an earlier version left open to others tightened.
    (void)toolkit::FileSystemSteps::makePrivate(m_folderPath);
}

preferencesDatabase::~preferencesDatabase() = default;

QString preferencesDatabase::checkPrefsFolder()
{
    const auto failure = [] {
        return preferencesException(
            12, QStringLiteral("The application or brand folder could not be created in the Application Support folder."));
    };
    // Checked before a path is composed, so a name such as "a/b" is refused instead of making two
    // levels.
    if (!isPlainName(m_brandFolderName) || !isPlainName(m_applicationFolderName))
        throw failure();
    QString base;
    try {
        base = applicationDataPath();
    } catch (const toolkit::RuntimeException &) {
        throw failure();
    }
    // mkpath makes the missing parents as well and succeeds when the folder is already there. An
    // empty base has to be caught, because the paths below would then start at the root of the
    // file system.
    if (base.isEmpty() || !QDir().mkpath(base))
        throw failure();
    if (!ensureFolder(base, m_brandFolderName))
        throw failure();
    const QString brand = base + QLatin1Char('/') + m_brandFolderName;
    if (!ensureFolder(brand, m_applicationFolderName))
        throw failure();
    return brand + QLatin1Char('/') + m_applicationFolderName;
}

preferencesException preferencesDatabase::fileFailure(const QString &reason) const
{
    // The path and the reason are inserted in a single arg call, so a "%2" inside the path is not
    // taken for a placeholder. The final path is named even when the failure concerned the
    // temporary file.
    return preferencesException(13, QStringLiteral("Unable to connect to the preferences database."),
                                QStringLiteral("\"%1\": %2").arg(QDir::toNativeSeparators(m_filePath), reason));
}

void preferencesDatabase::openDatabaseFile()
{
    if (!isPlainName(m_prefsDBName))
        throw fileFailure(QStringLiteral("the name is not a file name."));
    const QFileInfo file(m_filePath);
    // exists() follows links and is false for one whose target is gone. The second test brings
    // such a link in here, where it is reported as not a regular file, and no new database is
    // built under its name.
    if (file.exists() || file.isSymLink()) {
        if (!file.isFile())
            throw fileFailure(file.isDir() ? QStringLiteral("there is a folder of that name.")
                                           : QStringLiteral("it is not a regular file."));
        if (!m_db.open(m_filePath))
            throw fileFailure(QStringLiteral("it could not be opened (%1).").arg(m_db.error()));
        keepCommitsOffTheDisk();
        return;
    }
    createDatabaseFile();
}

// Called once the file is open under its final name. The temporary database does not get the log,
// so there is one file to rename, and removeBuildFile needs to look only for a rollback journal.
void preferencesDatabase::keepCommitsOffTheDisk()
{
    // The preferences are saved on the main thread: no save may wait for the disk. A file that
    // cannot keep the log is used as it is (its saves are synced).
    (void)m_db.useWriteAheadLog();
}

void preferencesDatabase::createDatabaseFile()
{
    // Built under a temporary name and renamed into place once complete: an interrupted first
    // start (the migration question left open, a crash, a failed copy) leaves no "prefs" file,
    // so the next start builds it again and asks again.
    const QString buildPath = m_filePath + QStringLiteral(".new");
    // Clears what an interrupted build left behind, so the table is created in a fresh file.
    removeBuildFile(buildPath);
    // Removes the temporary file on any exception from here on. It is declared outside the block
    // that holds the database, so unwinding destroys the connection first and deletes the file
    // afterwards.
    struct Cleanup {
        QString path;
        bool armed = true;
        ~Cleanup()
        {
            if (armed)
                removeBuildFile(path);
        }
    } cleanup{buildPath};
    {
        toolkit::Database building;
        if (!building.create(buildPath))
            throw fileFailure(QStringLiteral("it could not be created in its folder (%1).").arg(building.error()));
        if (!building.execute(kCreateTable))
            throw fileFailure(QStringLiteral("it could not be created in its folder (%1).").arg(building.error()));
        if (!m_previousApplicationFolderName.isEmpty()) {
            // The failure is raised again with both the new file and the previous application
            // named. The preferencesException handler has to stand first because that class
            // derives from RuntimeException. Its reason is preferred, since the message of a
            // migration failure is only the general sentence.
            try {
                UpgradeDatabase(building);
            } catch (const preferencesException &error) {
                throw fileFailure(QStringLiteral("the preferences of %1 could not be copied into it (%2).")
                                      .arg(m_previousApplicationFolderName,
                                           error.reason().isEmpty() ? error.message() : error.reason()));
            } catch (const toolkit::RuntimeException &error) {
                throw fileFailure(QStringLiteral("the preferences of %1 could not be copied into it (%2).")
                                      .arg(m_previousApplicationFolderName, error.message()));
            }
        }
        // Closed before the rename, so that no connection still holds the temporary name.
        building.close();
    }
    // QFile::rename does not overwrite: if a file has appeared under the final name since the
    // check, the build fails and that file stays.
    if (!QFile::rename(buildPath, m_filePath))
        throw fileFailure(QStringLiteral("the new file could not be put in its place."));
    // Disarmed only after the rename has succeeded. Should the opening below fail, the finished
    // database stays and the next start opens it.
    cleanup.armed = false;
    if (!m_db.open(m_filePath))
        throw fileFailure(QStringLiteral("it could not be opened (%1).").arg(m_db.error()));
    keepCommitsOffTheDisk();
}

void preferencesDatabase::UpgradeDatabase(toolkit::Database &target)
{
    // why: the database's own words for what failed.
    const auto failure = [](const QString &why) {
        return preferencesException(13, QStringLiteral("Unable to connect to the preferences database."), why);
    };
    // A name that cannot be a folder counts as nothing to migrate, and the new database stays
    // empty.
    if (!isPlainName(m_previousApplicationFolderName))
        return;
    // The path of the application folder without its last part is the brand folder. The previous
    // version is therefore looked for beside this one, under the same database file name.
    const QString previousPath = QFileInfo(m_folderPath).path() + QLatin1Char('/') + m_previousApplicationFolderName
        + QLatin1Char('/') + m_prefsDBName;
    if (!QFileInfo(previousPath).isFile())
        return;
    // Read-only: the previous version's file is a source and stays exactly as it was.
    toolkit::Database previous;
    // SQLite connects lazily: a file that is no database shows only when it is read, and then
    // there is nothing to offer.
    if (!previous.open(previousPath, /*readOnly=*/true)
        || !previous.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")).isValid())
        return;

    toolkit::MessageBoxRequest question;
    question.icon = toolkit::MessageBoxIcon::Question;
    question.message = locPref::kUpgradeQuestion.text();
    question.actionButton = locPref::kButtonLabel_Migrate.text();
    question.cancelButton = locPref::kButtonLabel_Cancel.text();
    // Any answer other than the action button, not just Cancel, declines the copy.
    if (toolkit::MessageBoxService::instance().show(question) != toolkit::MessageBoxAnswer::Action) {
        previous.close();
        return;
    }

    Debugger::SUPERLOG(QStringLiteral("Start upgrading"));
    toolkit::Statement rows = previous.prepare(QStringLiteral("SELECT * FROM prefs"));
    // When the query cannot be prepared, for instance because there is no prefs table, nothing is
    // copied and this is not reported as a failure.
    if (rows.isValid()) {
        // Columns by name, as the previous file declared them (any letter case).
        int keyCol = -1, valueCol = -1, typeCol = -1, commentCol = -1;
        for (int i = 0; i < rows.columnCount(); ++i) {
            const QString name = rows.columnName(i).toLower();
            if (name == QLatin1String("prefskey"))
                keyCol = i;
            else if (name == QLatin1String("prefsvalue"))
                valueCol = i;
            else if (name == QLatin1String("prefstype"))
                typeCol = i;
            else if (name == QLatin1String("comment"))
                commentCol = i;
        }
        // A column the previous table lacks keeps the index -1 and is treated like a NULL: both
        // give an invalid QVariant.
        const auto textAt = [&rows](int col) -> QVariant {
            if (col < 0 || rows.isNull(col))
                return {};
            return rows.text(col);
        };

        // One transaction spans all the rows; outside one, SQLite would commit after every insert.
        toolkit::Transaction tx(target);
        if (!tx.isActive())
            throw failure(target.error());
        toolkit::Statement insert = target.prepare(
            QStringLiteral("INSERT INTO prefs (prefskey, prefsvalue, prefstype, comment) VALUES (?, ?, ?, ?)"));
        if (!insert.isValid())
            throw failure(target.error());
        while (rows.next()) {
            const QVariant key = textAt(keyCol);
            if (!checkKey(key.toString()))
                continue;
            // SQLite takes new bindings only once a statement that has run is reset.
            insert.reset();
            // Texts and type codes are copied undecoded, so a row with a code unknown here keeps
            // it and loads as plain text.
            insert.bindAll({key, textAt(valueCol), textAt(typeCol), textAt(commentCol)});
            if (!insert.exec())
                throw failure(target.error());
        }
        // next() ends the loop on an error as well as after the last row. This has to be checked
        // before the commit, or a partial copy would pass for a complete one.
        if (rows.hasError())
            throw failure(previous.error());
        if (!tx.commit())
            throw failure(target.error());
    }
    // The statement is released first, because SQLite does not close a connection that still has
    // an open statement.
    rows = toolkit::Statement();
    Debugger::SUPERLOG(QStringLiteral("Stop upgrading"));
    previous.close();
}

toolkit::Dictionary preferencesDatabase::loadPrefs()
{
    const auto failure = [] {
        return preferencesException(
            14, QStringLiteral("NOT able to read the preferences from the preferences file."));
    };
    toolkit::Dictionary stored;
    if (!m_db.isOpen())
        throw failure();
    toolkit::Statement rows = m_db.prepare(QStringLiteral("select prefsKey, prefsValue, prefsType from prefs"));
    if (!rows.isValid())
        throw failure();
    while (rows.next()) {
        bool ok = false;
        // A missing or unreadable type code becomes 0, so the row is not lost: its text is
        // returned as it stands.
        int code = rows.text(2).trimmed().toInt(&ok);
        if (!ok)
            code = 0;
        stored.setValue(rows.text(0), convertToVariant(rows.text(1), code));
    }
    // Rows read before an error are discarded, so a caller does not take part of the preferences
    // for all of them.
    if (rows.hasError())
        throw failure();
    return stored;
}

void preferencesDatabase::SavePrefs(const toolkit::Dictionary &changes)
{
    // Both resets are handled before the test for empty changes, so a save without entries still
    // carries them out.
    if (m_prefsReset) {
        const auto failure = [] {
            return preferencesException(
                14, QStringLiteral("NOT able to reset the preferences from the preferences file."));
        };
        toolkit::Transaction tx(m_db);
        // The steps run from left to right and stop at the first failure. The flag is then still
        // set, and the next save tries the reset again.
        if (!tx.isActive() || !m_db.execute(QStringLiteral("delete from prefs")) || !tx.commit())
            throw failure();
        m_prefsReset = false;
        m_windowReset = false; // a full reset covers the window keys too
        return;
    }
    if (m_windowReset) {
        const auto failure = [] {
            return preferencesException(
                14, QStringLiteral("NOT able to reset the window preferences from the preferences file."));
        };
        toolkit::Transaction tx(m_db);
        if (!tx.isActive())
            throw failure();
        for (const QString &prefix : windowKeyPrefixes()) {
            // LIKE ignores the case of ASCII letters; the prefix's own wildcards are escaped.
            QString pattern = prefix;
            // Backslashes have to be doubled first, or those added before % and _ would be doubled
            // too. A prefix "a_b" becomes "a\_b", in which the underscore matches only itself.
            pattern.replace(QLatin1String("\\"), QLatin1String("\\\\"))
                .replace(QLatin1String("%"), QLatin1String("\\%"))
                .replace(QLatin1String("_"), QLatin1String("\\_"));
            if (!m_db.execute(QStringLiteral("delete from prefs where prefskey LIKE ? ESCAPE '\\'"),
                              {pattern + QLatin1Char('%')}))
                throw failure();
        }
        if (!tx.commit())
            throw failure();
        m_windowReset = false;
        return;
    }
    if (changes.isEmpty())
        return;

    // Every value is checked before anything is deleted, so a value the file cannot keep
    // leaves the file exactly as it was.
    for (const QVariant &value : changes.values()) {
        if (getType(value) == 0)
            throw preferencesException(17, QStringLiteral("Variant Type not supported.."));
    }

    const auto failure = [] {
        return preferencesException(
            16, QStringLiteral("NOT able to write its preference to the preferences file."));
    };
    toolkit::Transaction tx(m_db);
    if (!tx.isActive())
        throw failure();
    // Delete and insert together stand in for an update: they work whether or not the key exists,
    // and they also clear several rows of one key. The new row is written without a comment.
    toolkit::Statement remove = m_db.prepare(QStringLiteral("delete from prefs where prefsKey = ?"));
    toolkit::Statement insert =
        m_db.prepare(QStringLiteral("insert into prefs (prefsKey, prefsValue, prefsType) values (?, ?, ?)"));
    if (!remove.isValid() || !insert.isValid())
        throw failure();
    const QList<QVariant> &keys = changes.keys();
    const QList<QVariant> values = changes.values();
    // keys() and values() are walked by the same index, so this relies on both giving the entries
    // in the same order.
    for (int i = 0; i < keys.size(); ++i) {
        // Keys are compared as text in the file. If two keys have the same text, such as the
        // number 1 and "1", the later entry replaces the earlier one.
        const QString key = keys.at(i).toString();
        remove.reset();
        remove.bindText(1, key);
        if (!remove.exec())
            throw failure();
        insert.reset();
        // A double 1.5 under "zoom" is stored as "zoom", "1.5", "5". The code is written as text,
        // the form loadPrefs parses.
        insert.bindAll({key, convertToString(values.at(i)), QString::number(getType(values.at(i)))});
        if (!insert.exec())
            throw failure();
    }
    if (!tx.commit())
        throw failure();
}

} // namespace Prefs
