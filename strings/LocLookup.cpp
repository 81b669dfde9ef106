/*
 * Looks up a text by key in per-language tables and falls back to the English text the caller
 * passes. The first access through loadedTables reads the built-in files, then those beside the
 * program; later folders and registrations are merged in key by key, the newest winning. All of it
 * lives in one shared Tables object without a lock, so a change must not overlap with other calls.
 */
#include "strings/LocLookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QtDebug>
#include <algorithm>

namespace {

// Keys must have passed through normalisedLanguage: a table stored under de-CH would not be found,
// as lookups ask for de_ch.
struct Tables {
    QHash<QString, LocLookup::Table> byLanguage; // normalised code -> table
    bool shippedRead = false;                    // the shipped files are read once, lazily
};

Tables &tables()
{
    static Tables t;
    return t;
}

QString unescape(QStringView s, bool *ok)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c != u'\\') {
            out.append(c);
            continue;
        }
        // A backslash at the end has nothing to escape, so the whole text is refused, as it is for
        // an unknown escape.
        if (++i == s.size()) {
            *ok = false;
            return {};
        }
        switch (s[i].unicode()) {
        case u'\\': out.append(u'\\'); break;
        case u't': out.append(u'\t'); break;
        case u'n': out.append(u'\n'); break;
        case u'r': out.append(u'\r'); break;
        default: *ok = false; return {};
        }
    }
    *ok = true;
    return out;
}

// Reads one translation file into `into`; problems are appended to `problems`.
void readFile(const QString &path, LocLookup::Table &into, QStringList &problems)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        problems << QStringLiteral("%1: %2").arg(path, f.errorString());
        return;
    }
    const QString content = QString::fromUtf8(f.readAll());
    const auto lines = QStringView(content).split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QStringView line = lines[n];
        if (line.endsWith(u'\r')) // a file saved with CRLF line ends
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        // Refuses a line without a tab (-1) and one with an empty key (0). Only the first tab
        // separates; later ones stay in the text.
        bool ok = tab > 0;
        const QString text = ok ? unescape(line.mid(tab + 1), &ok) : QString();
        if (!ok) {
            problems << QStringLiteral("%1:%2: not a \"key<TAB>text\" line").arg(path).arg(n + 1);
            continue;
        }
        into.insert(line.left(tab).toString(), text);
    }
}

QStringList readFolder(const QString &folder, Tables &t)
{
    QStringList problems;
    const QDir dir(folder);
    // Sorting by name fixes which file wins when two names normalise alike, such as de-CH.tsv and
    // de_ch.tsv: the one read later overwrites shared keys.
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.tsv")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo &file : files) {
        const QString language = LocLookup::normalisedLanguage(file.completeBaseName());
        if (language.isEmpty())
            continue;
        // The subscript creates the language's entry before reading, so a file without one usable
        // line still makes its language count as present.
        readFile(file.filePath(), t.byLanguage[language], problems);
    }
    return problems;
}

Tables &loadedTables()
{
    Tables &t = tables();
    if (!t.shippedRead) {
        t.shippedRead = true;
        QStringList problems = readFolder(QStringLiteral(":/loc"), t);
        // applicationDirPath needs an application object. If the first access comes before there
        // is one, this folder is left out until reloadTranslations.
        if (QCoreApplication::instance())
            problems += readFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/loc"), t);
        for (const QString &p : std::as_const(problems))
            qWarning().noquote() << "Translation not read:" << p;
    }
    return t;
}

// "de_ch_x" -> {"de_ch_x", "de_ch", "de"}
QStringList fallbackChain(const QString &normalised)
{
    QStringList chain;
    QString code = normalised;
    while (!code.isEmpty()) {
        chain << code;
        const qsizetype cut = code.lastIndexOf(u'_');
        code = cut > 0 ? code.left(cut) : QString();
    }
    return chain;
}

// The underscore keeps a longer code that merely begins with en from counting as English.
bool isEnglish(const QString &normalised)
{
    return normalised == u"en" || normalised.startsWith(u"en_");
}

} // namespace

QString LocLookup::normalisedLanguage(const QString &code)
{
    QString n = code.trimmed().toLower();
    n.replace(u'-', u'_');
    return n;
}

QString LocLookup::runningLanguage()
{
    const Tables &t = loadedTables();
    const QStringList preferred = QLocale().uiLanguages();
    for (const QString &code : preferred) {
        const QString n = normalisedLanguage(code);
        // English needs no table, so it ends the search. With the preferences fr, en-GB, de and
        // only a German table, fr finds nothing and en-GB answers en before de is tried.
        if (isEnglish(n))
            return QStringLiteral("en");
        for (const QString &candidate : fallbackChain(n))
            if (t.byLanguage.contains(candidate))
                return candidate;
    }
    return QStringLiteral("en");
}

QString LocLookup::text(const QString &key, const QString &english, const QString &language)
{
    const Tables &t = loadedTables();
    if (t.byLanguage.isEmpty())
        return english;
    // English is looked up like the rest, so a loaded en table overrides the caller's text.
    const QString n = language.isEmpty() ? runningLanguage() : normalisedLanguage(language);
    // A regional table ("de_ch") may hold only the texts that differ from its language's
    // table ("de"): the most specific table that has the key answers.
    for (const QString &candidate : fallbackChain(n)) {
        const auto table = t.byLanguage.constFind(candidate);
        if (table == t.byLanguage.cend())
            continue;
        const auto found = table->constFind(key);
        // An empty translation counts as found and is returned as it is.
        if (found != table->cend())
            return *found;
    }
    return english;
}

void LocLookup::registerTranslation(const QString &language, const Table &texts)
{
    const QString n = normalisedLanguage(language);
    if (n.isEmpty())
        return;
    // Going through loadedTables reads the shipped files first; read later, they would overwrite
    // the texts registered here.
    Table &table = loadedTables().byLanguage[n];
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        table.insert(it.key(), it.value());
}

QStringList LocLookup::loadTranslationFolder(const QString &folder)
{
    return readFolder(folder, loadedTables());
}

void LocLookup::clearTranslations()
{
    Tables &t = tables();
    t.byLanguage.clear();
    // Marks the shipped files as read so the next lookup does not bring them back.
    t.shippedRead = true;
}

// Drops registered texts and added folders as well; the shipped files are read at the next access.
void LocLookup::reloadTranslations()
{
    Tables &t = tables();
    t.byLanguage.clear();
    t.shippedRead = false;
}

QStringList LocLookup::languages()
{
    QStringList list = loadedTables().byLanguage.keys();
    // The hash gives its keys in no fixed order.
    std::sort(list.begin(), list.end());
    return list;
}
