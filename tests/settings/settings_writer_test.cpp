// The settings writer's thread: one pending slot where a newer update replaces one not yet
// written, saves in the order handed over and not before the delay, a failure reported in
// one line with the next update tried again, the working directory of the hand-over, and
// nothing lost at the end.

#include "settings/settings_writer.h"

#include "settings/held_save.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tarvello {
namespace {

using test::HeldSave;

const Percentages first{30, 21, 0};
const Percentages second{12.5, 10.5, 5};
const Percentages third{0.1 + 0.2, 2.5e-5, -0.0};
const Percentages latest{99, 0, -1e17};

std::vector<QByteArray> file_texts(std::initializer_list<Percentages> updates)
{
    std::vector<QByteArray> texts;
    for (const Percentages& values : updates)
        texts.push_back(settings_file_text(values));
    return texts;
}

QString path_in_working_directory()
{
    return QDir::current().absoluteFilePath(QStringLiteral("data.json"));
}

TEST(SettingsWriter, UpdatesWaitingBehindASaveLeaveOnlyTheLatest)
{
    HeldSave held;
    SettingsWriter writer(held.function());
    writer.hand_over(first);
    held.wait_for_calls(1);  // the worker took it and is held: the slot is empty again
    for (const Percentages& values : {second, third, latest})
        writer.hand_over(values);
    held.open();
    writer.wait_until_written();
    EXPECT_EQ(held.texts(), file_texts({first, latest}));
    EXPECT_EQ(held.paths(), std::vector<QString>(2, path_in_working_directory()));
}

TEST(SettingsWriter, SaveStartsOnlyAfterTheDelayThatLetsTheWindowPaint)
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point started;
    SettingsWriter writer([&](const Percentages&, const QString&) { started = Clock::now(); });
    const Clock::time_point handed_over = Clock::now();
    writer.hand_over(first);
    writer.wait_until_written();
    EXPECT_GE(started - handed_over, SettingsWriter::save_delay);
}

TEST(SettingsWriter, FailedSaveIsReportedInOneLineAndTheNextUpdateTriedAgain)
{
    bool failed_once = false;
    HeldSave held([&](const Percentages&, const QString& path) {
        if (!std::exchange(failed_once, true))
            throw SettingsWriteError(path.toStdString() + ": no se guardó, no se puede escribir: no queda espacio");
    });
    held.open();
    SettingsWriter writer(held.function());

    testing::internal::CaptureStderr();
    writer.hand_over(first);
    writer.wait_until_written();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              path_in_working_directory().toStdString() + ": no se guardó, no se puede escribir: no queda espacio\n");

    testing::internal::CaptureStderr();
    writer.hand_over(second);
    writer.wait_until_written();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(held.texts(), file_texts({first, second}));
}

// The window saves in the directory the program was in when the update was made, even if
// the directory changes before the worker gets to it.
TEST(SettingsWriter, SavesInTheWorkingDirectoryOfTheHandOver)
{
    QTemporaryDir update_directory;
    QTemporaryDir later_directory;
    ASSERT_TRUE(update_directory.isValid() && later_directory.isValid());
    const QString previous = QDir::currentPath();

    HeldSave held([](const Percentages& values, const QString& path) { save_settings(values, path); });
    SettingsWriter writer(held.function());
    ASSERT_TRUE(QDir::setCurrent(update_directory.path()));
    writer.hand_over(first);
    ASSERT_TRUE(QDir::setCurrent(later_directory.path()));
    held.open();
    writer.wait_until_written();
    ASSERT_TRUE(QDir::setCurrent(previous));

    QFile saved(QDir(update_directory.path()).filePath(QStringLiteral("data.json")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), settings_file_text(first));
    EXPECT_FALSE(QFile::exists(QDir(later_directory.path()).filePath(QStringLiteral("data.json"))));
}

TEST(SettingsWriter, EndingWaitsForTheSaveInFlightAndWritesTheUpdatePending)
{
    HeldSave held;
    auto writer = std::make_unique<SettingsWriter>(held.function());
    writer->hand_over(first);
    held.wait_for_calls(1);
    writer->hand_over(latest);

    const std::jthread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        held.open();
    });
    writer.reset();  // returns only once both are saved
    EXPECT_EQ(held.texts(), file_texts({first, latest}));
}

} // namespace
} // namespace tarvello
