#include "toolkit/DatabaseSyncs.h"

#include "toolkit/DiskThread.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace toolkit {

namespace {

// How long the disk thread's statements wait for another connection's lock on the file (the main
// thread's recovery of a log at its open, or a commit of its under way).
constexpr int kBusyMs = 5000;
// The longest wait before a partial checkpoint is tried again (the wait doubles from kRetryMs).
constexpr int kLongestRetryMs = 10000;
// How long after a file's open the disk thread first looks at it, unless a commit comes first.
constexpr int kFirstSyncMs = 1000;
// A log begins with a header; each frame holds a page and a header of its own.
constexpr qint64 kLogHeaderBytes = 32;
constexpr qint64 kFrameHeaderBytes = 24;
constexpr qint64 kMemoryPage = 4096;

std::atomic<qint64> longestLog{DatabaseSyncs::kLongestLog};

// What the disk thread keeps of one file, and uses alone.
struct Pin {
    sqlite3 *connection[2] = {nullptr, nullptr};
    int pinning = -1;         // the connection that holds the read transaction; -1 none
    qint64 pageBytes = 4096;  // the file's page size
    int log = -1;             // the log, opened for its last page
    void *lastPage = nullptr; // that page, mapped and locked in memory
    qint64 lastPageAt = -1;   // its offset in the log
};

// The pins of this process, by file. A forked child starts with none (the parent's connections
// are of no use in it).
struct Pins {
    const pid_t owner = ::getpid();
    std::map<std::string, Pin> files;
};

Pins &pins()
{
    static Pins *current = nullptr; // the disk thread's alone
    if (!current || current->owner != ::getpid())
        current = new Pins; // lives until the process ends
    return *current;
}

bool run(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void forgetLastPage(Pin &pin)
{
    if (pin.lastPage) {
        munlock(pin.lastPage, size_t(kMemoryPage));
        munmap(pin.lastPage, size_t(kMemoryPage));
    }
    pin.lastPage = nullptr;
    pin.lastPageAt = -1;
}

void close(Pin &pin)
{
    forgetLastPage(pin);
    if (pin.log >= 0)
        ::close(pin.log);
    pin.log = -1;
    for (sqlite3 *&db : pin.connection) {
        sqlite3_close_v2(db); // a read transaction still open ends with it
        db = nullptr;
    }
    pin.pinning = -1;
}

// The two connections of the file, open; false when the file cannot be opened (it is gone).
bool open(Pin &pin, const std::string &path)
{
    for (sqlite3 *&db : pin.connection) {
        if (db)
            continue;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            db = nullptr;
            close(pin);
            return false;
        }
        sqlite3_busy_timeout(db, kBusyMs);
        // A log this connection begins anew (beginAnew) is cut back to its first commit, so that
        // later commits write past the end of the file.
        run(db, "PRAGMA journal_size_limit=0");
    }
    sqlite3_stmt *size = nullptr;
    if (sqlite3_prepare_v2(pin.connection[0], "PRAGMA page_size", -1, &size, nullptr) == SQLITE_OK
        && sqlite3_step(size) == SQLITE_ROW)
        pin.pageBytes = std::max<qint64>(512, sqlite3_column_int64(size, 0));
    sqlite3_finalize(size);
    if (pin.log < 0)
        pin.log = ::open((path + "-wal").c_str(), O_RDONLY | O_CLOEXEC);
    return true;
}

// Begins a read transaction on the connection: from now on SQLite keeps the state it reads.
bool beginRead(sqlite3 *db)
{
    if (!run(db, "BEGIN"))
        return false;
    if (run(db, "SELECT count(*) FROM sqlite_master"))
        return true;
    run(db, "ROLLBACK");
    return false;
}

// A passive checkpoint through the connection: log and copied are the frames of the log and
// those copied into the file so far.
int checkpoint(sqlite3 *db, int &log, int &copied)
{
    // A connection learns that its file keeps a log at its first read, and only then does a
    // checkpoint have a log to copy.
    if (const int read = sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr); read != SQLITE_OK)
        return read;
    log = copied = -1;
    return sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &copied);
}

// Keeps the page of the log that the next commit begins in, when that commit would write only a
// part of it: the system then needs the rest of the page, which it reads from the disk when it is
// not in memory.
void keepLastPage(Pin &pin, int frames)
{
    if (pin.log < 0 || frames < 0)
        return;
    const qint64 end = kLogHeaderBytes + qint64(frames) * (kFrameHeaderBytes + pin.pageBytes);
    const qint64 page = end / kMemoryPage * kMemoryPage;
    if (end % kMemoryPage == 0) {
        forgetLastPage(pin); // the next commit begins a page of its own
        return;
    }
    if (page == pin.lastPageAt)
        return;
    forgetLastPage(pin);
    // Only a page the file holds: a mapped page past its end may not be read (SIGBUS).
    struct stat file {};
    if (::fstat(pin.log, &file) != 0 || file.st_size <= page)
        return;
    // Locked, the page stays in memory (mlock reads it in, or fails); where the system allows no
    // locked pages, it is at least read now, once.
    void *mapped = mmap(nullptr, size_t(kMemoryPage), PROT_READ, MAP_SHARED, pin.log, off_t(page));
    if (mapped != MAP_FAILED && mlock(mapped, size_t(kMemoryPage)) == 0) {
        pin.lastPage = mapped;
        pin.lastPageAt = page;
        return;
    }
    if (mapped != MAP_FAILED)
        munmap(mapped, size_t(kMemoryPage));
    char byte = 0;
    (void)::pread(pin.log, &byte, 1, off_t(page));
}

