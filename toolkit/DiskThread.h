// DiskThread: the program's thread for work that waits for the disk, so that the main thread
// never does: a sync of a file (the databases' checkpoints, DatabaseSyncs) and a write that
// syncs on its own (the settings files of the user defaults).
//
// Why a thread of the operating system: the program's cooperative threads (toolkit::Thread) are
// fibers on the main thread, and a sync in one of them stops the main thread just the same. A
// disk kept busy by another program makes one sync last up to seconds.
//
// Promise: jobs run on the thread one after the other, each when it is due, in the order they
// were posted among those due at once; post() returns at once. A job must not touch what the
// main thread uses without a lock of its own (most jobs need none: they open the files they work
// on themselves); the lock of the thread's queue is held only to post and to take a job, never
// while one runs. The thread starts at the first post and ends with finish(), or else with the
// process, once the jobs due by then have run (a job posted for later is dropped then); a job
// posted after that runs on the posting thread at once. A process forked from this one
// (a child of a test) has no copy of the thread: its first post starts one of its own, and the
// jobs the parent had posted stay the parent's.
#pragma once

#include <functional>
#include <string>

namespace toolkit {

class DiskThread {
public:
    DiskThread() = delete;

    // Runs job on the thread, after delayMs.
    static void post(std::function<void()> job, int delayMs = 0);
    // The same, once for all the posts of one key while its job waits: a post while a job of the
    // key waits only brings that job forward to its own time, when that is sooner. A job of the
    // key that has begun to run is done waiting: a post then posts the job again.
    static void postOnce(const std::string &key, std::function<void()> job, int delayMs = 0);
    // Drops the job of the key that waits, if one does (one that has begun runs on).
    static void cancel(const std::string &key);
    // Runs job on the thread after the jobs due before it, and waits for it, at most timeoutMs;
    // true when it ran. Once the thread has ended (the process ends) it runs on the caller's
    // thread instead.
    static bool runAndWait(std::function<void()> job, int timeoutMs);
    // Runs the jobs due and ends the thread; the jobs for later are dropped. For the end of main,
    // before the statics that the jobs use (Qt's among them) go: a job left to the end of the
    // process would run while they are destroyed.
    static void finish();
    // Waits until no job is posted or running, at most timeoutMs; true when that happened (at
    // once when the thread never started). For tests, and for the program's end.
    static bool waitUntilIdle(int timeoutMs);
};

} // namespace toolkit
