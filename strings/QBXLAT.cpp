#include "strings/QBXLAT.h"

#include "strings/FMStrsScript.h"
#include "toolkit/RuntimeException.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// -- shared state of the class
std::unique_ptr<QBXLAT> s_instance; // the one instance; lives until quit (or shutdown())
bool s_creating = false;            // initialize() is making the instance (a box may be open)
bool s_quitting = false;            // making it failed and the application is quitting

QBXLAT::LanguageSource &languageSource()
{
    static QBXLAT::LanguageSource source;
    return source;
}

QBXLAT::AppLanguageSource &appLanguageSource()
{
    static QBXLAT::AppLanguageSource source;
    return source;
}

QString preferredLanguage()
{
    return languageSource() ? languageSource()() : QStringLiteral("en");
}

const QString kUnknown = QStringLiteral("unknown");

// The three patterns of a title's variable parts, in the order they are removed.
const QRegularExpression &straightQuoted()
{
    static const QRegularExpression re(QStringLiteral("\\\"[^\\\"]+\\\""));
    return re;
}

const QRegularExpression &parenthesised()
{
    static const QRegularExpression re(QStringLiteral("\\([^\\(\\)]+\\)"));
    return re;
}

const QRegularExpression &curlyQuoted()
{
    static const QRegularExpression re(QStringLiteral("\u201c[^\u201c\u201d]+\u201d"));
    return re;
}

// The words FileMaker puts between a dialog's name and the quoted file name, per language.
const QStringList &trailingWords()
{
    static const QStringList words = {"for", "voor", "für", "de", "pour", "per", "för", "x"};
    return words;
}

QString patternise(const QString &title, QChar digitForParentheses, QChar digitForQuotes)
{
    const QChar mark(char16_t(0xE005));
    QString out = title;
    out.replace(parenthesised(), QStringLiteral("(") + mark + digitForParentheses + QStringLiteral(")"));
    out.replace(straightQuoted(), QStringLiteral("\"") + mark + digitForQuotes + QStringLiteral("\""));
    out.replace(curlyQuoted(), QStringLiteral("\u201c") + mark + digitForQuotes + QStringLiteral("\u201d"));
    return out;
}

} // namespace

QBXLAT::QBXLAT()
    : dataSourceClass(QStringLiteral("Orvenna"), QStringLiteral("Quillbox 6"), QStringLiteral("FMStrs"),
                      kSchemaVersion, QStringLiteral("Custom"), ScriptSource([] { return FMStrsScript::build(); }),
                      locDataSourceTexts())
{
}

QBXLAT *QBXLAT::QBXLATInstance()
{
    return s_instance.get();
}

void QBXLAT::initialize()
{
    if (xlatVersion != dataSourceClass::version) {
        showMessage(QStringLiteral("Internal error: version mismatch between QBXLAT and its superclass"));
        return;
    }
    if (s_instance || s_creating || s_quitting)
        return;
    s_creating = true;
    std::unique_ptr<QBXLAT> created;
    try {
        created = std::make_unique<QBXLAT>();
        created->start();
    } catch (...) {
        s_creating = false;
        throw; // the next call tries again
    }
    s_creating = false;
    if (created->state() == State::Quitting) {
        s_quitting = true; // the application is ending; no second round of messages
        return;
    }
    s_instance = std::move(created);
}

void QBXLAT::shutdown()
{
    s_instance.reset();
    s_creating = false;
    s_quitting = false;
}

QBXLAT::LanguageSource QBXLAT::setLanguageSource(LanguageSource source)
{
    LanguageSource previous = std::move(languageSource());
    languageSource() = std::move(source);
    return previous;
}

QBXLAT::AppLanguageSource QBXLAT::setCurrentAppLanguageSource(AppLanguageSource source)
{
    AppLanguageSource previous = std::move(appLanguageSource());
    appLanguageSource() = std::move(source);
    return previous;
}

bool QBXLAT::PopulateDatabase(const QString &script, int &errorCode, QString &errorMessage)
{
    if (script.isEmpty()) {
        // The program's data table was unreadable: building from nothing would stamp an empty
        // database as current.
        QString why;
        (void)FMStrsScript::build(&why);
        errorCode = 1;
        errorMessage = why;
        return true;
    }
    db.executeScript(script);
    errorCode = db.errorCode();
    errorMessage = db.error();
    return db.hasError();
}

toolkit::Dictionary QBXLAT::dictionaryOf(const QString &table)
{
    initialize();
    QBXLAT *instance = QBXLATInstance();
    if (!instance)
        throw toolkit::NilObjectException(QStringLiteral("The FileMaker strings database is not open."));
    return instance->loadDictionary(table);
}