// The log has grown past kLongestLog and is all in the file: a small commit of the disk thread
// begins it anew (syncing its header here), cut back to that commit; then the newest state is
// pinned again.
void beginAnew(Pin &pin)
{
    sqlite3 *db = pin.connection[pin.pinning];
    run(db, "COMMIT"); // the pin goes: a log begins anew only while no reader uses it
    pin.pinning = -1;
    forgetLastPage(pin);
    int log = -1, copied = -1;
    if (checkpoint(db, log, copied) != SQLITE_OK || copied != log)
        return;
    sqlite3_stmt *version = nullptr;
    int userVersion = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version, nullptr) == SQLITE_OK && sqlite3_step(version) == SQLITE_ROW)
        userVersion = sqlite3_column_int(version, 0);
    sqlite3_finalize(version);
    // The same version written again: a commit of one page, which changes nothing.
    const std::string rewrite = "PRAGMA user_version=" + std::to_string(userVersion);
    if (run(db, "BEGIN IMMEDIATE")) {
        if (!run(db, rewrite.c_str()) || !run(db, "COMMIT"))
            run(db, "ROLLBACK");
    }
}

// One round for the file: the newest state pinned and everything before the pin copied into the
// file. False when a part could not be copied, to be tried again.
bool syncUpToPin(const std::string &path)
{
    Pin &pin = pins().files[path];
    if (!open(pin, path)) {
        pins().files.erase(path);
        return true; // a file that is gone or cannot be opened has nothing to sync
    }
    int log = -1, copied = -1;
    int rc = SQLITE_OK;
    if (pin.pinning < 0) {
        if (!beginRead(pin.connection[0]))
            return false;
        pin.pinning = 0;
        rc = checkpoint(pin.connection[1], log, copied);
    } else {
        const int held = pin.pinning;
        rc = checkpoint(pin.connection[1 - held], log, copied); // up to the pin
        if (rc == SQLITE_OK && copied < log && beginRead(pin.connection[1 - held])) {
            // Later commits: pinned now, and copied up to there.
            run(pin.connection[held], "COMMIT");
            pin.pinning = 1 - held;
            rc = checkpoint(pin.connection[held], log, copied);
        }
    }
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        return false;
    if (rc != SQLITE_OK)
        return true; // an error of the file is not cured by trying again
    if (copied == log && kLogHeaderBytes + qint64(log) * (kFrameHeaderBytes + pin.pageBytes) > longestLog) {
        beginAnew(pin);
        if (!beginRead(pin.connection[0]) || checkpoint(pin.connection[1], log, copied) != SQLITE_OK)
            return false;
        pin.pinning = 0;
    }
    keepLastPage(pin, log);
    return copied == log;
}

// The round for the file, on the disk thread; tried again after retryMs while it is partial.
void sync(const std::string &path, int retryMs)
{
    if (syncUpToPin(path))
        return;
    const int next = std::min(2 * retryMs, kLongestRetryMs);
    DiskThread::postOnce(path, [path, next] { sync(path, next); }, retryMs);
}

// The files a round was posted for, which the disk thread may hold: a file never named has no
// pin to let go of. Shared with the main thread, under its lock.
struct Named {
    std::mutex lock;
    std::set<std::string> files;
};

Named &named()
{
    // Lives until the process ends: a store closed by a static's destructor at the exit lets go
    // of its file here after every static made later than that store has gone.
    static Named *files = new Named;
    return *files;
}

void post(const std::string &file, int delayMs)
{
    {
        const std::lock_guard<std::mutex> held(named().lock);
        named().files.insert(file);
    }
    DiskThread::postOnce(file, [file] { sync(file, DatabaseSyncs::kRetryMs); }, delayMs);
}

} // namespace

bool DatabaseSyncs::available()
{
    return sqlite3_threadsafe() != 0;
}

void DatabaseSyncs::committed(const QByteArray &path)
{
    if (path.isEmpty())
        return;
    post(path.toStdString(), 0);
}

void DatabaseSyncs::opened(const QByteArray &path)
{
    if (path.isEmpty())
        return;
    // Later: a program that only reads the file a moment (a list of the history, a second start
    // that hands over) ends before, and costs the disk thread nothing.
    post(path.toStdString(), kFirstSyncMs);
}

void DatabaseSyncs::release(const QByteArray &path)
{
    const std::string file = path.toStdString();
    DiskThread::cancel(file);
    {
        const std::lock_guard<std::mutex> held(named().lock);
        if (named().files.erase(file) == 0)
            return; // no round was ever posted: the disk thread holds nothing of the file
    }
    (void)DiskThread::runAndWait(
        [file] {
            DiskThread::cancel(file); // a round that ran meanwhile may have posted another
            const auto pin = pins().files.find(file);
            if (pin == pins().files.end())
                return;
            close(pin->second);
            pins().files.erase(pin);
        },
        kBusyMs + kLongestRetryMs);
}

void DatabaseSyncs::setLongestLog(qint64 bytes)
{
    longestLog = bytes;
}

bool DatabaseSyncs::waitUntilSynced(int timeoutMs)
{
    return DiskThread::waitUntilIdle(timeoutMs);
}

} // namespace toolkit
