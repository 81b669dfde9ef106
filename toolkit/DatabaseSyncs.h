// DatabaseSyncs: the checkpoints that make the commits of the write-ahead log durable, away from
// the main thread, and the pin that keeps the log from beginning anew there.
//
// Why: a commit that syncs waits for the disk, and a disk kept busy by another program makes that
// wait last up to seconds; the program's stores commit on the main thread (a history row marked
// read after an open, a recorded copy, the preferences), whose window would not answer for that
// long. So their connections keep the write-ahead log (Database::useWriteAheadLog), in which a
// commit (synchronous=NORMAL) is written to the log and not synced: the system has it at once
// (a kill of the process loses nothing), and the disk thread makes it durable a moment later.
//
// SQLite syncs one more thing on the committing thread: the log's header, when a commit begins
// the log anew (after a checkpoint copied the whole log into the file, the next commit writes
// its frames over the old ones from the start). Without that sync, a crash of the system could
// leave the old header with some old frames, which would then be read back over newer pages. And
// a log begun in an emptied file (truncated) frees the old log's blocks, which waits for the disk
// too (a file system that discards freed blocks waits for the device). So the log never begins
// anew on the main thread: the disk thread holds a read transaction (the pin) on the newest
// state it has made durable, and SQLite does not begin a log anew while a reader uses it; the
// log grows instead, and is emptied when the store closes. When it has grown past kLongestLog,
// the disk thread begins it anew itself (its own small commit, with the header's sync): a commit
// of the main thread that comes in that moment waits for the disk thread's.
//
// How: each commit of such a connection names its file here (SQLite's WAL hook) and returns; on
// the disk thread (DiskThread.h), two connections of its own to the file take turns: one pins
// the newest state, then the other, no longer pinning, checkpoints (SQLITE_CHECKPOINT_PASSIVE:
// it syncs the log, then copies the log's pages up to the pin into the file and syncs the file).
// A passive checkpoint takes no lock that a reader or writer waits for, so the main thread never
// waits for it; one that could not copy up to the pin (a statement of the main thread still
// reads an older state) is tried again kRetryMs later, then at twice that, up to 10 s. The
// commits that come while a checkpoint waits are copied by it. The disk thread also keeps the
// log's last page in memory (locked), which the next commit writes into: read from the disk
// again, it would wait behind the busy disk. The connections are used by the disk thread alone,
// until release().
#pragma once

#include <QByteArray>

namespace toolkit {

class DatabaseSyncs {
public:
    // A checkpoint that copied only a part of the log tries again after this long.
    static constexpr int kRetryMs = 200;
    // The size of a log past which the disk thread begins it anew.
    static constexpr qint64 kLongestLog = 64 * 1024 * 1024;

    // Whether the disk thread can checkpoint: SQLite is built for use from several threads.
    [[nodiscard]] static bool available();

    // A commit went to the write-ahead log of the database file at path (its full path, as
    // SQLite names it): the disk thread checkpoints that file soon. Returns at once.
    static void committed(const QByteArray &path);

    // A connection to the file that commits to its log has opened it and found a log there (an
    // earlier run was killed before it closed the file): the disk thread pins it and copies the
    // log in a little later (at once should a commit come first).
    static void opened(const QByteArray &path);

    // The connection to the file closes: the disk thread lets go of its pin and its connections
    // to it, and this waits for that (it waits for a checkpoint under way).
    static void release(const QByteArray &path);

    // For tests: the size past which a log is begun anew (kLongestLog until set).
    static void setLongestLog(qint64 bytes);

    // For tests: waits until every file named so far has been checkpointed up to its pin (its log
    // all copied into it and both synced), and the disk thread has nothing else to do, at most
    // timeoutMs; true when that happened.
    static bool waitUntilSynced(int timeoutMs);
};

} // namespace toolkit
