/*
 * Brings the tables and indexes of a SQLite file to the form that a definition dictionary
 * describes. The definition lists its table names under "tables", and gives each table a
 * dictionary of column declarations and, under the name plus "_index", one whose keys are the
 * indexed columns. createAll() builds everything, while repair() compares each table with the file
 * and creates, extends or rebuilds it before looking at its index. Both clear m_failures first and
 * carry on with the next table after a failure, so the list covers the whole pass.
 */
#include "strings/SchemaRepair.h"

#include "toolkit/Database.h"
#include "toolkit/RuntimeException.h"

#include <QSet>

namespace {

const QString kTables = QStringLiteral("tables");

// A missing key and a value of another type both give an empty dictionary, which the callers treat
// as "nothing defined here".
toolkit::Dictionary dictionaryValue(const toolkit::Dictionary &definition, const QString &key)
{
    const QVariant value = definition.lookup(key);
    if (value.metaType() == QMetaType::fromType<toolkit::Dictionary>())
        return value.value<toolkit::Dictionary>();
    return {};
}

// Names are quoted but declarations go in as raw SQL: id with "INTEGER PRIMARY KEY" and name with
// "TEXT" become "id" INTEGER PRIMARY KEY, "name" TEXT. Position i must mean the same entry in
// key() and values().
QString columnList(const toolkit::Dictionary &columns)
{
    QStringList items;
    for (int i = 0; i < columns.count(); ++i)
        items << SchemaRepair::quoteIdentifier(columns.key(i).toString()) + u' '
                     + columns.values().at(i).toString();
    return items.join(QStringLiteral(", "));
}

} // namespace

// Identifiers cannot be bound as parameters, so names are put into the SQL text through here. An
// inner quote is doubled: a"b becomes "a""b".
QString SchemaRepair::quoteIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// Lets a caller test a definition first, since tableNames() raises when the list is absent.
bool SchemaRepair::hasTables(const toolkit::Dictionary &definition)
{
    return definition.hasKey(kTables);
}

QStringList SchemaRepair::tableNames(const toolkit::Dictionary &definition)
{
    const QVariant tables = definition.value(kTables); // raises when absent
    QStringList names;
    for (const QVariant &name : tables.toList())
        names << name.toString();
    return names;
}

toolkit::Dictionary SchemaRepair::columnsOf(const toolkit::Dictionary &definition, const QString &table)
{
    return dictionaryValue(definition, table);
}

// The columns to index for "notes" stand under "notes_index"; only the keys of that dictionary are
// used.
toolkit::Dictionary SchemaRepair::indexOf(const toolkit::Dictionary &definition, const QString &table)
{
    return dictionaryValue(definition, table + QStringLiteral("_index"));
}

// A failed statement is kept as "sql: error" in m_failures and answered with false, so callers
// need only combine the results.
bool SchemaRepair::run(const QString &sql, const QVariantList &values)
{
    if (m_db.execute(sql, values))
        return true;
    m_failures << sql + QStringLiteral(": ") + m_db.error();
    return false;
}

// SQLite makes sqlite_sequence only once a table with AUTOINCREMENT exists, hence the check before
// the query. 0 means that no id is on record.
qint64 SchemaRepair::highestIdGiven(const QString &table)
{
    if (!tableExists(QStringLiteral("sqlite_sequence")))
        return 0;
    toolkit::Statement query =
        m_db.prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ? COLLATE NOCASE"));
    query.bindText(1, table);
    return query.next() ? query.integer(0) : 0;
}

// Nothing to create counts as success. There is no IF NOT EXISTS, so a table that is already there
// is recorded as a failure.
bool SchemaRepair::createTable(const QString &table, const toolkit::Dictionary &columns)
{
    if (table.isEmpty() || columns.isEmpty())
        return true;
    return run(QStringLiteral("CREATE TABLE ") + quoteIdentifier(table) + QStringLiteral(" (")
               + columnList(columns) + u')');
}

