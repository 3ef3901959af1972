#pragma once

// Saves the settings on a thread of its own, so a slow disk never holds up the window.
//
// What crosses threads: hand_over() puts the percentages of one complete update, with the
// full path of "data.json" in the working directory current at that moment, into a single
// pending slot guarded by a mutex, and returns at once. An update the worker has not taken
// yet is replaced by a newer one, so the file always ends with the latest update however
// far the disk falls behind. The worker takes the slot save_delay after it was filled,
// saves outside the lock and reports a failure in one line on standard error; the next
// update is tried afresh.
//
// How it ends: the destructor lets the worker finish the save in flight and write the
// update still pending at once, then joins it, so a normal exit loses nothing.

#include "settings/settings.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace tarvello {

class SettingsWriter {
public:
    // Called on the worker thread with the values and the full path to write them to;
    // throws SettingsWriteError when it cannot.
    using SaveFunction = std::function<void(const Percentages& values, const QString& path)>;

    // How long an update waits before its save starts, so the window paints the results
    // first: a save (a synced write) running alongside the paint made it a third slower.
    // Updates made meanwhile join the same save.
    static constexpr std::chrono::milliseconds save_delay{10};

    explicit SettingsWriter(SaveFunction save = save_settings);
    ~SettingsWriter();
    SettingsWriter(const SettingsWriter&) = delete;
    SettingsWriter& operator=(const SettingsWriter&) = delete;

    // Resolves "data.json" against the current working directory and leaves the values
    // for the worker; touches no file.
    void hand_over(const Percentages& values);

    // Blocks until every update handed over so far has been saved or has failed.
    void wait_until_written();

private:
    using Clock = std::chrono::steady_clock;

    struct Update {
        Percentages values;
        QString path;
        Clock::time_point due;  // save_delay after the slot was filled
    };

    void run();
    void save(const Update& update) const;

    const SaveFunction save_;
    std::mutex mutex_;
    std::condition_variable changed_;  // a new update, the end of a save, or stopping
    std::optional<Update> pending_;
    bool saving_ = false;
    bool stopping_ = false;
    std::thread worker_;  // last, so it starts once everything it uses exists
};

} // namespace tarvello