toolkit::Dictionary QBXLAT::loadDictionary(const QString &table)
{
    // The table name is one of the three constants of this class; the language is bound.
    toolkit::Statement query =
        db.prepare(QStringLiteral("SELECT key, value FROM ") + table + QStringLiteral(" WHERE lang = ?"));
    if (!query.isValid())
        return {};
    query.bindText(1, preferredLanguage());
    toolkit::Dictionary strings;
    while (query.next()) {
        qint64 key = 0;
        if (query.columnType(0) == 1) { // stored as an integer, as the script writes it
            key = query.integer(0);
        } else {
            const double number = query.text(0).toDouble();
            key = std::isfinite(number) ? qint64(std::trunc(number)) : 0;
        }
        strings.setValue(QVariant(key), query.isNull(1) ? QVariant() : QVariant(query.text(1)));
    }
    if (query.hasError())
        return {};
    return strings;
}

toolkit::Dictionary QBXLAT::GetDBEngineStringDictionary()
{
    return dictionaryOf(QStringLiteral("DBEngineStrings"));
}

toolkit::Dictionary QBXLAT::GetFMStringDictionary()
{
    return dictionaryOf(QStringLiteral("FMStrings"));
}

toolkit::Dictionary QBXLAT::GetScriptStepDictionary()
{
    return dictionaryOf(QStringLiteral("ScriptStepRows"));
}

QStringList QBXLAT::GetLanguages()
{
    initialize();
    QBXLAT *instance = QBXLATInstance();
    if (!instance)
        throw toolkit::NilObjectException(QStringLiteral("The FileMaker strings database is not open."));
    // Grouped and ordered by each language's first row, so the order is the table's own.
    toolkit::Statement query = instance->db.prepare(
        QStringLiteral("SELECT lang FROM ScriptStepRows GROUP BY lang ORDER BY MIN(rowid)"));
    QStringList languages;
    while (query.next())
        languages << query.text(0);
    if (query.hasError())
        return {};
    return languages;
}

// ---------------------------------------------------------------------------------------------
// Window identification

QString QBXLAT::vexGetWindowIdentification(const QString &title, const QString &windowClass)
{
    initialize();
    const std::optional<QString> language = appLanguageSource() ? appLanguageSource()() : std::nullopt;
    if (!language)
        return kUnknown; // no FileMaker to speak of

    QString bareTitle = title;
    if (bareTitle.endsWith(u'*'))
        bareTitle.chop(1); // FileMaker marks unsaved changes with a trailing asterisk
    const QString normalised = vexPrepareForWindowTitleSearch(bareTitle);

    QString fileName;
    vexQueryXib(*language, normalised, windowClass, fileName);
    if (fileName.isEmpty())
        vexQueryXib(*language, normalised, fileName);
    if (fileName.isEmpty())
        vexQueryXib(*language, bareTitle, fileName);
    const QChar cornerBracket(char16_t(0x300D)); // 」 ends the quoted name in Japanese titles
    if (fileName.isEmpty() && bareTitle.count(cornerBracket) == 1)
        vexQueryXib(*language, bareTitle.section(cornerBracket, 1), fileName);
    return fileName.isEmpty() ? kUnknown : fileName;
}

QString QBXLAT::vexPrepareForWindowTitleSearch(const QString &title)
{
    QString text = title;
    for (const QRegularExpression *re : {&straightQuoted(), &parenthesised(), &curlyQuoted()}) {
        if (!re->isValid()) {
            showMessage(QStringLiteral("failed to compile"));
            continue;
        }
        text.remove(*re);
    }
    // Each pair of blanks goes entirely, so the words around a removed part join.
    text.remove(QStringLiteral("  "));
    text = text.trimmed();
    for (const QString &word : trailingWords())
        vexStripTrailingWord(text, word);
    return text;
}

void QBXLAT::vexStripTrailingWord(QString &title, const QString &word)
{
    const QString suffix = u' ' + word;
    if (title.size() >= suffix.size() && title.endsWith(suffix, Qt::CaseInsensitive))
        title.chop(suffix.size());
}

void QBXLAT::queryXib(const QString &sql, const QStringList &values, QString &fileName)
{
    QBXLAT *instance = QBXLATInstance();
    if (!instance)
        return;
    toolkit::Statement query = instance->db.prepare(sql);
    if (!query.isValid())
        return; // no xibs table: nothing matches
    for (int i = 0; i < values.size(); ++i)
        query.bindText(i + 1, values.at(i));
    if (query.next())
        fileName = query.text(0);
}

void QBXLAT::vexQueryXib(const QString &appLanguage, const QString &windowTitle, QString &fileName)
{
    queryXib(QStringLiteral("SELECT fileName from xibs WHERE appLanguage = ? AND windowTitle = ?"),
             {appLanguage, windowTitle}, fileName);
}

void QBXLAT::vexQueryXib(const QString &appLanguage, const QString &windowTitle, const QString &windowClass,
                         QString &fileName)
{
    queryXib(QStringLiteral("SELECT fileName from xibs WHERE appLanguage = ? AND windowTitle = ? AND windowClass = ?"),
             {appLanguage, windowTitle, windowClass}, fileName);
}

QString QBXLAT::xvexPatternise01(const QString &title)
{
    return patternise(title, u'1', u'0');
}

QString QBXLAT::xvexPatternise02(const QString &title)
{
    return patternise(title, u'2', u'2');
}
