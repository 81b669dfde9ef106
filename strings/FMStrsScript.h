// FMStrsScript: the populate script of the FileMaker strings database FMStrs.
//
// The texts come from one data table that the program carries as the resource
// ":/strings/fmstrs_data.tsv" (written by tools/gen_fmstrs_data.py; its header explains the
// format): one row per table and key, one column per language. The script is one SQL text, one
// statement per line, each ended by a line feed:
//
//   BEGIN TRANSACTION;
//   DROP TABLE IF EXISTS DBEngineStrings;  CREATE TABLE DBEngineStrings (key NUMERIC, lang TEXT, value TEXT);
//   INSERT INTO DBEngineStrings (key, lang, value) VALUES(  54, 'en', '<File Missing>');
//   ... the same for ScriptStepRows and FMStrings ...
//   DROP TABLE IF EXISTS xibs;  CREATE TABLE xibs (...);  INSERT INTO xibs ... (window titles)
//   COMMIT;
//
// Row order: DBEngineStrings by key as the table lists them, each key's languages in the order
// of languages(); ScriptStepRows and FMStrings by language, each language listing every key in
// the table's order. Running the script again replaces the whole content.
//
// Every value reaches SQL through sqlLiteral (single quotes doubled), and the data table is
// refused whole when a row is malformed, so the script never holds half a table.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class FMStrsScript {
public:
    // One key of one table with its text in each language (nullopt: NULL).
    struct Row {
        QString table;
        qint64 key = 0;
        QList<std::optional<QString>> values; // in languages() order
    };

    // One row of the window-title table xibs that the window identification reads.
    struct XibRow {
        QString appLanguage;
        QString windowTitle;                // the title as the identification normalises it
        std::optional<QString> windowClass; // nullopt: any class (matched by the title alone)
        QString fileName;                   // FileMaker's interface file, "....xib"
    };

    // "en", "de", "es", "fr", "it", "ja", "ko", "nl", "pt", "sv", "zh1".
    [[nodiscard]] static const QStringList &languages();
    // "DBEngineStrings", "ScriptStepRows", "FMStrings", in the script's order.
    [[nodiscard]] static const QStringList &tables();
    // The rows the script puts into xibs.
    [[nodiscard]] static const QList<XibRow> &xibRows();

    // Reads the data table. On a malformed table: no rows, and error says which line.
    [[nodiscard]] static QList<Row> parse(const QByteArray &tsv, QString *error = nullptr);
    // The script for the given rows.
    [[nodiscard]] static QString build(const QList<Row> &rows);
    // The script from the program's own data table; empty (with error set) when it is damaged.
    [[nodiscard]] static QString build(QString *error = nullptr);
    // The program's own data table, parsed.
    [[nodiscard]] static QList<Row> rows(QString *error = nullptr);

    // 'text' with every single quote doubled, or NULL.
    [[nodiscard]] static QString sqlLiteral(const std::optional<QString> &text);
};
