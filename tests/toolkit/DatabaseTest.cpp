// Database and Statement against real SQLite files in a temporary folder.
#include "toolkit/Database.h"
#include "toolkit/DatabaseSyncs.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

using toolkit::Database;
using toolkit::Statement;
using toolkit::Transaction;

namespace {

// A store kept as the program keeps its stores: by an object made before main runs, which closes
// it as the process ends, after the objects made later are gone.
std::unique_ptr<Database> storeClosedAtTheEnd;

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_db.create(path()));
        ASSERT_TRUE(m_db.executeScript(
            "CREATE TABLE clips (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, data BLOB, size REAL);"));
    }
    QString path(const QString &name = QStringLiteral("test.sqlite")) const { return m_dir.filePath(name); }
    qint64 rowCount() { return m_db.scalar("SELECT count(*) FROM clips").toLongLong(); }

    QTemporaryDir m_dir;
    Database m_db;
};

TEST_F(DatabaseTest, OpenFailsForMissingFileAndCreatesNothing)
{
    Database db;
    EXPECT_FALSE(db.open(path("missing.sqlite")));
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(db.errorCode(), SQLITE_CANTOPEN);
    EXPECT_FALSE(db.error().isEmpty());
    EXPECT_FALSE(QFile::exists(path("missing.sqlite")));
    EXPECT_FALSE(db.open(""));
    EXPECT_FALSE(db.create(""));

    EXPECT_TRUE(db.create(path("new.sqlite")));
    EXPECT_TRUE(QFile::exists(path("new.sqlite")));
    EXPECT_FALSE(db.hasError());
    db.close();
    EXPECT_TRUE(db.open(path("new.sqlite")));
}

TEST_F(DatabaseTest, ReadOnlyConnectionRefusesWrites)
{
    m_db.close();
    Database db;
    ASSERT_TRUE(db.open(path(), true));
    EXPECT_FALSE(db.execute("INSERT INTO clips (name) VALUES (?)", {"x"}));
    EXPECT_EQ(db.errorCode(), SQLITE_READONLY);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM clips").toInt(), 0);
}

TEST_F(DatabaseTest, BoundValuesRoundTripExactly)
{
    struct Case {
        const char *name;
        QVariant value;
    };
    const QByteArray blobWithNul("a\0b'\"\x01\xff", 7);
    const Case cases[] = {
        {"quote", QString("O'Brien")},
        {"double quote and semicolon", QString("\"; DROP TABLE clips; --")},
        {"percent and underscore", QString("50%_")},
        {"unicode", QString::fromUtf8("Gr\xc3\xbc\xc3\x9f Gott \xe2\x82\xac")},
        {"empty text", QString("")},
        {"blob with NUL", blobWithNul},
        {"empty blob", QByteArray("")},
        {"large text (bound without a copy)", QString(100000, QChar(u'\u00e9'))},
        {"large blob (bound without a copy)", QByteArray(100000, '\0') + blobWithNul},
        {"integer", qint64(1) << 40},
        {"negative", qint64(-7)},
        {"double", 2.5},
        {"null", QVariant()},
        {"invalid date", QDateTime()},
    };
    // A column without a declared type keeps every value as it was bound.
    ASSERT_TRUE(m_db.executeScript("CREATE TABLE vals (id INTEGER PRIMARY KEY, v)"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_db.execute("INSERT INTO vals (v) VALUES (?)", {c.value})) << m_db.error().toStdString();
        const qint64 id = m_db.lastInsertId();
        Statement stmt = m_db.prepare("SELECT v FROM vals WHERE id = ?");
        stmt.bindInt(1, id);
        ASSERT_TRUE(stmt.next());
        const bool null = c.value.isNull() || (c.value.metaType().id() == QMetaType::QDateTime && !c.value.toDateTime().isValid());
        EXPECT_EQ(stmt.value(0), null ? QVariant() : c.value);
        EXPECT_EQ(stmt.isNull(0), null);
    }
    // The quote was data, never SQL: the table is whole and LIKE finds the literal percent.
    EXPECT_EQ(m_db.scalar("SELECT count(*) FROM vals").toInt(), int(std::size(cases)));
    EXPECT_EQ(m_db.scalar("SELECT count(*) FROM vals WHERE v LIKE ? ESCAPE '\\'", {"50\\%\\_"}).toInt(), 1);
    EXPECT_EQ(m_db.scalar("SELECT count(*) FROM vals WHERE v = ?", {"O'Brien"}).toInt(), 1);
}