bool SchemaRepair::createIndex(const QString &table, const toolkit::Dictionary &indexColumns)
{
    if (table.isEmpty() || indexColumns.isEmpty())
        return true;
    const QString index = quoteIdentifier(indexName(table));
    QStringList names;
    for (const QVariant &key : indexColumns.keys())
        names << quoteIdentifier(key.toString());
    // The old index must go first because its name would block the new one.
    bool ok = run(QStringLiteral("DROP INDEX IF EXISTS ") + index);
    // run() stands before "&& ok" so that the CREATE is attempted even when the DROP failed; the
    // loops below use the same order for the same reason.
    ok = run(QStringLiteral("CREATE INDEX ") + index + QStringLiteral(" ON ") + quoteIdentifier(table)
             + QStringLiteral(" (") + names.join(QStringLiteral(", ")) + u')')
         && ok;
    return ok;
}

bool SchemaRepair::createAll(const toolkit::Dictionary &definition)
{
    m_failures.clear();
    bool ok = true;
    for (const QString &table : tableNames(definition)) {
        ok = createTable(table, columnsOf(definition, table)) && ok;
        ok = createIndex(table, indexOf(definition, table)) && ok;
    }
    return ok;
}

bool SchemaRepair::repair(const toolkit::Dictionary &definition)
{
    m_failures.clear();
    bool ok = true;
    for (const QString &table : tableNames(definition)) {
        const toolkit::Dictionary columns = columnsOf(definition, table);
        const toolkit::Dictionary indexColumns = indexOf(definition, table);
        if (!columns.isEmpty())
            ok = repairTable(table, columns) && ok;
        // The index comes after the table because a rebuild drops the table and this index with
        // it; repairIndex() then finds none and creates it.
        if (!indexColumns.isEmpty())
            ok = repairIndex(table, columns, indexColumns) && ok;
    }
    return ok;
}

bool SchemaRepair::tableExists(const QString &table)
{
    toolkit::Statement query =
        m_db.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    query.bindText(1, table);
    return query.next();
}

// In a table_info row, column 1 is the name and column 2 the declared type. A table that does not
// exist gives an empty list.
QList<SchemaRepair::FileColumn> SchemaRepair::fileColumns(const QString &table)
{
    QList<FileColumn> columns;
    toolkit::Statement query = m_db.prepare(QStringLiteral("PRAGMA table_info(") + quoteIdentifier(table) + u')');
    while (query.next())
        columns.append({query.text(1), query.text(2)});
    return columns;
}

// Picks the mildest change that works: create a missing table, rebuild one whose column type
// disagrees, otherwise add the missing columns.
bool SchemaRepair::repairTable(const QString &table, const toolkit::Dictionary &columns)
{
    if (!tableExists(table))
        return createTable(table, columns);

    const QList<FileColumn> existing = fileColumns(table);
    QSet<QString> present; // case-folded names of defined columns the file has
    for (const FileColumn &column : existing) {
        if (!columns.hasKey(column.name))
            continue; // the definition does not name it: it stays as it is
        present.insert(column.name.toCaseFolded());
        const QString declaration = columns.value(column.name).toString();
        // SQLite cannot change a column's type in place. A file type TEXT against "INTEGER NOT
        // NULL" forces a rebuild, while INTEGER is contained in it and passes, as does a column
        // without a type. Returning at once is enough, since the rebuilt table has the missing
        // columns too.
        if (!column.type.isEmpty() && !declaration.contains(column.type, Qt::CaseInsensitive))
            return rebuildTable(table, columns, existing);
    }

    bool ok = true;
    for (int i = 0; i < columns.count(); ++i) {
        const QString name = columns.key(i).toString();
        if (present.contains(name.toCaseFolded()))
            continue;
        // SQLite refuses some declarations here, such as PRIMARY KEY or UNIQUE; that is recorded
        // and the remaining columns are still tried.
        ok = run(QStringLiteral("ALTER TABLE ") + quoteIdentifier(table) + QStringLiteral(" ADD COLUMN ")
                 + quoteIdentifier(name) + u' ' + columns.values().at(i).toString())
             && ok;
    }
    return ok;
}

