// vexDB: the schema cache: for every FileMaker process (by process id) and each of its files (by
// file name), the table occurrences, the field names of table occurrences and the table checksum
// that the companion plug-in last reported, in an SQLite database in memory, from start-up to
// quit. Nothing of it is ever written to disk.
//
// Tables (no key, no index; columns in this order):
//   FileMaker_Tables  pid INT, fmFile TEXT, TableName TEXT COLLATE NOCASE, TableID INT,
//                     BaseTableName TEXT, BaseFileName TEXT, ModCount INT
//   FileMaker_Fields  pid INT, fmFile TEXT, TableName TEXT, FieldName TEXT COLLATE NOCASE,
//                     FieldType TEXT, FieldID INT, FieldClass TEXT, FieldReps INT, ModCount INT
//   TableCheckSums    pid INT, fmFile TEXT, ModCount INT
// Values are inserted as text (INT affinity stores numeric text as integers). fmFile and the
// fields table's TableName compare exactly, letter case included.
//
// Promises:
//   - Each report replaces only its own slice (a file's occurrences, an occurrence's fields, a
//     file's checksum), in one transaction: a reader sees the old slice or the new one, and a
//     failed write leaves the old slice whole.
//   - A "tableData" line with fewer than five tab-separated fields (an empty line included) is
//     skipped; fields after the fifth are ignored. Empty "fieldData" lines are skipped.
//   - Reports for a process that is not a tracked FileMaker change nothing.
//   - Every value reaches SQL as a bound parameter.
//   - Rows of FileMakers that quit and of files that closed stay until the program quits.
//
// Main thread only.
#pragma once

#include "toolkit/Dictionary.h"

#include <QList>
#include <QString>
#include <optional>

namespace toolkit {
class Database;
}

namespace vexDB {

// Rows in order; each row's columns by name.
using RowSet = QList<toolkit::Dictionary>;

// The connection; null before vexInitialiseCache (or when it failed).
[[nodiscard]] toolkit::Database *db();

// Makes a new in-memory database and its three tables; a connection that fails shows
// "Initalisation failed" and leaves the cache without tables.
void vexInitialiseCache();

// A "dataEvent" report: "tableData", "tableChecksum" or "fieldData" (any letter case) to its
// handler below; anything else changes nothing.
void vexAnalyzeDataEvent(const toolkit::DictionaryPtr &details, qint64 pid);
// Replaces the file's occurrences; posts "PopulateTableCache" ("PID", "filename").
void vexPopulateTableCache(const toolkit::DictionaryPtr &details, qint64 pid);
// Replaces the occurrence's field names; posts "PopulateFieldCache" ("PID", "filename",
// "tablename").
void vexPopulateFieldCache(const toolkit::DictionaryPtr &details, qint64 pid);
// A changed checksum is stored and the file's tables are asked for again; an unchanged one posts
// "TableCheckSumHandler" ("filename").
void vexTableCheckSumHandler(const toolkit::DictionaryPtr &details, qint64 pid);

void vexClearTableDataCache(qint64 pid, const QString &fileName);
void vexClearFieldDataCache(qint64 pid, const QString &fileName, const QString &tableName);

// TableName, BaseTableName, BaseFileName of the file's occurrences, by TableName (ASCII letters
// without regard to case), then BaseFileName; none when the query fails.
[[nodiscard]] std::optional<RowSet> vexGetCachedTableData(qint64 pid, const QString &fileName);
// BaseTableName, BaseFileName: one row per distinct pair; none when the query fails.
[[nodiscard]] std::optional<RowSet> vexGetCachedBaseTableData(qint64 pid, const QString &fileName);
// FieldName, TableName of the occurrence's fields by FieldName; none for an empty file name or
// when the query fails.
[[nodiscard]] std::optional<RowSet> vexGetCachedFieldData(qint64 pid, const QString &fileName,
                                                          const QString &tableName);
// The file's stored checksum as an integer; 0 without one.
[[nodiscard]] qint64 vexGetCachedTableChecksum(qint64 pid, const QString &fileName);

// Closes the database (tests).
void resetForTests();

} // namespace vexDB