TEST_F(DatabaseTest, ValuesComeBackByType)
{
    const QDateTime when(QDate(2024, 3, 9), QTime(14, 5, 6));
    ASSERT_TRUE(m_db.execute("INSERT INTO clips (name, data, size) VALUES (?, ?, ?)",
                             {when, QByteArray("\x00\x01", 2), 1.25}));
    ASSERT_TRUE(m_db.execute("INSERT INTO clips (name, size) VALUES (?, ?)", {true, QVariant()}));

    Statement stmt = m_db.prepare("SELECT id, name, data, size FROM clips ORDER BY id");
    ASSERT_TRUE(stmt.next());
    EXPECT_EQ(stmt.columnCount(), 4);
    EXPECT_EQ(stmt.columnName(3), "size");
    EXPECT_EQ(stmt.columnType(0), SQLITE_INTEGER);
    EXPECT_EQ(stmt.value(0).metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(stmt.columnType(1), SQLITE_TEXT);
    EXPECT_EQ(stmt.value("NAME"), QVariant(QString("2024-03-09 14:05:06")));
    EXPECT_EQ(stmt.columnType(2), SQLITE_BLOB);
    EXPECT_EQ(stmt.blob(2), QByteArray("\x00\x01", 2));
    EXPECT_EQ(stmt.columnType(3), SQLITE_FLOAT);
    EXPECT_DOUBLE_EQ(stmt.real(3), 1.25);
    EXPECT_FALSE(stmt.value("no such column").isValid());

    ASSERT_TRUE(stmt.next());
    EXPECT_EQ(stmt.integer(1), 1); // bool binds as INTEGER
    EXPECT_TRUE(stmt.isNull(3));
    EXPECT_FALSE(stmt.value(3).isValid());

    EXPECT_FALSE(stmt.next());
    EXPECT_FALSE(stmt.hasError());
    EXPECT_FALSE(stmt.next()) << "a finished statement must not start again by itself";
    EXPECT_EQ(rowCount(), 2);
}

TEST_F(DatabaseTest, ResetRunsAgainWithNewBindings)
{
    Statement insert = m_db.prepare("INSERT INTO clips (name) VALUES (?)");
    for (const char *name : {"a", "b", "c"}) {
        insert.reset();
        insert.bindText(1, name);
        ASSERT_TRUE(insert.exec());
    }
    EXPECT_EQ(rowCount(), 3);
    EXPECT_EQ(m_db.changes(), 1);
}

// Large values are held by the statement, not copied: bytes the caller changes or drops after
// binding, and a parameter bound again before the run, still store what was bound last.
TEST_F(DatabaseTest, LargeBoundValuesStayAsBoundUntilRebound)
{
    Statement insert = m_db.prepare("INSERT INTO clips (name, data) VALUES (?, ?)");
    {
        QByteArray first(50000, 'x');
        insert.bindBlob(2, first);
        first.fill('y'); // the caller's copy changes; the bound bytes do not
        insert.bindText(1, QString(40000, u'n'));
    }
    ASSERT_TRUE(insert.exec());
    insert.reset();
    insert.bindBlob(2, QByteArray(60000, 'a'));
    insert.bindBlob(2, QByteArray(70000, 'b')); // bound again before the run
    insert.bindText(1, QStringLiteral("short"));
    ASSERT_TRUE(insert.exec());

    Statement rows = m_db.prepare("SELECT name, data FROM clips ORDER BY id");
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.text(0), QString(40000, u'n'));
    EXPECT_EQ(rows.blob(1), QByteArray(50000, 'x'));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.text(0), QStringLiteral("short"));
    EXPECT_EQ(rows.blob(1), QByteArray(70000, 'b'));
    // A moved statement keeps its bound bytes.
    Statement moved = m_db.prepare("INSERT INTO clips (data) VALUES (?)");
    moved.bindBlob(1, QByteArray(30000, 'm'));
    Statement target = std::move(moved);
    ASSERT_TRUE(target.exec());
    EXPECT_EQ(m_db.scalar("SELECT data FROM clips WHERE id = ?", {m_db.lastInsertId()}).toByteArray(), QByteArray(30000, 'm'));
}

