/*
 * Keeps an in-memory SQL cache of each FileMaker file's tables, fields and table checksum, keyed
 * by process id and file name. A plug-in report enters through vexAnalyzeDataEvent, which picks a
 * handler by command. The table and field handlers parse the text, swap the old rows for the new
 * in one transaction and then post a notification, after which the vexGetCached functions can read
 * the result. A changed checksum instead makes the checksum handler request the occurrences anew.
 * All of them share one connection that vexInitialiseCache must open first; without it the readers
 * return no value and the writers store nothing.
 */
#include "filemaker/vexDB.h"

#include "app/QBNotification.h"
#include "filemaker/FileMakerApp.h"
#include "filemaker/ReportEntries.h"
#include "filemaker/VEX.h"
#include "toolkit/Database.h"
#include "toolkit/Text.h"
#include "ui/UIMsgBox.h"

#include <functional>

using ReportEntries::has;
using ReportEntries::text;

namespace vexDB {

namespace {

// The writers bind the pid as text, but the INT affinity of the column turns "512" into the
// integer 512, so a later "pid = ?" with a number matches. NOCASE sits only on the two name
// columns that the readers sort by; fmFile, and TableName in FileMaker_Fields, compare by exact
// letter case, so callers must pass names spelt as they were reported.
const QString kCreateTables = QStringLiteral(
    "CREATE TABLE FileMaker_Tables (pid INT, fmFile TEXT, TableName TEXT COLLATE NOCASE, TableID INT, "
    "BaseTableName TEXT, BaseFileName TEXT, ModCount INT);\n"
    "CREATE TABLE FileMaker_Fields (pid INT, fmFile TEXT, TableName TEXT, FieldName TEXT COLLATE NOCASE, "
    "FieldType TEXT, FieldID INT, FieldClass TEXT, FieldReps INT, ModCount INT);\n"
    "CREATE TABLE TableCheckSums (pid INT, fmFile TEXT, ModCount INT);\n");

// The holder itself is never deleted, so no static destructor closes the database at exit.
// Resetting the inner pointer is what drops the connection.
std::unique_ptr<toolkit::Database> &connection()
{
    static std::unique_ptr<toolkit::Database> *const held = new std::unique_ptr<toolkit::Database>; // until exit
    return *held;
}

// No value means failure: no database, a statement that could not be prepared, or an error while
// stepping. An empty RowSet means the query ran and matched nothing.
std::optional<RowSet> query(const QString &sql, const QVariantList &values)
{
    toolkit::Database *database = db();
    if (!database)
        return std::nullopt;
    toolkit::Statement statement = database->prepare(sql);
    if (!statement.isValid())
        return std::nullopt;
    statement.bindAll(values);
    RowSet rows;
    while (statement.next()) {
        toolkit::Dictionary row;
        for (int i = 0; i < statement.columnCount(); ++i)
            row.setValue(statement.columnName(i), statement.value(i));
        rows.append(row);
    }
    // The loop ends on an error just as it does after the last row, so this check keeps a partial
    // result from passing as a complete one.
    if (statement.hasError())
        return std::nullopt;
    return rows;
}

bool clearTables(toolkit::Database &database, qint64 pid, const QString &fileName)
{
    return database.execute(QStringLiteral("DELETE FROM FileMaker_Tables WHERE pid = ? AND fmFile = ?"), {pid, fileName});
}

bool clearFields(toolkit::Database &database, qint64 pid, const QString &fileName, const QString &tableName)
{
    return database.execute(QStringLiteral("DELETE FROM FileMaker_Fields WHERE pid = ? AND fmFile = ? AND TableName = ?"),
                            {pid, fileName, tableName});
}

// Replaces one slice of the cache in one transaction: clear removes the old rows, then every row
// is inserted. A reader never sees half a slice, and any failure (of the transaction's start, the
// clearing or an insert) rolls back and keeps the old rows; false then.
bool replaceSlice(const std::function<bool(toolkit::Database &)> &clear, const QString &insert,
                  const QList<QVariantList> &rows)
{
    toolkit::Database *database = db();
    if (!database)
        return false;
    toolkit::Transaction transaction(*database);
    if (!transaction.isActive() || !clear(*database))
        return false;
    toolkit::Statement statement = database->prepare(insert);
    if (!statement.isValid())
        return false;
    // One prepared statement serves every row, so it is reset before the next values are bound.
    // With no rows the loop is skipped and the clearing alone is committed, which leaves an empty
    // slice and still returns true.
    for (const QVariantList &row : rows) {
        statement.reset();
        statement.bindAll(row);
        if (!statement.exec())
            return false;
    }
    return transaction.commit();
}

// A null tableName leaves the "tablename" entry out altogether, as for a table slice, which covers
// the whole file.
void postCacheNotification(const QString &action, qint64 pid, const QString &fileName, const QString *tableName)
{
    auto details = std::make_shared<toolkit::Dictionary>();
    details->setValue(QStringLiteral("PID"), pid);
    details->setValue(QStringLiteral("filename"), fileName);
    if (tableName)
        details->setValue(QStringLiteral("tablename"), *tableName);
    QBNotification::postNotification(action, QString(), details);
}

} // namespace

toolkit::Database *db()
{
    return connection().get();
}

// Calling it again replaces the cache with a fresh, empty one. If the open fails, an earlier
// connection is dropped too, so db() is null from then on.
void vexInitialiseCache()
{
    auto database = std::make_unique<toolkit::Database>();
    if (!database->open(QStringLiteral(":memory:"))) {
        connection().reset();
        UIMsgBox::ShowMessageBox(QStringLiteral("Initalisation failed"));
        return;
    }
    (void)database->executeScript(kCreateTables);
    connection() = std::move(database);
}

void vexAnalyzeDataEvent(const toolkit::DictionaryPtr &details, qint64 pid)
{
    const QString command = text(details, QStringLiteral("command"));
    if (toolkit::sameText(command, QStringLiteral("tableData")))
        vexPopulateTableCache(details, pid);
    else if (toolkit::sameText(command, QStringLiteral("tableChecksum")))
        vexTableCheckSumHandler(details, pid);
    else if (toolkit::sameText(command, QStringLiteral("fieldData")))
        vexPopulateFieldCache(details, pid);
}

// Each line holds occurrence name, table id, base table name, base file name and modification
// count, parted by tabs. "Clients 2\t130\tClients\tBilling\t7" becomes one row; a line with only
// three tabs is skipped, and anything after the fifth field is ignored.
void vexPopulateTableCache(const toolkit::DictionaryPtr &details, qint64 pid)
{
    if (!has(details, QStringLiteral("fileName")) || !has(details, QStringLiteral("tableData")))
        return;
    const QString fileName = text(details, QStringLiteral("fileName"));
    QList<QVariantList> rows;
    for (const QString &line : ReportEntries::crLines(text(details, QStringLiteral("tableData")))) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() < 5)
            continue; // not a line of the plug-in's five fields (an empty line among them)
        rows.append({QString::number(pid), fileName, fields.at(0), fields.at(1), fields.at(2), fields.at(3), fields.at(4)});
    }
    // A process that is no longer tracked gets no rows and no notification, so a late report
    // cannot refill the cache for a FileMaker that has ended.
    if (!VEX::vexFileMakers().contains(pid))
        return;
    const bool replaced = replaceSlice([&](toolkit::Database &database) { return clearTables(database, pid, fileName); },
                                       QStringLiteral("INSERT INTO FileMaker_Tables (pid, fmFile, TableName, TableID, "
                                                      "BaseTableName, BaseFileName, ModCount) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                       rows);
    // Posted only after the commit, so observers that read the cache at once find the new rows.
    if (replaced)
        postCacheNotification(QBNotification::kPopulateTableCache, pid, fileName, nullptr);
}

// Each non-empty line is one whole field name; type, id, class, repetitions and count stay NULL.
// Empty field data clears the table's slice and still posts the notification.
void vexPopulateFieldCache(const toolkit::DictionaryPtr &details, qint64 pid)
{
    if (!has(details, QStringLiteral("fileName")) || !has(details, QStringLiteral("tableName"))
        || !has(details, QStringLiteral("fieldData")))
        return;
    const QString fileName = text(details, QStringLiteral("fileName"));
    const QString tableName = text(details, QStringLiteral("tableName"));
    QList<QVariantList> rows;
    for (const QString &line : ReportEntries::crLines(text(details, QStringLiteral("fieldData")))) {
        if (!line.isEmpty())
            rows.append({QString::number(pid), fileName, tableName, line}); // a tab stays part of the name
    }
    if (!VEX::vexFileMakers().contains(pid))
        return;
    const bool replaced = replaceSlice(
        [&](toolkit::Database &database) { return clearFields(database, pid, fileName, tableName); },
        QStringLiteral("INSERT INTO FileMaker_Fields (pid, fmFile, TableName, FieldName) VALUES (?, ?, ?, ?)"), rows);
    if (replaced)
        postCacheNotification(QBNotification::kPopulateFieldCache, pid, fileName, &tableName);
}

void vexTableCheckSumHandler(const toolkit::DictionaryPtr &details, qint64 pid)
{
    if (!has(details, QStringLiteral("fileName")) || !has(details, QStringLiteral("checksumData")))
        return;
    const QString fileName = text(details, QStringLiteral("fileName"));
    const QString checksum = text(details, QStringLiteral("checksumData"));
    if (checksum.isEmpty())
        return;
    // Zero stands for "nothing stored", so a reported checksum of 0 never counts as unchanged.
    // With 42 stored, a report of "42" only posts the notification below, while "43" replaces the
    // row and requests the occurrences.
    const qint64 stored = vexGetCachedTableChecksum(pid, fileName);
    if (stored != 0 && toolkit::leadingNumber(checksum) == double(stored)) {
        auto unchanged = std::make_shared<toolkit::Dictionary>();
        unchanged->setValue(QStringLiteral("filename"), fileName);
        QBNotification::postNotification(QBNotification::kTableCheckSumHandler, QString(), unchanged);
        return;
    }
    if (toolkit::Database *database = db()) {
        // Deleting and inserting together keeps one row per process and file, which
        // vexGetCachedTableChecksum relies on when it reads just the first.
        toolkit::Transaction transaction(*database);
        const bool written = transaction.isActive()
            && database->execute(QStringLiteral("DELETE FROM TableCheckSums WHERE pid = ? AND fmFile = ?"), {pid, fileName})
            && database->execute(QStringLiteral("INSERT INTO TableCheckSums (pid, fmFile, ModCount) VALUES (?, ?, ?)"),
                                 {QString::number(pid), fileName, checksum});
        if (written)
            (void)transaction.commit();
    }
    // The request does not depend on the checksum having been stored. Nothing is sent when the
    // current FileMaker has no file of that name.
    if (const FileMakerFilePtr file = VEX::vexFindFile(VEX::vexCurrentApp(), fileName))
        VEX::vexRequestOccurrences(file);
}

// Removes the table rows only and posts nothing. The stored checksum stays, so a report repeating
// it still counts as unchanged.
void vexClearTableDataCache(qint64 pid, const QString &fileName)
{
    if (toolkit::Database *database = db())
        (void)clearTables(*database, pid, fileName);
}

void vexClearFieldDataCache(qint64 pid, const QString &fileName, const QString &tableName)
{
    if (toolkit::Database *database = db())
        (void)clearFields(*database, pid, fileName, tableName);
}

// The sort on TableName ignores letter case, through the column's collation.
std::optional<RowSet> vexGetCachedTableData(qint64 pid, const QString &fileName)
{
    return query(QStringLiteral("SELECT TableName, BaseTableName, BaseFileName FROM FileMaker_Tables "
                                "WHERE pid = ? AND fmFile = ? ORDER BY TableName, BaseFileName ;"),
                 {pid, fileName});
}

// Grouping folds occurrences of the same base table into one row: "Clients" and "Clients 2", both
// based on Clients in Billing, give a single result.
std::optional<RowSet> vexGetCachedBaseTableData(qint64 pid, const QString &fileName)
{
    return query(QStringLiteral("SELECT BaseTableName, BaseFileName FROM FileMaker_Tables "
                                "WHERE pid = ? AND fmFile = ? GROUP BY BaseTableName, BaseFileName ;"),
                 {pid, fileName});
}

std::optional<RowSet> vexGetCachedFieldData(qint64 pid, const QString &fileName, const QString &tableName)
{
    if (fileName.isEmpty())
        return std::nullopt;
    return query(QStringLiteral("SELECT FieldName, TableName FROM FileMaker_Fields "
                                "WHERE pid = ? AND fmFile = ? AND TableName = ? ORDER BY FieldName ;"),
                 {pid, fileName, tableName});
}

// Returns 0 when there is no row, no database or a failed query, and the checksum handler treats
// them all as a first report.
qint64 vexGetCachedTableChecksum(qint64 pid, const QString &fileName)
{
    const std::optional<RowSet> rows =
        query(QStringLiteral("SELECT ModCount FROM TableCheckSums WHERE pid = ? AND fmFile = ?"), {pid, fileName});
    if (!rows || rows->isEmpty())
        return 0;
    return ReportEntries::integerOf(rows->first().lookup(QStringLiteral("ModCount")));
}

// After this db() is null until vexInitialiseCache runs again.
void resetForTests()
{
    connection().reset();
}

} // namespace vexDB
