/*
 * Turns the embedded tab-separated table into the SQL text that rebuilds the strings database.
 * Control runs from build(error) through rows and parse to build(rows), and the first bad line on
 * that path leaves nothing to build from. parse gives each row one value per language, and
 * build(rows) relies on that because it pairs values with language codes by position. No state
 * outlives a call except the constant lists.
 */
#include "strings/FMStrsScript.h"

#include <QFile>

// The resource lives in this static library; without a reference from its code the linker
// would drop the resource's initialiser.
static void initFMStrsResource()
{
    // The macro declares an external function, so this helper has to stay outside the anonymous
    // namespace below, where that name would not link.
    Q_INIT_RESOURCE(fmstrs);
}

namespace {

const QString kResource = QStringLiteral(":/strings/fmstrs_data.tsv");

// Undoes the data table's escapes; nullopt for "\N" or for a malformed escape (ok set false).
std::optional<QString> unescape(const QString &cell, bool &ok)
{
    ok = true;
    // Only a whole cell of \N means NULL. Inside a longer text, as in a\N, the same two characters
    // reach the default case and are refused. An empty cell is not NULL but an empty text.
    if (cell == QLatin1String("\\N"))
        return std::nullopt;
    // The NUL test belongs here too; without it a cell with a NUL but no backslash would skip the
    // check in the loop.
    if (!cell.contains(u'\\') && !cell.contains(u'\0'))
        return cell; // most texts have no escape
    QString out;
    out.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const QChar c = cell.at(i);
        if (c == u'\0') {
            ok = false; // SQLite would end the script's text at a NUL
            return std::nullopt;
        }
        if (c != u'\\') {
            out += c;
            continue;
        }
        // Steps onto the character after the backslash; a backslash that ends the cell has none.
        if (++i >= cell.size()) {
            ok = false;
            return std::nullopt;
        }
        switch (cell.at(i).unicode()) {
        case u'\\': out += u'\\'; break;
        case u't': out += u'\t'; break;
        case u'n': out += u'\n'; break;
        case u'r': out += u'\r'; break;
        case u'u': {
            // Near the end of the cell mid gives fewer than four characters, and toUInt would
            // still accept them, hence the separate test of the size.
            const QString digits = cell.mid(i + 1, 4);
            bool hex = false;
            const uint code = digits.toUInt(&hex, 16);
            if (digits.size() != 4 || !hex || code == 0 || code > 0xFFFF) {
                ok = false;
                return std::nullopt;
            }
            out += QChar(char16_t(code));
            i += 4;
            break;
        }
        default:
            ok = false;
            return std::nullopt;
        }
    }
    return out;
}

// Appends one INSERT line piece by piece: the script has 5,665 of them, and a chain of
// QString additions would make a temporary string for every piece.
void appendQuoted(QString &script, const QString &text)
{
    script += u'\'';
    qsizetype from = 0;
    for (qsizetype quote = text.indexOf(u'\''); quote >= 0; quote = text.indexOf(u'\'', from)) {
        // The slice takes the quote along and the next line adds its twin. For it's the quote is
        // at 2: it' and ' are appended, from becomes 3, and the remaining s completes 'it''s'.
        script += QStringView(text).sliced(from, quote - from + 1);
        script += u'\'';
        from = quote + 1;
    }
    script += QStringView(text).sliced(from);
    script += u'\'';
}

// The table name goes in unquoted, so it must be one of tables(), which is what build passes.
void appendInsert(QString &script, const QString &table, qint64 key, const QString &lang,
                  const std::optional<QString> &value)
{
    script += QLatin1String("INSERT INTO ");
    script += table;
    script += QLatin1String(" (key, lang, value) VALUES(  ");
    script += QString::number(key);
    script += QLatin1String(", ");
    appendQuoted(script, lang);
    script += QLatin1String(", ");
    // Must agree with sqlLiteral: an empty text becomes '' and only nullopt becomes NULL.
    if (value)
        appendQuoted(script, *value);
    else
        script += QLatin1String("NULL");
    script += QLatin1String("); \n");
}

} // namespace

const QStringList &FMStrsScript::languages()
{
    static const QStringList codes = {"en", "de", "es", "fr", "it", "ja", "ko", "nl", "pt", "sv", "zh1"};
    return codes;
}

// build writes these names bare into the SQL, so each has to be a plain identifier. It also
// compares with DBEngineStrings to choose the row order, so renaming that entry alone would change
// the order of its rows.
const QStringList &FMStrsScript::tables()
{
    static const QStringList names = {"DBEngineStrings", "ScriptStepRows", "FMStrings"};
    return names;
}

const QList<FMStrsScript::XibRow> &FMStrsScript::xibRows()
{
    // FileMaker's English window titles in the form the identification normalises them to:
    // "Manage Database for “Invoices”" becomes "Manage Database", "Manage Scripts (Invoices)"
    // becomes "Manage Scripts", "Edit Script “Print” (Invoices)" becomes "Edit Script". The
    // class is left open: the title alone tells these windows apart.
    static const QList<XibRow> rows = {
        {"en", "Manage Database", std::nullopt, "IDD_DEFINE_DATABASE.xib"},
        {"en", "Manage Custom Functions", std::nullopt, "IDD_DEFINE_FUNCTIONS.xib"},
        {"en", "Manage Scripts", std::nullopt, "ManageScripts.xib"},
        {"en", "Script Workspace", std::nullopt, "ScriptingWorkspace.xib"},
        {"en", "Edit Script", std::nullopt, "EditScripts.xib"},
        {"en", "Manage Themes", std::nullopt, "IDD_DEFINE_THEMES.xib"},
    };
    return rows;
}