TEST_F(DatabaseTest, FailedBindStopsTheStatement)
{
    Statement insert = m_db.prepare("INSERT INTO clips (name) VALUES (?)");
    insert.bindText(2, "nowhere");
    EXPECT_TRUE(insert.hasError());
    EXPECT_EQ(m_db.errorCode(), SQLITE_RANGE);
    EXPECT_FALSE(insert.exec());
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(DatabaseTest, ScriptRunsEveryStatement)
{
    ASSERT_TRUE(m_db.executeScript("CREATE TABLE a (x); CREATE TABLE b (y);\n"
                                   "INSERT INTO a VALUES (1); INSERT INTO a VALUES (2);\n"
                                   "-- a comment\nINSERT INTO b SELECT x * 10 FROM a;"));
    EXPECT_EQ(m_db.scalar("SELECT sum(y) FROM b").toInt(), 30);

    EXPECT_FALSE(m_db.executeScript("INSERT INTO a VALUES (3); INSERT INTO nowhere VALUES (4);"));
    EXPECT_TRUE(m_db.error().contains("nowhere"));
}

TEST_F(DatabaseTest, PrepareRefusesASecondStatement)
{
    EXPECT_FALSE(m_db.prepare("DELETE FROM clips; DROP TABLE clips").isValid());
    EXPECT_TRUE(m_db.hasError());
    EXPECT_TRUE(m_db.scalar("SELECT name FROM sqlite_master WHERE name = 'clips'").isValid());
    // Trailing white space, a semicolon or a comment is still one statement.
    EXPECT_TRUE(m_db.prepare("SELECT 1;  -- done\n").isValid());
    EXPECT_FALSE(m_db.hasError());
}

TEST_F(DatabaseTest, UserVersionRoundTrip)
{
    EXPECT_EQ(m_db.userVersion(), 0);
    ASSERT_TRUE(m_db.setUserVersion(7));
    m_db.close();
    ASSERT_TRUE(m_db.open(path()));
    EXPECT_EQ(m_db.userVersion(), 7);
    EXPECT_EQ(m_db.pragma("main.user_version").toInt(), 7);
    EXPECT_FALSE(m_db.pragma("user_version; DROP TABLE clips").isValid());
    EXPECT_TRUE(m_db.hasError());
}

TEST_F(DatabaseTest, TableInfoReadsColumnsAndTypes)
{
    Statement info = m_db.prepare("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid");
    info.bindText(1, "clips");
    QStringList columns;
    while (info.next())
        columns << info.text(0) + ' ' + info.text(1) + (info.integer(2) ? " pk" : "");
    EXPECT_FALSE(info.hasError());
    EXPECT_EQ(columns, QStringList({"id INTEGER pk", "name TEXT", "data BLOB", "size REAL"}));
}

TEST_F(DatabaseTest, LastInsertIdFollowsInserts)
{
    ASSERT_TRUE(m_db.execute("INSERT INTO clips (name) VALUES ('a')"));
    const qint64 first = m_db.lastInsertId();
    ASSERT_TRUE(m_db.execute("INSERT INTO clips (name) VALUES ('b')"));
    EXPECT_EQ(m_db.lastInsertId(), first + 1);
    ASSERT_TRUE(m_db.execute("DELETE FROM clips WHERE id = ?", {first + 1}));
    ASSERT_TRUE(m_db.execute("INSERT INTO clips (name) VALUES ('c')"));
    EXPECT_EQ(m_db.lastInsertId(), first + 2) << "AUTOINCREMENT never reuses an id";
}

TEST_F(DatabaseTest, BadSqlReportsCodeAndMessageUntilNextSuccess)
{
    EXPECT_FALSE(m_db.prepare("SELEC * FROM clips").isValid());
    EXPECT_EQ(m_db.errorCode(), SQLITE_ERROR);
    EXPECT_TRUE(m_db.error().contains("syntax error")) << m_db.error().toStdString();

    EXPECT_FALSE(m_db.execute("INSERT INTO missing VALUES (1)"));
    EXPECT_TRUE(m_db.error().contains("no such table: missing"));
    EXPECT_FALSE(m_db.scalar("SELECT nothing FROM clips").isValid());
    EXPECT_TRUE(m_db.hasError());

    EXPECT_TRUE(m_db.execute("INSERT INTO clips (name) VALUES ('ok')"));
    EXPECT_FALSE(m_db.hasError());
    EXPECT_TRUE(m_db.error().isEmpty());

    ASSERT_TRUE(m_db.executeScript("CREATE UNIQUE INDEX one_name ON clips(name)"));
    EXPECT_FALSE(m_db.execute("INSERT INTO clips (name) VALUES ('ok')"));
    EXPECT_EQ(m_db.errorCode(), SQLITE_CONSTRAINT);

    Database closed;
    EXPECT_FALSE(closed.execute("SELECT 1"));
    EXPECT_EQ(closed.errorCode(), SQLITE_MISUSE);
}

TEST_F(DatabaseTest, TransactionRollsBackUnlessCommitted)
{
    {
        Transaction tx(m_db);
        ASSERT_TRUE(tx.isActive());
        EXPECT_TRUE(m_db.inTransaction());
        ASSERT_TRUE(m_db.execute("INSERT INTO clips (name) VALUES ('lost')"));
        EXPECT_FALSE(m_db.execute("INSERT INTO nowhere VALUES (1)")); // the caller gives up here
    }
    EXPECT_FALSE(m_db.inTransaction());
    EXPECT_TRUE(m_db.error().contains("nowhere")) << "the clean-up keeps the failure that caused it";
    EXPECT_EQ(rowCount(), 0);

    {
        Transaction tx(m_db);
        ASSERT_TRUE(m_db.execute("INSERT INTO clips (name) VALUES ('kept')"));
        EXPECT_TRUE(tx.commit());
        EXPECT_FALSE(tx.isActive());
    }
    EXPECT_EQ(rowCount(), 1);

    // A second Transaction while one is open cannot begin; the outer one is not disturbed.
    {
        Transaction outer(m_db);
        Transaction inner(m_db);
        EXPECT_FALSE(inner.isActive());
        EXPECT_FALSE(inner.commit());
        EXPECT_TRUE(m_db.inTransaction());
    }
    EXPECT_FALSE(m_db.inTransaction());
}

TEST_F(DatabaseTest, BusyDatabaseWaitsThenReports)
{
    Database other;
    ASSERT_TRUE(other.open(path()));
    ASSERT_TRUE(other.beginTransaction()); // holds the write lock
    ASSERT_TRUE(other.execute("INSERT INTO clips (name) VALUES ('other')"));
    ASSERT_TRUE(m_db.executeScript("PRAGMA busy_timeout = 50")); // keep the test short
    EXPECT_FALSE(m_db.beginTransaction());
    EXPECT_EQ(m_db.errorCode(), SQLITE_BUSY);
    ASSERT_TRUE(other.commit());
    EXPECT_TRUE(m_db.beginTransaction());
    EXPECT_TRUE(m_db.rollback());
}

// A file read from its pages mapped into memory: what a list that walks the whole table reads.
class DatabaseStretchesTest : public DatabaseTest {
protected:
    static constexpr int kRows = 3000;
    // kRows rows of about 700 bytes (some 600 pages), the text of row i naming it.
    void fill(Database &db)
    {
        Transaction transaction(db);
        Statement insert = db.prepare("INSERT INTO clips (name, data) VALUES (?, ?)");
        for (int i = 1; i <= kRows; ++i) {
            insert.bindAll({QStringLiteral("row %1").arg(i), QByteArray(700, char('a' + i % 26))});
            ASSERT_TRUE(insert.exec());
            insert.reset();
        }
        ASSERT_TRUE(transaction.commit());
    }
    // Every row's name and data, newest first or oldest first, as one text to compare.
    static QString walk(Database &db, bool newestFirst)
    {
        Statement rows = db.prepare(QStringLiteral("SELECT id, name, data FROM clips ORDER BY id ")
                                    + (newestFirst ? QStringLiteral("DESC") : QStringLiteral("ASC")));
        QString all;
        while (rows.next())
            all += QStringLiteral("%1 %2 %3;").arg(rows.integer(0)).arg(rows.text(1)).arg(QString::fromLatin1(rows.blob(2).left(3)));
        return all;
    }
    static QString expected(bool newestFirst, const std::function<QString(int)> &name = {})
    {
        QString all;
        for (int n = 0; n < kRows; ++n) {
            const int i = newestFirst ? kRows - n : n + 1;
            const QString letters(3, QChar(char('a' + i % 26)));
            all += QStringLiteral("%1 %2 %3;").arg(i).arg(name ? name(i) : QStringLiteral("row %1").arg(i)).arg(letters);
        }
        return all;
    }
    // The read calls this process has made so far.
    static qint64 readCalls()
    {
        QFile io(QStringLiteral("/proc/self/io"));
        if (!io.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : io.readAll().split('\n')) {
            if (line.startsWith("syscr:"))
                return line.mid(6).trimmed().toLongLong();
        }
        return -1;
    }
};

TEST_F(DatabaseStretchesTest, AWalkThroughTheFileReadsEveryRowAsStoredEitherWay)
{
    fill(m_db);
    m_db.close();
    Database db;
    ASSERT_TRUE(db.open(path(), true));
    EXPECT_EQ(walk(db, true), expected(true));
    EXPECT_EQ(walk(db, false), expected(false));
    // Look-ups between walks read their own pages.
    for (const int id : {1, kRows / 2, kRows, 17, kRows - 1})
        EXPECT_EQ(db.scalar("SELECT name FROM clips WHERE id = ?", {id}).toString(), QStringLiteral("row %1").arg(id));
}

TEST_F(DatabaseStretchesTest, AWalkThroughTheFileTakesFarFewerReadsThanItHasPages)
{
    fill(m_db);
    m_db.close();
    Database db;
    ASSERT_TRUE(db.open(path(), true));
    const qint64 pages = db.scalar("PRAGMA page_count").toLongLong();
    ASSERT_GT(pages, 400);
    const qint64 before = readCalls();
    if (before < 0)
        GTEST_SKIP() << "this system does not count a process's reads";
    EXPECT_EQ(walk(db, true), expected(true));
    const qint64 reads = readCalls() - before;
    EXPECT_LT(reads, pages / 10) << "the pages mapped, not one read call a page";
}

// Each statement reads what the other connection wrote before it, whatever it read before:
// changed rows, the pages a VACUUM moved, and a file in WAL mode with its checkpoints.
TEST_F(DatabaseStretchesTest, AWalkSeesWhatAnotherConnectionWroteSinceTheLast)
{
    fill(m_db);
    Database reader;
    ASSERT_TRUE(reader.open(path(), true));
    ASSERT_EQ(walk(reader, true), expected(true));

    ASSERT_TRUE(m_db.execute("UPDATE clips SET name = 'changed ' || id WHERE id % 7 = 0"));
    const auto changed = [](int i) { return i % 7 == 0 ? QStringLiteral("changed %1").arg(i) : QStringLiteral("row %1").arg(i); };
    EXPECT_EQ(walk(reader, true), expected(true, changed));

    ASSERT_TRUE(m_db.executeScript("DELETE FROM clips WHERE id % 2 = 0; VACUUM; UPDATE clips SET name = 'row ' || id;"));
    QString odd;
    for (int i = kRows; i >= 1; --i) {
        if (i % 2)
            odd += QStringLiteral("%1 row %1 %2;").arg(i).arg(QString(3, QChar(char('a' + i % 26))));
    }
    EXPECT_EQ(walk(reader, true), odd);

    ASSERT_TRUE(m_db.executeScript("PRAGMA journal_mode = WAL; UPDATE clips SET name = 'wal ' || id WHERE id % 3 = 0;"));
    const auto inWal = [](int i) { return i % 3 == 0 ? QStringLiteral("wal %1").arg(i) : QStringLiteral("row %1").arg(i); };
    const auto oddOf = [](const std::function<QString(int)> &name) {
        QString all;
        for (int i = kRows; i >= 1; --i) {
            if (i % 2)
                all += QStringLiteral("%1 %2 %3;").arg(i).arg(name(i)).arg(QString(3, QChar(char('a' + i % 26))));
        }
        return all;
    };
    EXPECT_EQ(walk(reader, true), oddOf(inWal));
    ASSERT_TRUE(m_db.executeScript("PRAGMA wal_checkpoint(TRUNCATE); UPDATE clips SET name = 'after ' || id WHERE id % 5 = 0;"));
    const auto after = [&](int i) { return i % 5 == 0 ? QStringLiteral("after %1").arg(i) : inWal(i); };
    EXPECT_EQ(walk(reader, true), oddOf(after));
    // A walk newest first ends at the front of the file; the rows there change and go into the
    // file itself at a checkpoint, while the reader keeps its shared lock of WAL mode.
    ASSERT_EQ(walk(reader, true), oddOf(after));
    ASSERT_EQ(reader.scalar("SELECT name FROM clips WHERE id = 1").toString(), QStringLiteral("row 1"));
    ASSERT_EQ(reader.scalar("SELECT name FROM clips WHERE id = 53").toString(), QStringLiteral("row 53"));
    ASSERT_TRUE(m_db.executeScript("UPDATE clips SET name = 'front ' || id WHERE id < 100; PRAGMA wal_checkpoint(TRUNCATE);"));
    EXPECT_EQ(reader.scalar("SELECT name FROM clips WHERE id = 1").toString(), QStringLiteral("front 1"));
    EXPECT_EQ(reader.scalar("SELECT name FROM clips WHERE id = 53").toString(), QStringLiteral("front 53"));
}

// This connection's own writes inside one transaction are read back at once.
TEST_F(DatabaseStretchesTest, OwnWritesBetweenReadsOfOneTransactionAreReadBack)
{
    fill(m_db);
    Transaction transaction(m_db);
    ASSERT_EQ(walk(m_db, true), expected(true));
    ASSERT_TRUE(m_db.execute("UPDATE clips SET name = 'mine ' || id WHERE id > ?", {kRows - 100}));
    const auto mine = [](int i) { return i > kRows - 100 ? QStringLiteral("mine %1").arg(i) : QStringLiteral("row %1").arg(i); };
    EXPECT_EQ(walk(m_db, true), expected(true, mine));
    EXPECT_EQ(walk(m_db, false), expected(false, mine));
    ASSERT_TRUE(transaction.commit());
}

// A connection of the write-ahead log, as the stores keep theirs: its commits go to the log
// without a sync, and the disk thread copies them into the file.
class DatabaseWriteAheadTest : public DatabaseTest {
protected:
    static constexpr int kFrameBytes = 24 + 4096; // a page in the log, with its frame header
    static constexpr int kLogHeaderBytes = 32;

    QString log() const { return path() + QStringLiteral("-wal"); }
    // The rows of a copy of the database file made without its log, read by a connection of
    // its own: what the file itself holds.
    qint64 rowsOfTheFileAlone()
    {
        const QString copy = path(QStringLiteral("alone.sqlite"));
        QFile::remove(copy);
        if (!QFile::copy(path(), copy))
            return -1;
        Database alone;
        if (!alone.open(copy))
            return -1;
        EXPECT_EQ(alone.scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
        return alone.scalar("SELECT count(*) FROM clips").toLongLong();
    }
    void insertRows(int rows, int bytes)
    {
        for (int i = 0; i < rows; ++i)
            ASSERT_TRUE(m_db.execute("INSERT INTO clips (name, data) VALUES (?, ?)",
                                     {QStringLiteral("row %1").arg(i), QByteArray(bytes, char('a' + i % 26))}));
    }
};

TEST_F(DatabaseWriteAheadTest, CommitsGoToTheLogWithoutASyncAndTheDiskThreadCopiesThemIntoTheFile)
{
    ASSERT_TRUE(m_db.useWriteAheadLog()) << m_db.error().toStdString();
    EXPECT_TRUE(m_db.usesWriteAheadLog());
    EXPECT_EQ(m_db.pragma("journal_mode").toString(), QStringLiteral("wal"));
    EXPECT_EQ(m_db.pragma("synchronous").toInt(), 1) << "NORMAL: a commit to the log makes no sync";
    insertRows(40, 3000);
    EXPECT_EQ(rowCount(), 40);
    ASSERT_TRUE(toolkit::DatabaseSyncs::waitUntilSynced(30000));
    EXPECT_EQ(rowsOfTheFileAlone(), 40) << "every commit copied into the file";
    // Read only, in memory: no log.
    Database reader;
    ASSERT_TRUE(reader.open(path(), true));
    EXPECT_FALSE(reader.useWriteAheadLog());
    EXPECT_EQ(reader.scalar("SELECT count(*) FROM clips").toLongLong(), 40) << "another connection reads the log too";
    Database memory;
    ASSERT_TRUE(memory.open(QStringLiteral(":memory:")));
    EXPECT_FALSE(memory.useWriteAheadLog());
}

// The log never begins anew on the committing thread (that commit would sync the log's header
// there): once the disk thread has copied the whole log into the file, the next commit goes on
// at the log's end, and the log begins anew only when the file closes. An empty log is begun
// before the first write by a commit that changes nothing; reading writes nothing.
TEST_F(DatabaseWriteAheadTest, TheLogGoesOnAfterItWasCopiedIntoTheFileAndBeginsOnlyWhereItIsEmpty)
{
    ASSERT_TRUE(m_db.useWriteAheadLog());
    EXPECT_EQ(rowCount(), 0);
    ASSERT_TRUE(toolkit::DatabaseSyncs::waitUntilSynced(30000)); // the disk thread's look at the file
    EXPECT_LE(QFileInfo(log()).size(), 0) << "a read begins no log";
    insertRows(1, 10);
    EXPECT_EQ(QFileInfo(log()).size(), kLogHeaderBytes + 3 * kFrameBytes) << "the version's page, then the row's two";
    insertRows(59, 3000); // some hundred frames
    ASSERT_TRUE(toolkit::DatabaseSyncs::waitUntilSynced(30000));
    EXPECT_EQ(rowsOfTheFileAlone(), 60);
    const qint64 before = QFileInfo(log()).size();
    ASSERT_GT(before, 50 * kFrameBytes);
    insertRows(1, 10);
    EXPECT_GT(QFileInfo(log()).size(), before) << "the commit went on at the end of the log";
    EXPECT_EQ(rowCount(), 61);
    ASSERT_TRUE(toolkit::DatabaseSyncs::waitUntilSynced(30000));
    EXPECT_EQ(rowsOfTheFileAlone(), 61);
}

// A log grown past its longest is begun anew by the disk thread, and cut back to the disk
// thread's own commit; the commits after it go on from there.
TEST_F(DatabaseWriteAheadTest, ALogGrownPastItsLongestIsBegunAnewByTheDiskThread)
{
    toolkit::DatabaseSyncs::setLongestLog(200 * 1024);
    ASSERT_TRUE(m_db.useWriteAheadLog());
    insertRows(100, 3000); // some 300 KB of frames
    ASSERT_TRUE(toolkit::DatabaseSyncs::waitUntilSynced(30000));
    const qint64 begun = QFileInfo(log()).size();
    toolkit::DatabaseSyncs::setLongestLog(toolkit::DatabaseSyncs::kLongestLog);
    EXPECT_LE(begun, kLogHeaderBytes + 2 * kFrameBytes) << "begun anew with the disk thread's commit of one page";
    EXPECT_EQ(rowsOfTheFileAlone(), 100);
    insertRows(1, 10);
    EXPECT_GT(QFileInfo(log()).size(), begun) << "the next commit goes on at its end";
    EXPECT_EQ(rowCount(), 101);
    ASSERT_TRUE(toolkit::DatabaseSyncs::waitUntilSynced(30000));
    EXPECT_EQ(rowsOfTheFileAlone(), 101);
}

// Closing copies the log into the file and empties it: the file alone is whole, to be copied or
// renamed.
TEST_F(DatabaseWriteAheadTest, AClosedConnectionLeavesEveryCommitInTheFileItself)
{
    ASSERT_TRUE(m_db.useWriteAheadLog());
    insertRows(25, 2000);
    m_db.close();
    EXPECT_FALSE(QFileInfo::exists(log())) << "the last connection removes the log";
    EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral("-shm")));
    EXPECT_EQ(rowsOfTheFileAlone(), 25);
    // The file keeps the mode: the next connection that asks for the log finds it there.
    ASSERT_TRUE(m_db.open(path()));
    EXPECT_EQ(m_db.pragma("journal_mode").toString(), QStringLiteral("wal"));
    ASSERT_TRUE(m_db.useWriteAheadLog());
    EXPECT_EQ(rowCount(), 25);
}

