// A save killed at any moment leaves data.json as it was before that save or as it is after
// it, never cut short, and no temporary file for good: a child process saves in a loop with
// the program's own save code and is killed with SIGKILL at a random moment, again and
// again, on the same file. A kill may leave the temporary name of the save it cut short;
// the next save removes it.

#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace tarvello {
namespace {

// Files of different lengths, so one cut short or mixed from two saves matches none.
const Percentages value_sets[] = {
    {30, 21, 0},
    {12.5, 10.5, 5},
    {0.1 + 0.2, 2.5e-5, -1e17},
    {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -0.0},
};

constexpr int kill_count = 200;
// A save takes a few milliseconds, nearly all of it syncing the new file to disk, so kills
// spread over 10 ms land before, during and after the first save and the next ones.
constexpr int longest_delay_us = 10000;

// Saves the value sets in turn from the given one on, until killed.
[[noreturn]] void save_forever(const QString& path, std::size_t first)
{
    try {
        for (std::size_t i = first;; ++i)
            save_settings(value_sets[i % std::size(value_sets)], path);
    } catch (const SettingsWriteError&) {
        _exit(1); // seen by the parent as a writer that was not killed
    }
}

// Forks a writer, kills it after delay and tells whether SIGKILL is what ended it.
bool kill_writer_after(const QString& path, std::size_t first, std::chrono::microseconds delay)
{
    const pid_t writer = fork();
    if (writer == 0)
        save_forever(path, first);
    if (writer < 0)
        return false;
    std::this_thread::sleep_for(delay);
    kill(writer, SIGKILL);
    int status = 0;
    return waitpid(writer, &status, 0) == writer && WIFSIGNALED(status)
           && WTERMSIG(status) == SIGKILL;
}

// What the directory holds besides data.json.
QStringList leftovers(const QString& directory)
{
    QStringList names = QDir(directory).entryList(QDir::AllEntries | QDir::Hidden
                                                  | QDir::System | QDir::NoDotAndDotDot);
    names.removeOne(QString(settings_file_name));
    return names;
}

std::optional<QByteArray> contents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

TEST(SettingsCrash, KilledSavesLeaveACompleteFile)
{
    QList<QByteArray> complete_files;
    for (const Percentages& values : value_sets)
        complete_files << settings_file_text(values);

    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString path = directory.filePath(QString(settings_file_name));

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay_us(0, longest_delay_us);

    // The temporary name a save gives its file, and only for as long as that save runs.
    const QRegularExpression temporary_name(
        QRegularExpression::anchoredPattern(QStringLiteral("data\\.json\\.tarvello-[A-Za-z0-9]{6}")));
    std::set<qsizetype> seen; // which of the complete files the kills left
    for (int i = 0; i < kill_count; ++i) {
        SCOPED_TRACE("kill " + std::to_string(i));
        // Each writer starts at another value set, so even its first save changes the file.
        const auto first = static_cast<std::size_t>(i);
        ASSERT_TRUE(kill_writer_after(path, first, std::chrono::microseconds(delay_us(random))))
            << "the writer stopped before it was killed";

        // At most the one of the save just killed: each save first removes those before it.
        const QStringList left_over = leftovers(directory.path());
        ASSERT_LE(left_over.size(), 1) << left_over.join(u' ').toStdString();
        if (!left_over.isEmpty()) {
            ASSERT_TRUE(temporary_name.match(left_over.front()).hasMatch())
                << left_over.front().toStdString();
        }

        const std::optional<QByteArray> left = contents(path);
        if (!left) {
            // Only before the first save: a rename replaces the file without a gap.
            ASSERT_TRUE(seen.empty()) << "data.json vanished";
            continue;
        }
        const qsizetype index = complete_files.indexOf(*left);
        ASSERT_NE(index, -1) << "data.json is not a complete save:\n" << left->toStdString();
        seen.insert(index);
    }
    // Kills left different complete files, so they did land among the saves, not only
    // before the first.
    EXPECT_GE(seen.size(), 2U);

    // One more save, as the next run of the program makes, leaves nothing else behind.
    save_settings(value_sets[0], path);
    EXPECT_EQ(leftovers(directory.path()), QStringList());
}

} // namespace
} // namespace tarvello