QString FMStrsScript::sqlLiteral(const std::optional<QString> &text)
{
    if (!text)
        return QStringLiteral("NULL");
    QString quoted = *text;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

QList<FMStrsScript::Row> FMStrsScript::parse(const QByteArray &tsv, QString *error)
{
    // Every refusal leaves through here, so rows already parsed are dropped with the bad one.
    auto fail = [error](int line, const QString &why) {
        if (error)
            *error = QStringLiteral("fmstrs_data.tsv line %1: %2").arg(line).arg(why);
        return QList<Row>();
    };
    // Only line feeds separate lines. With CRLF ends the header's last cell would keep a carriage
    // return and no longer match.
    const QStringList lines = QString::fromUtf8(tsv).split(u'\n');
    const QStringList header = QStringList{"table", "key"} + languages();
    if (lines.isEmpty() || lines.first() != header.join(u'\t'))
        return fail(1, QStringLiteral("unexpected column names"));

    QList<Row> rows;
    for (int n = 1; n < lines.size(); ++n) {
        const QString &line = lines.at(n);
        if (line.isEmpty()) {
            if (n == lines.size() - 1)
                break; // the line feed that ends the last row
            return fail(n + 1, QStringLiteral("empty line"));
        }
        const QStringList cells = line.split(u'\t');
        // Two leading columns and eleven languages make 13 cells. A raw tab inside a text would
        // raise the count, so texts carry tabs as \t.
        if (cells.size() != header.size())
            return fail(n + 1, QStringLiteral("%1 columns instead of %2").arg(cells.size()).arg(header.size()));
        Row row;
        row.table = cells.at(0);
        if (!tables().contains(row.table))
            return fail(n + 1, QStringLiteral("unknown table %1").arg(row.table));
        bool isNumber = false;
        row.key = cells.at(1).toLongLong(&isNumber);
        if (!isNumber)
            return fail(n + 1, QStringLiteral("the key is not a number"));
        for (int c = 2; c < cells.size(); ++c) {
            bool ok = false;
            row.values.append(unescape(cells.at(c), ok));
            // Columns are reported from 1, so a bad English text, at c = 2, is named as column 3.
            if (!ok)
                return fail(n + 1, QStringLiteral("malformed text in column %1").arg(c + 1));
        }
        rows.append(row);
    }
    // A table with nothing but its header gets here too: no rows and an empty error, which is how
    // build(error) tells it from a damaged one.
    if (error)
        error->clear();
    return rows;
}

// Each row must hold a value for every language, since values.at(l) allows for no shorter list.
// Rows whose table is not in tables() are passed over.
QString FMStrsScript::build(const QList<Row> &rows)
{
    const QStringList &langs = languages();
    QString script;
    // Counts UTF-16 units, so this is about 1.1 MB. It is only a hint; a longer script still
    // grows.
    script.reserve(560 * 1024);
    // SQLite includes DROP and CREATE in a transaction, so old tables give way to new ones only at
    // COMMIT. It also spares a separate commit for each INSERT.
    script += QStringLiteral("BEGIN TRANSACTION;\n");
    for (const QString &table : tables()) {
        script += QStringLiteral("DROP TABLE IF EXISTS ") + table + QStringLiteral(";\n");
        script += QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (key NUMERIC, lang TEXT, value TEXT);\n");
        // The pointers refer into rows, which stays unchanged while they are in use.
        QList<const Row *> tableRows;
        for (const Row &row : rows) {
            if (row.table == table)
                tableRows.append(&row);
        }
        if (table == QLatin1String("DBEngineStrings")) {
            for (const Row *row : tableRows) {
                for (int l = 0; l < langs.size(); ++l)
                    appendInsert(script, table, row->key, langs.at(l), row->values.at(l));
            }
        } else {
            for (int l = 0; l < langs.size(); ++l) {
                for (const Row *row : tableRows)
                    appendInsert(script, table, row->key, langs.at(l), row->values.at(l));
            }
        }
    }
    script += QStringLiteral("DROP TABLE IF EXISTS xibs;\n");
    script += QStringLiteral("CREATE TABLE xibs (appLanguage TEXT, windowTitle TEXT, windowClass TEXT, fileName TEXT);\n");
    for (const XibRow &xib : xibRows()) {
        script += QStringLiteral("INSERT INTO xibs (appLanguage, windowTitle, windowClass, fileName) VALUES(")
                  + sqlLiteral(xib.appLanguage) + QStringLiteral(", ") + sqlLiteral(xib.windowTitle)
                  + QStringLiteral(", ") + sqlLiteral(xib.windowClass) + QStringLiteral(", ")
                  + sqlLiteral(xib.fileName) + QStringLiteral(");\n");
    }
    script += QStringLiteral("COMMIT;\n");
    return script;
}

QList<FMStrsScript::Row> FMStrsScript::rows(QString *error)
{
    // Has to come before open, which finds the file only once the resource is registered.
    initFMStrsResource();
    QFile file(kResource);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("The FileMaker strings table is missing from the program.");
        return {};
    }
    return parse(file.readAll(), error);
}

QString FMStrsScript::build(QString *error)
{
    QString why;
    const QList<Row> data = rows(&why);
    if (data.isEmpty()) {
        if (error)
            *error = why.isEmpty() ? QStringLiteral("The FileMaker strings table is empty.") : why;
        return {};
    }
    if (error)
        error->clear();
    return build(data);
}
