#include "jobs/latest_job_thread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <utility>

namespace tarvello {

LatestJobThread::LatestJobThread()
    : thread_([this] { work(); })
{
}

LatestJobThread::~LatestJobThread()
{
    {
        const std::lock_guard lock(mutex_);
        quitting_ = true;
        waiting_ = nullptr;
        flag_.stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void LatestJobThread::run(Job job)
{
    {
        const std::lock_guard lock(mutex_);
        waiting_ = std::move(job);
        flag_.stop_ = true;
    }
    wake_.notify_one();
}

void LatestJobThread::stop()
{
    const std::lock_guard lock(mutex_);
    waiting_ = nullptr;
    flag_.stop_ = true;
}

void LatestJobThread::work()
{
    // Below the GUI thread: when both want a core, typing and drawing go first. Linux keeps
    // a nice value per thread; where it cannot be raised the thread simply runs as it is.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return quitting_ || waiting_; });
            if (quitting_)
                return;
            job = std::exchange(waiting_, nullptr);
            // Cleared with the job taken, so a request made from now on stops this job.
            flag_.stop_ = false;
        }
        job(flag_);
    }
}

} // namespace tarvello
