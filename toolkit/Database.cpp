// Database: see Database.h for the promises.
//
// Error bookkeeping: every public call of Database that talks to SQLite either succeeds and
// clears the connection's error, or fails and stores SQLite's code and message (or one of the
// wrapper's own messages below, with the code SQLITE_MISUSE or SQLITE_ERROR). A Statement
// reports through the Database that prepared it.
#include "Database.h"

#include "toolkit/DatabaseSyncs.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QMetaType>
#include <sqlite3.h>

namespace toolkit {

namespace {

// How long a statement waits for another connection's lock before it reports SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 5000;

// How much of a file SQLite maps into memory to read its pages (the most it maps): a list that
// walks 8,000 pages of a history then makes a handful of system calls instead of one a page.
constexpr const char *kMapFiles = "PRAGMA mmap_size=2147418112";

// SQLite reads at most nByte bytes; a QByteArray's data is never a null pointer, so an empty
// text binds as '' and an empty blob as x'' rather than as NULL.
const char *nonNullData(const QByteArray &bytes)
{
    static const char empty[] = "";
    return bytes.isNull() ? empty : bytes.constData();
}

// True for a pragma name such as "user_version" or "main.user_version": a name goes into the
// SQL text (PRAGMA takes no bound parameters), so only identifier characters pass.
bool isPragmaName(const QString &name)
{
    if (name.isEmpty())
        return false;
    bool atStart = true;
    for (const QChar c : name) {
        if (c == u'.') {
            if (atStart)
                return false;
            atStart = true;
            continue;
        }
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        if (!letter && !(digit && !atStart))
            return false;
        atStart = false;
    }
    return !atStart;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Statement

Statement::~Statement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement &&other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt), m_failed(other.m_failed), m_bindFailed(other.m_bindFailed),
      m_hasRow(other.m_hasRow), m_done(other.m_done), m_bound(std::move(other.m_bound))
{
    other.m_db = nullptr;
    other.m_stmt = nullptr;
    other.m_failed = other.m_bindFailed = other.m_hasRow = other.m_done = false;
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        m_failed = other.m_failed;
        m_bindFailed = other.m_bindFailed;
        m_hasRow = other.m_hasRow;
        m_done = other.m_done;
        m_bound = std::move(other.m_bound); // after the finalize: the old statement read them
        other.m_db = nullptr;
        other.m_stmt = nullptr;
        other.m_failed = other.m_bindFailed = other.m_hasRow = other.m_done = false;
    }
    return *this;
}

void Statement::checkBind(int rc)
{
    if (rc == SQLITE_OK)
        return;
    // A value that did not reach its parameter would leave it NULL (or holding the previous
    // run's value); running the statement anyway would store wrong data, so the next step fails.
    m_bindFailed = true;
    m_failed = true;
    if (m_db)
        m_db->setError(rc);
}

void Statement::bind(int index, const QVariant &value)
{
    if (!m_stmt)
        return;
    if (!value.isValid() || value.isNull()) {
        bindNull(index);
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        bindInt(index, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        bindInt(index, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        bindDouble(index, value.toDouble());
        break;
    case QMetaType::QByteArray:
        bindBlob(index, value.toByteArray());
        break;
    case QMetaType::QDateTime:
        // An invalid date would be stored as '', which reads back as no date at all: NULL says so.
        if (value.toDateTime().isValid())
            bindText(index, value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        else
            bindNull(index);
        break;
    case QMetaType::QDate:
        if (value.toDate().isValid())
            bindText(index, value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
        else
            bindNull(index);
        break;
    case QMetaType::QString:
        bindText(index, value.toString());
        break;
    default:
        if (value.canConvert<QString>())
            bindText(index, value.toString());
        else
            bindNull(index);
        break;
    }
}

void Statement::bindText(int index, const QString &value)
{
    if (!m_stmt)
        return;
    bindBytes(index, value.toUtf8(), true);
}

void Statement::bindInt(int index, qint64 value)
{
    if (m_stmt)
        checkBind(sqlite3_bind_int64(m_stmt, index, value));
}

void Statement::bindDouble(int index, double value)
{
    if (m_stmt)
        checkBind(sqlite3_bind_double(m_stmt, index, value));
}

void Statement::bindBlob(int index, const QByteArray &value)
{
    if (m_stmt)
        bindBytes(index, value, false);
}

void Statement::bindBytes(int index, const QByteArray &bytes, bool asText)
{
    // A big clip's text is bound as it is, not copied again by SQLite. Small values are copied
    // (cheaper than holding them), and so are bytes the QByteArray does not own (fromRawData).
    constexpr qsizetype kHeldBytes = 16 * 1024;
    QByteArray shared = bytes;
    const bool held = bytes.size() >= kHeldBytes && shared.data_ptr().isMutable() && index >= 1
        && index <= sqlite3_bind_parameter_count(m_stmt);
    const auto lifetime = held ? SQLITE_STATIC : SQLITE_TRANSIENT;
    const int rc = asText ? sqlite3_bind_text64(m_stmt, index, nonNullData(bytes), sqlite3_uint64(bytes.size()),
                                                lifetime, SQLITE_UTF8)
                          : sqlite3_bind_blob64(m_stmt, index, nonNullData(bytes), sqlite3_uint64(bytes.size()),
                                                lifetime);
    if (held) {
        if (m_bound.size() < size_t(index))
            m_bound.resize(size_t(index));
        m_bound[size_t(index) - 1] = std::move(shared); // the parameter's earlier bytes are no longer read
    }
    checkBind(rc);
}

void Statement::bindNull(int index)
{
    if (m_stmt)
        checkBind(sqlite3_bind_null(m_stmt, index));
}

void Statement::bindAll(const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
}

bool Statement::next()
{
    m_hasRow = false;
    if (!m_stmt || !m_db) {
        m_failed = true;
        return false;
    }
    if (m_bindFailed)
        return false; // the bind error stays the connection's error
    if (m_done)
        return false; // SQLite would start the statement again; reset() does that on purpose
    if (m_db->m_logToBegin && sqlite3_get_autocommit(m_db->m_db) && !sqlite3_stmt_readonly(m_stmt))
        m_db->beginLog();
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        m_hasRow = true;
        m_db->clearError();
        return true;
    }
    m_done = true;
    if (rc == SQLITE_DONE) {
        m_db->clearError();
        return false;
    }
    m_failed = true;
    m_db->setError(rc);
    return false;
}

bool Statement::exec()
{
    while (next()) {
    }
    return !m_failed;
}

void Statement::reset()
{
    if (m_stmt)
        sqlite3_reset(m_stmt);
    m_failed = false;
    m_bindFailed = false;
    m_hasRow = false;
    m_done = false;
}

int Statement::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QString Statement::columnName(int i) const
{
    if (!m_stmt || i < 0 || i >= columnCount())
        return {};
    return QString::fromUtf8(sqlite3_column_name(m_stmt, i));
}

bool Statement::hasColumn(int i) const
{
    return m_stmt && m_hasRow && i >= 0 && i < sqlite3_column_count(m_stmt);
}

int Statement::columnType(int i) const
{
    return hasColumn(i) ? sqlite3_column_type(m_stmt, i) : SQLITE_NULL;
}

QVariant Statement::value(int i) const
{
    switch (columnType(i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, i));
    case SQLITE_TEXT:
        return QVariant(text(i));
    case SQLITE_BLOB:
        return QVariant(blob(i));
    default:
        return {};
    }
}

QVariant Statement::value(const QString &columnName) const
{
    const int n = columnCount();
    for (int i = 0; i < n; ++i) {
        // SQLite itself matches column names without regard to letter case.
        if (QString::fromUtf8(sqlite3_column_name(m_stmt, i)).compare(columnName, Qt::CaseInsensitive) == 0)
            return value(i);
    }
    return {};
}

QString Statement::text(int i) const
{
    if (!hasColumn(i))
        return {};
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
    const int size = sqlite3_column_bytes(m_stmt, i);
    return data ? QString::fromUtf8(data, size) : QString();
}

QByteArrayView Statement::utf8(int i) const
{
    if (!hasColumn(i))
        return {};
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
    return data ? QByteArrayView(data, sqlite3_column_bytes(m_stmt, i)) : QByteArrayView();
}

qint64 Statement::integer(int i) const
{
    return hasColumn(i) ? sqlite3_column_int64(m_stmt, i) : 0;
}

double Statement::real(int i) const
{
    return hasColumn(i) ? sqlite3_column_double(m_stmt, i) : 0.0;
}

QByteArray Statement::blob(int i) const
{
    if (!hasColumn(i))
        return {};
    const void *data = sqlite3_column_blob(m_stmt, i);
    const int size = sqlite3_column_bytes(m_stmt, i);
    if (!data || size <= 0)
        return QByteArray(""); // a zero-length blob is empty, not missing
    return QByteArray(static_cast<const char *>(data), size);
}

bool Statement::isNull(int i) const
{
    return columnType(i) == SQLITE_NULL;
}

// ---------------------------------------------------------------------------------------------
// Database

Database::Database() = default;

Database::~Database()
{
    close();
}

bool Database::openWithFlags(const QString &path, int flags)
{
    close();
    clearError();
    if (path.isEmpty()) {
        // SQLite would open a private temporary database for "", which no caller means.
        setError(SQLITE_CANTOPEN, QStringLiteral("No database file was named."));
        return false;
    }
    sqlite3 *db = nullptr;
    // Every connection is used by the main thread alone (the program's threads are fibers on
    // it), so SQLite's per-connection lock, taken on every step and column read, buys nothing:
    // a list of 100,000 rows would take it millions of times.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        m_errorCode = rc;
        m_error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        m_error += QStringLiteral(": ") + path;
        sqlite3_close(db); // SQLite hands out a handle even when opening fails
        return false;
    }
    m_db = db;
    m_path = path;
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    if (path != QLatin1String(":memory:"))
        sqlite3_exec(m_db, kMapFiles, nullptr, nullptr, nullptr); // without it, pages are read as before
    return true;
}

bool Database::open(const QString &path, bool readOnly)
{
    // No SQLITE_OPEN_CREATE: a mistyped or deleted path must fail instead of leaving a new
    // empty database behind. No SQLITE_OPEN_URI: a file name is a file name.
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
    return openWithFlags(path, flags);
}

bool Database::create(const QString &path)
{
    return openWithFlags(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

bool Database::useWriteAheadLog()
{
    if (!requireOpen())
        return false;
    if (m_writeAhead)
        return true;
    if (sqlite3_db_readonly(m_db, "main") != 0 || m_path == QLatin1String(":memory:")) {
        setError(SQLITE_MISUSE, QStringLiteral("Only a file open for writing keeps a write-ahead log."));
        return false;
    }
    // A new, empty file has no page yet, and SQLite writes its first one to change the mode: with
    // nothing in the file to lose, that write need not be synced either. A file with pages is
    // changed over with the syncs of its journal, once.
    const bool empty = scalar(QStringLiteral("PRAGMA page_count")).toLongLong() == 0;
    if (empty && !execute(QStringLiteral("PRAGMA synchronous=OFF")))
        return false;
    const QVariant mode = scalar(QStringLiteral("PRAGMA journal_mode=WAL"));
    if (hasError() || mode.toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
        const int code = hasError() ? errorCode() : SQLITE_CANTOPEN;
        const QString why = hasError() ? error()
                                       : QStringLiteral("The file cannot keep a write-ahead log here (journal mode %1).")
                                             .arg(mode.toString());
        if (empty)
            execute(QStringLiteral("PRAGMA synchronous=FULL")); // the rollback journal's commits synced again
        setError(code, why);
        return false;
    }
    // A log that is empty (a new file's, or one emptied as the file closed) is begun before this
    // connection's first write (beginLog).
    const QFileInfo log(m_path + QStringLiteral("-wal"));
    m_logToBegin = (!log.exists() || log.size() == 0) && DatabaseSyncs::available();
    if (!execute(QStringLiteral("PRAGMA synchronous=NORMAL")))
        return false;
    m_writeAhead = true;
    // Without the disk thread (an SQLite built for one thread only) the connection checkpoints
    // as SQLite does by default, on its own thread.
    if (!DatabaseSyncs::available())
        return true;
    // The hook takes the place of SQLite's automatic checkpoints, which would run (and sync) on
    // the committing thread.
    sqlite3_wal_hook(m_db, &Database::walCommitted, this);
    // A log an earlier run left (it was killed) is copied in too.
    if (!m_logToBegin)
        DatabaseSyncs::opened(QByteArray(sqlite3_db_filename(m_db, "main")));
    return true;
}

void Database::beginLog()
{
    // A commit that rewrites the version, which changes nothing: a log with no old frames needs
    // no sync of its header, which SQLite would otherwise make on this thread at the commit that
    // begins the log. From then on the disk thread keeps the log from beginning anew here
    // (DatabaseSyncs.h).
    m_logToBegin = false;
    const int code = m_errorCode;
    const QString message = m_error;
    sqlite3_stmt *read = nullptr;
    int userVersion = 0;
    if (sqlite3_prepare_v2(m_db, "PRAGMA user_version", -1, &read, nullptr) == SQLITE_OK && sqlite3_step(read) == SQLITE_ROW)
        userVersion = sqlite3_column_int(read, 0);
    sqlite3_finalize(read);
    const QByteArray rewrite = "PRAGMA user_version=" + QByteArray::number(userVersion);
    sqlite3_exec(m_db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, rewrite.constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // The caller's statement, not this, owns the connection's error.
    m_errorCode = code;
    m_error = message;
}

int Database::walCommitted(void *, sqlite3 *db, const char *name, int)
{
    DatabaseSyncs::committed(QByteArray(sqlite3_db_filename(db, name)));
    return SQLITE_OK;
}

void Database::close()
{
    if (m_db) {
        if (m_writeAhead) {
            // The file whole on its own: the log synced, copied in and emptied, waiting for the
            // disk here (a store closes as the program ends, or to copy or rename its file). The
            // disk thread lets go of the file first: its pin would keep the log from being
            // emptied. Without waiting for anyone: while another process reads or writes the
            // file, the log is copied in as far as it can be and kept for that process, whose
            // connection is then not this file's last.
            DatabaseSyncs::release(QByteArray(sqlite3_db_filename(m_db, "main")));
            sqlite3_busy_timeout(m_db, 0);
            sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
            m_writeAhead = false;
            m_logToBegin = false;
        }
        // close_v2: should a statement still be alive, SQLite frees the connection with its
        // last statement instead of leaking it.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_path.clear();
}

void Database::setError(int code)
{
    m_errorCode = code == SQLITE_OK ? SQLITE_ERROR : code;
    const char *message = m_db ? sqlite3_errmsg(m_db) : nullptr;
    m_error = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(code));
}

void Database::setError(int code, const QString &message)
{
    m_errorCode = code;
    m_error = message;
}

bool Database::requireOpen()
{
    if (m_db)
        return true;
    setError(SQLITE_MISUSE, QStringLiteral("The database is not open."));
    return false;
}

Statement Database::prepare(const QString &sql)
{
    if (!requireOpen())
        return {};
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, &tail);
    if (rc != SQLITE_OK) {
        setError(rc);
        sqlite3_finalize(stmt);
        return {};
    }
    if (!stmt) {
        setError(SQLITE_MISUSE, QStringLiteral("The SQL text holds no statement."));
        return {};
    }
    // Only the first statement of a text would run; a second one is refused rather than
    // silently skipped (what is left may be whitespace, a comment or a lone semicolon).
    const char *end = utf8.constData() + utf8.size();
    if (tail && tail < end) {
        sqlite3_stmt *rest = nullptr;
        const int restRc = sqlite3_prepare_v2(m_db, tail, int(end - tail), &rest, nullptr);
        const bool more = restRc != SQLITE_OK || rest != nullptr;
        sqlite3_finalize(rest);
        if (more) {
            sqlite3_finalize(stmt);
            setError(SQLITE_MISUSE,
                     QStringLiteral("The SQL text holds more than one statement; use executeScript."));
            return {};
        }
    }
    clearError();
    return Statement(this, stmt);
}

bool Database::execute(const QString &sql, const QVariantList &values)
{
    Statement stmt = prepare(sql);
    if (!stmt.isValid())
        return false;
    stmt.bindAll(values);
    return stmt.exec();
}

bool Database::executeScript(const QString &sql)
{
    if (!requireOpen())
        return false;
    if (m_logToBegin && sqlite3_get_autocommit(m_db))
        beginLog(); // a script of the program's own writes, as a rule
    char *message = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        setError(rc, message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc)));
        sqlite3_free(message);
        return false;
    }
    sqlite3_free(message);
    clearError();
    return true;
}

QVariant Database::scalar(const QString &sql, const QVariantList &values)
{
    Statement stmt = prepare(sql);
    if (!stmt.isValid())
        return {};
    stmt.bindAll(values);
    if (!stmt.next())
        return {};
    return stmt.value(0);
}

QVariant Database::pragma(const QString &name)
{
    if (!isPragmaName(name)) {
        setError(SQLITE_MISUSE, QStringLiteral("Not a pragma name: %1").arg(name));
        return {};
    }
    return scalar(QStringLiteral("PRAGMA ") + name);
}

int Database::userVersion()
{
    return pragma(QStringLiteral("user_version")).toInt();
}

bool Database::setUserVersion(int version)
{
    // PRAGMA takes no bound parameters; an int formatted here cannot carry SQL.
    return execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

qint64 Database::lastInsertId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int Database::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

bool Database::beginTransaction()
{
    if (!requireOpen())
        return false;
    // IMMEDIATE takes the write lock at once, so a busy database makes BEGIN wait (busy
    // timeout) instead of failing halfway through the writes. A read-only connection cannot
    // take that lock and gets a deferred transaction.
    const bool readOnly = sqlite3_db_readonly(m_db, "main") == 1;
    if (m_logToBegin && !readOnly && sqlite3_get_autocommit(m_db))
        beginLog();
    return execute(readOnly ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
}

bool Database::commit()
{
    return execute(QStringLiteral("COMMIT"));
}

bool Database::rollback()
{
    return execute(QStringLiteral("ROLLBACK"));
}

bool Database::inTransaction() const
{
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

// ---------------------------------------------------------------------------------------------
// Transaction

Transaction::Transaction(Database &db) : m_db(db)
{
    m_active = m_db.beginTransaction();
}

Transaction::~Transaction()
{
    if (!m_active || !m_db.inTransaction())
        return; // SQLite already ended it (a failed COMMIT of some kinds rolls back itself)
    // The rollback is clean-up, not the caller's call: the failure that led here stays the
    // connection's error.
    const int code = m_db.m_errorCode;
    const QString message = m_db.m_error;
    m_db.rollback();
    if (code != 0)
        m_db.setError(code, message);
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    if (m_db.commit()) {
        m_active = false;
        return true;
    }
    return false;
}

} // namespace toolkit
