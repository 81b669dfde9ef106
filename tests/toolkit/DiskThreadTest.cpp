// The disk thread: jobs run off the calling thread, one after the other, in order and when due;
// a key's posts while its job waits run it once; a forked child has a thread of its own; finish()
// ends it.
#include "toolkit/DiskThread.h"

#include "common/KilledChild.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using toolkit::DiskThread;

namespace {

// What the jobs did, in order, and on which thread.
struct Ran {
    std::mutex lock;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    void add(int n)
    {
        const std::lock_guard<std::mutex> held(lock);
        order.push_back(n);
        threads.push_back(std::this_thread::get_id());
    }
};

TEST(DiskThread, JobsRunOffTheCallersThreadOneAfterTheOtherInTheOrderTheyAreDue)
{
    Ran ran;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    for (int n = 1; n <= 5; ++n) {
        DiskThread::post([&, n] {
            overlapped = overlapped || running++ > 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ran.add(n);
            --running;
        });
    }
    DiskThread::post([&] { ran.add(7); }, 150); // later than the one posted after it
    DiskThread::post([&] { ran.add(6); }, 50);
    ASSERT_TRUE(DiskThread::waitUntilIdle(30000));
    EXPECT_EQ(ran.order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(overlapped) << "one job at a time";
    for (const std::thread::id &thread : ran.threads)
        EXPECT_NE(thread, std::this_thread::get_id());
}

TEST(DiskThread, PostsOfOneKeyWhileItsJobWaitsRunItOnceAtTheSoonestTime)
{
    Ran ran;
    const auto start = std::chrono::steady_clock::now();
    std::chrono::milliseconds ranAfter{0};
    DiskThread::postOnce("file", [&] { ran.add(1); }, 5000);
    DiskThread::postOnce("file", [&] { ran.add(2); }, 8000); // waits already, sooner: nothing changes
    DiskThread::postOnce("file", [&] {
        ranAfter = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        ran.add(3);
    });                                                  // brings the waiting job forward
    DiskThread::postOnce("other", [&] { ran.add(4); }, 20);
    ASSERT_TRUE(DiskThread::waitUntilIdle(30000));
    EXPECT_EQ(ran.order, (std::vector<int>{1, 4})) << "the first job of the key, brought forward, once";
    EXPECT_LT(ranAfter.count(), 1) << "the later jobs of the key never ran";
    // Once its job has begun, the key posts again.
    DiskThread::postOnce("file", [&] { ran.add(5); });
    ASSERT_TRUE(DiskThread::waitUntilIdle(30000));
    EXPECT_EQ(ran.order, (std::vector<int>{1, 4, 5}));
}

TEST(DiskThread, AForkedChildRunsItsJobsOnAThreadOfItsOwn)
{
    DiskThread::post([] {}); // the parent's thread runs
    ASSERT_TRUE(DiskThread::waitUntilIdle(30000));
    qbtest::KilledChild child([] {
        std::atomic<bool> done{false};
        DiskThread::post([&] { done = true; });
        const bool idle = DiskThread::waitUntilIdle(30000);
        return QByteArray(idle && done ? "ran" : "did not run");
    });
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.answer(), QByteArray("ran"));
}

// finish() ends the thread for good, so it runs in a child of its own.
TEST(DiskThreadDeathTest, FinishRunsTheJobsDueDropsTheLaterOnesAndRunsAPostAfterItAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::vector<std::string> ran; // only the disk thread touches it until finish() returns
            const std::thread::id caller = std::this_thread::get_id();
            DiskThread::post([&] { ran.push_back("due"); });
            DiskThread::post([&] { ran.push_back("later"); }, 60000);
            DiskThread::finish();
            DiskThread::post([&] { ran.push_back(std::this_thread::get_id() == caller ? "after, here" : "after, elsewhere"); });
            DiskThread::post([&] { ran.push_back("later again"); }, 10);
            const bool idle = DiskThread::waitUntilIdle(0);
            std::string said;
            for (const std::string &job : ran)
                said += job + "; ";
            std::fprintf(stderr, "ran: %sidle: %s\n", said.c_str(), idle ? "yes" : "no");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "ran: due; after, here; idle: yes");
}

} // namespace
