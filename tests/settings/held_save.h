#pragma once

// A save function for a SettingsWriter that the test holds back: every call is recorded
// (the file text of its values and its path) and then waits until the test opens the gate,
// before doing what `then` does (save the file, fail, or nothing). A call waits 10 s at
// most and then fails, so code that waits on a held save fails its test instead of hanging.

#include "settings/settings.h"
#include "settings/settings_writer.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace tarvello::test {

class HeldSave {
public:
    explicit HeldSave(SettingsWriter::SaveFunction then = [](const Percentages&, const QString&) {})
        : then_(std::move(then))
    {
    }

    SettingsWriter::SaveFunction function()
    {
        return [this](const Percentages& values, const QString& path) { call(values, path); };
    }

    // Lets the calls held so far and every later one through.
    void open()
    {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

    // Blocks until count calls have begun.
    void wait_for_calls(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return texts_.size() >= count; });
    }

    std::vector<QByteArray> texts() const
    {
        const std::lock_guard lock(mutex_);
        return texts_;
    }

    std::vector<QString> paths() const
    {
        const std::lock_guard lock(mutex_);
        return paths_;
    }

private:
    void call(const Percentages& values, const QString& path)
    {
        {
            std::unique_lock lock(mutex_);
            texts_.push_back(settings_file_text(values));
            paths_.push_back(path);
            changed_.notify_all();
            if (!changed_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; }))
                throw SettingsWriteError("held save: the test never opened the gate");
        }
        then_(values, path);
    }

    const SettingsWriter::SaveFunction then_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    std::vector<QByteArray> texts_;
    std::vector<QString> paths_;
};

} // namespace tarvello::test