// Copies every row into a table of the defined form and puts it in the old one's place, in one
// transaction: either the table has its new form with all its rows, or it is as it was.
bool SchemaRepair::rebuildTable(const QString &table, const toolkit::Dictionary &columns,
                                const QList<FileColumn> &existing)
{
    toolkit::Dictionary newColumns = columns;
    QStringList copied; // quoted names of the file's columns, all of which the new table has
    for (const FileColumn &column : existing) {
        if (!newColumns.hasKey(column.name))
            newColumns.setValue(column.name, column.type); // kept after the defined columns
        copied << quoteIdentifier(column.name);
    }

    // The other indexes of the table go with it; their definitions are re-run afterwards.
    QStringList otherIndexes;
    {
        // SQLite stores no sql for the automatic indexes behind UNIQUE and PRIMARY KEY, and the
        // new CREATE TABLE makes those itself. The definition's own index is left to
        // repairIndex().
        toolkit::Statement query = m_db.prepare(QStringLiteral(
            "SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? COLLATE NOCASE "
            "AND sql IS NOT NULL AND name <> ? COLLATE NOCASE"));
        query.bindText(1, table);
        query.bindText(2, indexName(table));
        while (query.next())
            otherIndexes << query.text(0);
    }

    const QString temporary = quoteIdentifier(table + QStringLiteral("_quillbox_rebuild"));
    const QString list = copied.join(QStringLiteral(", "));
    toolkit::Transaction transaction(m_db);
    if (!transaction.isActive()) {
        m_failures << QStringLiteral("BEGIN: ") + m_db.error();
        return false;
    }
    // An AUTOINCREMENT table keeps the highest id it ever gave in sqlite_sequence. That entry
    // goes with the dropped table, and the new table would start again above its largest
    // remaining id, giving out the ids of deleted rows a second time; so it is carried over.
    const qint64 sequence = highestIdGiven(table);
    // The first failing step stops the chain. A leftover table with the temporary name would block
    // the CREATE, so it is dropped first. Defined columns that the file lacks are not in the copy
    // list and take their defaults.
    const bool ok = run(QStringLiteral("DROP TABLE IF EXISTS ") + temporary)
                    && run(QStringLiteral("CREATE TABLE ") + temporary + QStringLiteral(" (")
                           + columnList(newColumns) + u')')
                    && run(QStringLiteral("INSERT INTO ") + temporary + QStringLiteral(" (") + list
                           + QStringLiteral(") SELECT ") + list + QStringLiteral(" FROM ") + quoteIdentifier(table))
                    && run(QStringLiteral("DROP TABLE ") + quoteIdentifier(table))
                    && run(QStringLiteral("ALTER TABLE ") + temporary + QStringLiteral(" RENAME TO ")
                           + quoteIdentifier(table));
    if (!ok)
        return false; // the transaction rolls back: the old table is untouched
    // The stored statements name the original table, so they can run only after the rename. One
    // that fails undoes the whole rebuild.
    for (const QString &sql : otherIndexes) {
        if (!run(sql))
            return false;
    }
    // If ids up to 5 were given and rows 4 and 5 deleted, the copy alone leaves 3 as the highest;
    // max(3, 5) restores 5 and the next id is 6.
    if (sequence > 0 && columnList(newColumns).contains(QStringLiteral("AUTOINCREMENT"), Qt::CaseInsensitive)) {
        if (!run(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"), {sequence, table}))
            return false;
        // No changed row means the table has no entry yet, so one is inserted.
        if (m_db.changes() == 0
            && !run(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {table, sequence}))
            return false;
    }
    if (!transaction.commit()) {
        m_failures << QStringLiteral("COMMIT: ") + m_db.error();
        return false;
    }
    return true;
}

// The index is made again when it is missing, covers a column outside the table's definition, or
// lacks a defined index column. Column order is not compared.
bool SchemaRepair::repairIndex(const QString &table, const toolkit::Dictionary &columns,
                               const toolkit::Dictionary &indexColumns)
{
    toolkit::Statement query =
        m_db.prepare(QStringLiteral("PRAGMA index_info(") + quoteIdentifier(indexName(table)) + u')');
    QSet<QString> present;
    bool found = false;
    bool recreate = false;
    // An index that does not exist yields no rows, which leaves found false; column 2 of a row is
    // the indexed column's name.
    while (query.next()) {
        found = true;
        const QString name = query.text(2);
        if (!columns.hasKey(name)) {
            recreate = true; // it indexes a column the definition does not have
            break;
        }
        present.insert(name.toCaseFolded());
    }
    query = toolkit::Statement(); // done reading before the index is changed
    if (!found)
        return createIndex(table, indexColumns);
    if (!recreate) {
        for (const QVariant &key : indexColumns.keys()) {
            if (!present.contains(key.toString().toCaseFolded()))
                recreate = true;
        }
    }
    return recreate ? createIndex(table, indexColumns) : true;
}
