// SchemaRepair: builds and repairs the tables of a database from a definition dictionary.
//
// The definition (a toolkit::Dictionary, text keys without regard to case):
//   "tables"            -> a list of table names; tables are created and examined in this order
//   <table>             -> a Dictionary: column name -> declaration ("INTEGER PRIMARY KEY", "TEXT"),
//                          columns in the dictionary's key order
//   <table> + "_index"  -> a Dictionary whose keys are the columns of the table's one index
//                          (values unused); the index is named <table> + "INDEX"
// A listed name without a column dictionary gets no table; its index entry is still processed.
//
// Promises:
// - No rows are ever lost. A table is created only when sqlite_master says it is missing; a
//   column whose declared type does not fit the definition is repaired by copying the rows into
//   a new table of the defined form in one transaction (columns the definition does not name
//   are carried over after the defined ones, and so is the highest id an AUTOINCREMENT table has
//   given, so no id is given twice); a missing column is appended with ALTER TABLE.
//   Columns are never removed.
// - Every identifier reaches SQL quoted (quoteIdentifier), so a name cannot carry SQL. The
//   declarations are the program's own text and go into CREATE statements as they stand.
// - Each operation reports whether every statement it ran succeeded; a caller stamps its schema
//   version only on full success, so a failed repair is tried again at the next open.
// - A type is compared by containment without regard to case: a file column of type INTEGER
//   fits the declaration "INTEGER PRIMARY KEY". A file column declared without a type fits any
//   declaration (only a file that another program made has one; it is left alone).
#pragma once

#include "toolkit/Dictionary.h"

#include <QString>
#include <QStringList>

namespace toolkit {
class Database;
}

class SchemaRepair {
public:
    explicit SchemaRepair(toolkit::Database &db) : m_db(db) {}

    // Whether the definition names its tables at all.
    [[nodiscard]] static bool hasTables(const toolkit::Dictionary &definition);

    // A new, empty file: each listed table with its index. Raises toolkit::KeyNotFoundException
    // when the definition has no "tables" (nothing is created then). True when every statement
    // succeeded.
    bool createAll(const toolkit::Dictionary &definition);

    // An existing file: creates what is missing and repairs what differs (see the promises).
    // Raises toolkit::KeyNotFoundException when the definition has no "tables". True when every
    // statement succeeded; failures() then is empty.
    bool repair(const toolkit::Dictionary &definition);

    // CREATE TABLE from a column dictionary. Runs nothing and answers true for an empty name or
    // dictionary. Never drops anything.
    bool createTable(const QString &table, const toolkit::Dictionary &columns);
    // Drops the table's index when present and creates it over the dictionary's keys. Runs nothing
    // and answers true for an empty name or dictionary.
    bool createIndex(const QString &table, const toolkit::Dictionary &indexColumns);

    // What went wrong in the last createAll or repair, one line per failed statement.
    [[nodiscard]] const QStringList &failures() const { return m_failures; }

    // "name" with inner double quotes doubled: the SQL form of any identifier.
    [[nodiscard]] static QString quoteIdentifier(const QString &name);
    [[nodiscard]] static QString indexName(const QString &table) { return table + QStringLiteral("INDEX"); }
    // The table's column dictionary, or an empty one.
    [[nodiscard]] static toolkit::Dictionary columnsOf(const toolkit::Dictionary &definition, const QString &table);
    // The table's index dictionary, or an empty one.
    [[nodiscard]] static toolkit::Dictionary indexOf(const toolkit::Dictionary &definition, const QString &table);
    // The names listed under "tables"; raises toolkit::KeyNotFoundException when there is none.
    [[nodiscard]] static QStringList tableNames(const toolkit::Dictionary &definition);

private:
    struct FileColumn {
        QString name;
        QString type;
    };
    bool tableExists(const QString &table);
    QList<FileColumn> fileColumns(const QString &table);
    bool repairTable(const QString &table, const toolkit::Dictionary &columns);
    bool repairIndex(const QString &table, const toolkit::Dictionary &columns,
                     const toolkit::Dictionary &indexColumns);
    bool rebuildTable(const QString &table, const toolkit::Dictionary &columns,
                      const QList<FileColumn> &existing);
    qint64 highestIdGiven(const QString &table); // the table's sqlite_sequence entry, 0 when none
    // Runs one statement; records a failure with the statement and the error.
    bool run(const QString &sql, const QVariantList &values = {});

    toolkit::Database &m_db; // not owned; outlives the repair
    QStringList m_failures;
};
