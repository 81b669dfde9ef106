#include "toolkit/DiskThread.h"

#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <thread>

namespace toolkit {

namespace {

using Clock = std::chrono::steady_clock;

// What the posting threads and the disk thread share, under `lock`.
struct Queue {
    const pid_t owner = ::getpid(); // the process whose thread serves this queue
    std::mutex lock;
    std::condition_variable wake; // to the thread: a job was posted, or the process ends
    std::condition_variable idle; // to waitUntilIdle: no job posted, none running
    struct Job {
        std::string key; // empty: posted without one
        std::function<void()> run;
    };
    std::multimap<Clock::time_point, Job> jobs; // by the time each is due, then in order posted
    bool running = false; // the thread runs a job it took
    bool ending = false;  // the process ends: the jobs due run, then the thread ends
    bool ended = false;   // the thread has run its last job: a post runs on the caller's thread
    std::thread thread;   // started at the first post
};

// The queue of this process. A forked child gets a new one (the parent's thread is not in it);
// the parent's is left as it is, unused.
Queue *queueOfThisProcess()
{
    // Never destroyed, as the queue: a store closes in the destructor of a static object, after
    // the objects made later than it are gone.
    static std::mutex *made = new std::mutex;
    static Queue *current = nullptr;
    const std::lock_guard<std::mutex> held(*made);
    if (!current || current->owner != ::getpid())
        current = new Queue; // lives until the process ends
    return current;
}

void serve(Queue *queue)
{
    pthread_setname_np(pthread_self(), "disk");
    std::multimap<Clock::time_point, Queue::Job> dropped; // destroyed once the lock is let go
    std::unique_lock<std::mutex> held(queue->lock);
    for (;;) {
        if (queue->jobs.empty() || (queue->ending && queue->jobs.begin()->first > Clock::now())) {
            if (queue->ending) {
                dropped.swap(queue->jobs); // the jobs for later
                queue->ended = true;
                queue->idle.notify_all();
                break;
            }
            queue->idle.notify_all();
            queue->wake.wait(held, [queue] { return !queue->jobs.empty() || queue->ending; });
            continue;
        }
        const Clock::time_point due = queue->jobs.begin()->first;
        if (due > Clock::now()) {
            queue->wake.wait_until(held, due);
            continue; // a job due sooner, or the end, may have come meanwhile
        }
        std::function<void()> job = std::move(queue->jobs.begin()->second.run);
        queue->jobs.erase(queue->jobs.begin());
        queue->running = true;
        held.unlock();
        job();
        job = nullptr; // what it holds goes before the lock is taken again
        held.lock();
        queue->running = false;
    }
}

// Ends the thread once the jobs due have run.
void endThread()
{
    Queue *queue = queueOfThisProcess();
    {
        const std::lock_guard<std::mutex> held(queue->lock);
        queue->ending = true;
    }
    queue->wake.notify_all();
    if (queue->thread.joinable() && queue->thread.get_id() != std::this_thread::get_id())
        queue->thread.join();
}

// Ends the thread as the process ends, for a process whose main did not (std::exit, say).
struct EndOfProcess {
    ~EndOfProcess() { endThread(); }
};

} // namespace

void DiskThread::post(std::function<void()> job, int delayMs)
{
    postOnce(std::string(), std::move(job), delayMs);
}

void DiskThread::postOnce(const std::string &key, std::function<void()> job, int delayMs)
{
    Queue *queue = queueOfThisProcess();
    {
        std::unique_lock<std::mutex> held(queue->lock);
        if (queue->ending && delayMs > 0)
            return;
        if (queue->ending && (queue->ended || !queue->thread.joinable())) {
            // No thread runs jobs any more: this one runs here, now, as the last ones did.
            held.unlock();
            job();
            return;
        }
        const Clock::time_point due = Clock::now() + std::chrono::milliseconds(delayMs);
        auto waiting = queue->jobs.end();
        if (!key.empty()) {
            for (auto it = queue->jobs.begin(); it != queue->jobs.end(); ++it) {
                if (it->second.key == key) {
                    waiting = it;
                    break;
                }
            }
        }
        if (waiting == queue->jobs.end()) {
            queue->jobs.emplace(due, Queue::Job{key, std::move(job)});
        } else if (due < waiting->first) {
            Queue::Job brought = std::move(waiting->second);
            queue->jobs.erase(waiting);
            queue->jobs.emplace(due, std::move(brought));
        }
        if (!queue->thread.joinable() && !queue->ending) {
            static EndOfProcess end; // made before the thread, so that it ends the thread
            (void)end;
            queue->thread = std::thread(serve, queue);
        }
    }
    queue->wake.notify_one();
}

void DiskThread::cancel(const std::string &key)
{
    Queue *queue = queueOfThisProcess();
    const std::lock_guard<std::mutex> held(queue->lock);
    for (auto it = queue->jobs.begin(); it != queue->jobs.end(); ++it) {
        if (it->second.key == key) {
            queue->jobs.erase(it);
            break;
        }
    }
}

void DiskThread::finish()
{
    endThread();
}

bool DiskThread::runAndWait(std::function<void()> job, int timeoutMs)
{
    Queue *queue = queueOfThisProcess();
    bool ended = false;
    {
        const std::lock_guard<std::mutex> held(queue->lock);
        ended = queue->ending;
    }
    if (ended) {
        if (queue->thread.joinable() && queue->thread.get_id() != std::this_thread::get_id())
            queue->thread.join(); // it runs its last jobs; then nothing else uses what the job uses
        job();
        return true;
    }
    auto ran = std::make_shared<std::promise<void>>();
    std::future<void> done = ran->get_future();
    post([job = std::move(job), ran] {
        job();
        ran->set_value();
    });
    return done.wait_for(std::chrono::milliseconds(timeoutMs)) == std::future_status::ready;
}

bool DiskThread::waitUntilIdle(int timeoutMs)
{
    Queue *queue = queueOfThisProcess();
    std::unique_lock<std::mutex> held(queue->lock);
    if (!queue->thread.joinable())
        return queue->jobs.empty();
    return queue->idle.wait_for(held, std::chrono::milliseconds(timeoutMs),
                                [queue] { return queue->jobs.empty() && !queue->running; });
}

} // namespace toolkit
