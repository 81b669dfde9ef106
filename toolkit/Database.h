// Database: a small RAII wrapper over one SQLite connection.
//
// Promise: values only ever reach SQL as bound parameters (Statement::bind); executeScript runs a
// whole multi-statement text for schema scripts written by the program itself. Errors never
// throw from the wrapper: each call reports success, and error()/errorCode() hold the last
// failure of the connection until the next call succeeds. A Database closes its connection in
// its destructor; statements must not outlive it. A connection and its statements are used by
// one thread at a time (SQLite's multi-thread mode: it takes no lock of its own for them).
//
// A file's pages are read from the file mapped into memory (PRAGMA mmap_size), so a statement
// that walks a file page after page makes no system call a page.
//
// Commits: by default a connection keeps SQLite's rollback journal and each commit is synced to
// the disk before it returns. A connection of a store the program keeps open while it runs
// (useWriteAheadLog) keeps its file in SQLite's write-ahead log mode instead, where no commit
// of the connection waits for the disk: each goes to the log, and the disk thread syncs the log
// and copies it into the file a moment later (DatabaseSyncs.h). A kill of the process loses no
// commit either way.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace toolkit {

class Database;

// One prepared statement. Bind indexes start at 1, as in SQLite. Bound QVariant values map:
// null/invalid -> NULL, bool/int/long long -> INTEGER, double -> REAL, QString -> TEXT,
// QByteArray -> BLOB, QDateTime -> TEXT "yyyy-MM-dd HH:mm:ss".
class Statement {
public:
    Statement() = default;
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool isValid() const { return m_stmt != nullptr; }

    void bind(int index, const QVariant &value);
    void bindText(int index, const QString &value);
    void bindInt(int index, qint64 value);
    void bindDouble(int index, double value);
    void bindBlob(int index, const QByteArray &value);
    void bindNull(int index);
    void bindAll(const QVariantList &values); // binds values to 1..n

    // Steps once: true while a row is available; false at the end or on an error
    // (then database error() is set and hasError() is true).
    bool next();
    // Runs to the end (for statements without rows); true on success.
    bool exec();
    bool hasError() const { return m_failed; }
    void reset(); // for running again with new bindings

    int columnCount() const;
    QString columnName(int i) const;
    // The column's declared SQLite type of the value now: 1 INTEGER, 2 FLOAT, 3 TEXT, 4 BLOB, 5 NULL.
    int columnType(int i) const;
    QVariant value(int i) const; // by type: qint64, double, QString, QByteArray, or null QVariant
    QVariant value(const QString &columnName) const;
    QString text(int i) const;
    // The column's text as SQLite holds it (UTF-8), without a copy: valid until the next
    // next() or reset(). Empty for NULL and for a column the row lacks.
    QByteArrayView utf8(int i) const;
    qint64 integer(int i) const;
    double real(int i) const;
    QByteArray blob(int i) const;
    bool isNull(int i) const;

private:
    friend class Database;
    Statement(Database *db, sqlite3_stmt *stmt) : m_db(db), m_stmt(stmt) {}
    void checkBind(int rc);
    // Binds text or blob bytes without a copy: the statement holds them (shared) until the
    // parameter is bound again or the statement ends, as SQLite reads them at each step.
    void bindBytes(int index, const QByteArray &bytes, bool asText);
    bool hasColumn(int i) const; // a row is current and i is one of its columns
    Database *m_db = nullptr;     // not owned; the connection outlives its statements
    sqlite3_stmt *m_stmt = nullptr; // owned
    bool m_failed = false;
    bool m_bindFailed = false; // a value did not reach its parameter: the statement will not run
    bool m_hasRow = false;     // the last next() delivered a row; column reads need one
    bool m_done = false;       // stepped to the end or failed; only reset() runs it again
    std::vector<QByteArray> m_bound; // the bytes bound to parameter i + 1, held for SQLite
};

class Database {
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens an existing file (or ":memory:"); fails when the file does not exist.
    bool open(const QString &path, bool readOnly = false);
    // Creates the file when missing, then opens it.
    bool create(const QString &path);
    // Keeps the open file in SQLite's write-ahead log mode from now on (the mode stays with the
    // file), with the log beside it ("<path>-wal", and its index "<path>-shm") while the file
    // is open: a commit of this connection (synchronous=NORMAL) is written to the log and waits
    // for no disk; a moment later the disk thread syncs the log and copies it into the file
    // (DatabaseSyncs.h), so what a kill of the process may lose stays nothing and what a crash
    // of the system may lose is the commits of that moment, never the file's consistency. A
    // file in the rollback journal mode is changed over once, with the syncs of that mode. An
    // empty log is begun before the connection's first write with a commit that changes nothing
    // (it has no old frames, so its header needs no sync), so that no commit of the program
    // begins one (a connection that only reads writes nothing). False, with the
    // connection as it was, when the file cannot be kept so (read only, in memory, or on a file
    // system without shared memory for the log's index).
    bool useWriteAheadLog();
    [[nodiscard]] bool usesWriteAheadLog() const { return m_writeAhead; }
    // Closes the connection. A connection of the write-ahead log copies the log into the file
    // first and empties it, waiting for the disk (the file is whole on its own afterwards, to be
    // copied or renamed); the last connection to the file removes the log and its index.
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }

    // Prepares one statement; an invalid Statement on error (error() says why).
    Statement prepare(const QString &sql);
    // Runs one statement with bound values; true on success.
    bool execute(const QString &sql, const QVariantList &values = {});
    // Runs a whole multi-statement script (the program's own schema texts); true on success.
    bool executeScript(const QString &sql);
    // The first column of the first row, or a null QVariant.
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    // Reads a PRAGMA: the first column of the first row ("PRAGMA user_version" -> 7).
    QVariant pragma(const QString &name);
    int userVersion();
    bool setUserVersion(int version);

    qint64 lastInsertId() const;
    int changes() const; // rows changed by the last statement

    bool beginTransaction();
    bool commit();
    bool rollback();
    bool inTransaction() const;

    bool hasError() const { return m_errorCode != 0; }
    int errorCode() const { return m_errorCode; }
    QString error() const { return m_error; }

    sqlite3 *handle() const { return m_db; }

private:
    friend class Statement;
    friend class Transaction;
    bool openWithFlags(const QString &path, int flags);
    bool requireOpen(); // false, with an error, when no connection is open
    void setError(int code);
    void setError(int code, const QString &message);
    void clearError() { m_errorCode = 0; m_error.clear(); }

    static int walCommitted(void *self, sqlite3 *db, const char *name, int frames); // SQLite's WAL hook
    void beginLog(); // begins an empty log with a commit that changes nothing, unsynced

    sqlite3 *m_db = nullptr; // owned
    QString m_path;
    bool m_writeAhead = false; // useWriteAheadLog succeeded: commits go to the log, unsynced
    bool m_logToBegin = false; // the log is empty: the first write begins it (beginLog)
    int m_errorCode = 0;
    QString m_error;
};

// Rolls back in its destructor unless commit() succeeded.
class Transaction {
public:
    explicit Transaction(Database &db);
    ~Transaction();
    bool isActive() const { return m_active; }
    bool commit();
private:
    Database &m_db;
    bool m_active = false;
};

} // namespace toolkit
