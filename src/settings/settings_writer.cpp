#include "settings/settings_writer.h"

#include <QDir>

#include <iostream>
#include <string>
#include <utility>

namespace tarvello {

SettingsWriter::SettingsWriter(SaveFunction save)
    : save_(std::move(save)), worker_([this] { run(); })
{
}

SettingsWriter::~SettingsWriter()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void SettingsWriter::hand_over(const Percentages& values)
{
    // The working directory of this moment, as a save on this thread would have used.
    QString path = QDir::current().absoluteFilePath(settings_file_name);
    bool slot_was_empty = false;
    {
        const std::lock_guard lock(mutex_);
        slot_was_empty = !pending_;
        const Clock::time_point due = pending_ ? pending_->due : Clock::now() + save_delay;
        pending_ = Update{values, std::move(path), due};
    }
    // A filled slot keeps its time, so the worker has nothing new to learn.
    if (slot_was_empty)
        changed_.notify_all();
}

void SettingsWriter::wait_until_written()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !pending_ && !saving_; });
}

void SettingsWriter::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return pending_ || stopping_; });
        if (!pending_)
            return;  // stopping, and everything handed over is written
        if (!stopping_ && Clock::now() < pending_->due) {
            changed_.wait_until(lock, pending_->due);
            continue;
        }
        const Update update = *std::exchange(pending_, std::nullopt);
        saving_ = true;
        lock.unlock();
        save(update);
        lock.lock();
        saving_ = false;
        changed_.notify_all();
    }
}

void SettingsWriter::save(const Update& update) const
{
    try {
        save_(update.values, update.path);
    } catch (const SettingsWriteError& error) {
        // One write, so a line from the GUI thread cannot land in the middle of it.
        std::cerr << std::string(error.what()) + '\n' << std::flush;
    }
}

} // namespace tarvello
