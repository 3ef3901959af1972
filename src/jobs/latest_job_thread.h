#pragma once

// One worker thread that runs the latest job it was given, so a window can read, price and
// write long lists without ever waiting on them.
//
// What crosses between the threads: a job is a closure holding copies of everything it
// reads (immutable shared blocks, a layout, percentages), handed over under a lock by
// run(); the job sends its results back to the GUI thread itself, by posting queued calls
// to a QObject that lives there. A job polls its StopFlag between rows and returns early
// once it is set.
//
// The thread runs at a lower priority (nice 10) than the GUI thread.
//
// How it ends: run() stops the running job and replaces one still waiting, so only the
// newest request is ever worked on; stop() drops both. The destructor stops, then joins the
// thread, so no job outlives its owner and nothing is posted after it is gone.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace tarvello {

class StopFlag {
public:
    bool stopped() const { return stop_.load(std::memory_order_relaxed); }

private:
    friend class LatestJobThread;
    std::atomic<bool> stop_{false};
};

class LatestJobThread {
public:
    using Job = std::function<void(const StopFlag&)>;

    LatestJobThread();
    ~LatestJobThread();
    LatestJobThread(const LatestJobThread&) = delete;
    LatestJobThread& operator=(const LatestJobThread&) = delete;

    // Stops the running job and makes job the next one, in place of any still waiting.
    void run(Job job);
    // Stops the running job and drops the waiting one.
    void stop();

private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    Job waiting_;          // guarded by mutex_
    bool quitting_ = false;  // guarded by mutex_
    StopFlag flag_;        // set under mutex_, read by the running job without it
    std::thread thread_;   // last, so it starts once the members above exist
};

} // namespace tarvello