// A store that closes as the process ends (the program's stores are closed by the destructors of
// its static objects) leaves its file whole and no log or index beside it, which the next start
// would otherwise have to read back and cut.
TEST_F(DatabaseWriteAheadTest, AStoreClosedAsTheProcessEndsLeavesNoLogBehind)
{
    m_db.close();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        storeClosedAtTheEnd = std::make_unique<Database>();
        bool written = storeClosedAtTheEnd->open(path()) && storeClosedAtTheEnd->useWriteAheadLog();
        for (int i = 0; written && i < 20; ++i)
            written = storeClosedAtTheEnd->execute("INSERT INTO clips (name, data) VALUES (?, ?)",
                                                   {QStringLiteral("row %1").arg(i), QByteArray(2000, 'r')});
        std::exit(written ? 0 : 3); // the destructors of the static objects close the store
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the process ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the rows were not written";
    EXPECT_FALSE(QFileInfo::exists(log())) << "the store's close removes the log";
    EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral("-shm"))) << "and its index";
    EXPECT_EQ(rowsOfTheFileAlone(), 20);
}

// A store closed by a static's destructor as the process ends, made before its file was first
// handed to the disk thread (the strings' translation table is such a static): its close lets go
// of the file with every later static gone, and the process ends cleanly (it freed the disk
// thread's list of files a second time).
TEST_F(DatabaseWriteAheadTest, AStoreClosedAtTheProcessesEndLetsGoOfItsFileCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString file = path(QStringLiteral("closed at the end.sqlite"));
    EXPECT_EXIT(
        {
            static std::optional<Database> store; // made before the disk thread heard of any file
            store.emplace();
            const bool written = store->create(file) && store->useWriteAheadLog()
                                 && store->executeScript("CREATE TABLE kept (id INTEGER PRIMARY KEY, name TEXT);"
                                                         "INSERT INTO kept (name) VALUES ('row');");
            std::exit(written ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
