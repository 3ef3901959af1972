/*
 * Runs the main window against a data.json in the current directory and checks what is read at
 * start, what is saved after an update and what is reported when either fails. A test that needs
 * the file, or an obstacle in its place, puts it there before building the window, because the
 * constructor reads it. The tests then fill in the fields as a user would and compare the file
 * byte for byte. Reports are captured from standard output or standard error, so the redirection
 * has to be in place before the step that reports.
 */
#include "file_size_limit.h"
#include "main_window_fixture.h"
#include "qt_printers.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstddef>
#include <iostream>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <unistd.h>

using namespace tarvello;
using namespace tarvello::gui_test;

namespace {

const QByteArray example_file = "{\n    \"comision\": 30.0,\n    \"iva\": 21.0,\n    \"descuento\": 0.0\n}";

// A file that cannot be opened gives a marker text, so a missing one never passes for an empty
// one.
QByteArray file_contents()
{
    QFile file(QStringLiteral("data.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// ASSERT_ returns from this function only, which is why it returns void: a failure marks the test
// as failed, but the caller runs on. The file is closed on return, so its contents are written out
// before a window reads them.
void write_file(const QByteArray& contents)
{
    QFile file(QStringLiteral("data.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(contents), contents.size());
}

// Sends standard error into a pipe while it lives. Unlike GoogleTest's capture, which
// writes to a file, a pipe still takes the report while a file size limit is in force.
class StderrPipe {
public:
    StderrPipe()
    {
        std::cerr.flush();
        // O_NONBLOCK on the read end makes reading an empty pipe return at once, so take does not
        // hang even if another copy of the write end is still open.
        if (pipe2(ends_, O_CLOEXEC) != 0 || fcntl(ends_[0], F_SETFL, O_NONBLOCK) != 0)
            throw std::runtime_error("cannot make a pipe");
        saved_ = dup(STDERR_FILENO);
        dup2(ends_[1], STDERR_FILENO);
    }
    // Standard error is put back before the read end closes, since writing to a pipe without a
    // reader raises SIGPIPE. Text not taken by then is lost.
    ~StderrPipe()
    {
        restore();
        close(ends_[0]);
    }
    StderrPipe(const StderrPipe&) = delete;
    StderrPipe& operator=(const StderrPipe&) = delete;

    // Everything written so far; standard error goes back to where it went before.
    std::string take()
    {
        // Restoring first flushes std::cerr into the pipe and closes both descriptors of the write
        // end, so the loop below reads up to the end of the text.
        restore();
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = read(ends_[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }

private:
    void restore()
    {
        // saved_ doubles as the flag for a redirection in force. The destructor comes here again
        // after take, and a second pass must not close descriptor numbers that may have been
        // reused since.
        if (saved_ < 0)
            return;
        std::cerr.flush();
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        close(ends_[1]);
        saved_ = -1;
    }

    int ends_[2] = {-1, -1};
    int saved_ = -1;
};

class WindowSettingsTest : public MainWindowTest {
protected:
    // SetUp then builds no window, so a test can place data.json first.
    WindowSettingsTest() { open_in_set_up = false; }

    QStringList percentage_fields()
    {
        return {field("comision")->text(), field("iva")->text(), field("descuento")->text()};
    }
};

TEST_F(WindowSettingsTest, StartsWithStoredPercentagesAndNoResults)
{
    write_file(example_file);
    testing::internal::CaptureStdout();
    // Built directly, with show_window left until later, so that the capture covers the
    // constructor alone.
    window = std::make_unique<MainWindow>();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    show_window();
    EXPECT_EQ(percentage_fields(),
              QStringList({QStringLiteral("30.0"), QStringLiteral("21.0"), QStringLiteral("0.0")}));
    EXPECT_TRUE(field("costo_unitario")->text().isEmpty());
    EXPECT_EQ(result_texts(), QStringList(std::size(result_names), QString()));
}

TEST_F(WindowSettingsTest, MissingFileIsReportedOnStandardOutput)
{
    testing::internal::CaptureStdout();
    window = std::make_unique<MainWindow>();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No existe el Json\n");
    show_window();
    EXPECT_EQ(percentage_fields(), QStringList({QString(), QString(), QString()}));
    EXPECT_FALSE(QFile::exists(QStringLiteral("data.json")));
}

TEST_F(WindowSettingsTest, CompleteUpdatesSaveTheRoundedPercentagesForTheNextStart)
{
    open_window();
    // 30.456 is saved as 30.46, 21 gains a decimal, and -0.001 rounds to zero but keeps its sign
    // as -0.0.
    type_all(QStringLiteral("100"), QStringLiteral("30.456"), QStringLiteral("21"),
             QStringLiteral("-0.001"));
    const QByteArray saved =
        "{\n    \"comision\": 30.46,\n    \"iva\": 21.0,\n    \"descuento\": -0.0\n}";
    EXPECT_EQ(file_contents(), saved);

    // Neither an out-of-range value nor an unreadable one touches the file.
    set_and_release("iva", QStringLiteral("-5"));
    type("descuento", QStringLiteral("12,5"));
    EXPECT_EQ(file_contents(), saved);

    // The second window has only the file to go by, so its field shows 30.46 and not the 30.456
    // typed into the first.
    window.reset();
    open_window();
    EXPECT_EQ(percentage_fields(), QStringList({QStringLiteral("30.46"), QStringLiteral("21.0"),
                                                QStringLiteral("-0.0")}));
}

// The save runs after the results are painted. Updates made before it runs, as when keys
// come faster than the event loop turns, leave the latest one saved, and closing the
// window writes an update still waiting.
TEST_F(WindowSettingsTest, QuickUpdatesSaveTheLatestValues)
{
    open_window();
    type_all(QStringLiteral("100"), QStringLiteral("30"), QStringLiteral("21"),
             QStringLiteral("0"));
    // 21 becomes 215 and 30 becomes 3 with no turn of the event loop asked for in between;
    // processEvents then lets the waiting save run.
    QTest::keyClicks(field("iva"), QStringLiteral("5"));
    QTest::keyClick(field("comision"), Qt::Key_Backspace);
    QCoreApplication::processEvents();
    EXPECT_EQ(file_contents(),
              "{\n    \"comision\": 3.0,\n    \"iva\": 215.0,\n    \"descuento\": 0.0\n}");
}

TEST_F(WindowSettingsTest, UpdateStillWaitingIsSavedWhenTheWindowCloses)
{
    open_window();
    type_all(QStringLiteral("100"), QStringLiteral("30"), QStringLiteral("21"),
             QStringLiteral("0"));
    QTest::keyClicks(field("descuento"), QStringLiteral(".5"));
    // No events are processed after the keys, so this checks that destroying the window writes the
    // 0.5 itself.
    window.reset();
    EXPECT_EQ(file_contents(),
              "{\n    \"comision\": 30.0,\n    \"iva\": 21.0,\n    \"descuento\": 0.5\n}");
}

TEST_F(WindowSettingsTest, UnusableFileIsReportedAndTheReadableValuesKept)
{
    // iva is absent and descuento is a string; only the first is reported, and the string still
    // fills its field with 5.
    write_file("{\"comision\": 30, \"descuento\": \"5\"}");
    testing::internal::CaptureStderr();
    window = std::make_unique<MainWindow>();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "data.json: \"iva\" is missing\n");
    show_window();
    EXPECT_EQ(percentage_fields(), QStringList({QStringLiteral("30"), QString(), QStringLiteral("5")}));

    // The cost is still empty here, so the update becomes complete, and is saved, only with the
    // next line.
    type("iva", QStringLiteral("21"));
    type("costo_unitario", QStringLiteral("100"));
    EXPECT_EQ(file_contents(),
              "{\n    \"comision\": 30.0,\n    \"iva\": 21.0,\n    \"descuento\": 5.0\n}");
}

TEST_F(WindowSettingsTest, FailedSaveIsReportedAndTheWindowKeepsWorking)
{
    // A directory of that name stands where the file should go, which makes the save fail.
    ASSERT_TRUE(QDir::current().mkdir(QStringLiteral("data.json")));
    open_window();
    // Starts after the window is open, so anything reported while loading stays out of the text
    // checked below.
    testing::internal::CaptureStderr();
    type_all(QStringLiteral("100"), QStringLiteral("30"), QStringLiteral("21"),
             QStringLiteral("0"));
    const std::string reports = testing::internal::GetCapturedStderr();
    EXPECT_EQ(text("total"), QStringLiteral("Precio: 172.86"));
    EXPECT_TRUE(reports.starts_with("data.json: not saved, cannot open a new file: ")) << reports;

    // Once the obstacle is gone, the next complete update saves.
    ASSERT_TRUE(QDir::current().rmdir(QStringLiteral("data.json")));
    type("iva", QStringLiteral("10"));
    EXPECT_EQ(file_contents(),
              "{\n    \"comision\": 30.0,\n    \"iva\": 10.0,\n    \"descuento\": 0.0\n}");
}

// A full disk, made with a file size limit: the save fails after the new file was begun.
TEST_F(WindowSettingsTest, SaveOnAFullDiskKeepsThePreviousFile)
{
    write_file(example_file);
    open_window();
    type("costo_unitario", QStringLiteral("100"));
    // Pins the starting point: the file holds iva 21.0, so a save of the 10 typed below would show
    // as a difference.
    ASSERT_EQ(file_contents(), example_file);

    std::string reports;
    {
        StderrPipe stderr_pipe;
        // Declared after the pipe, so it is destroyed first. The text to save is 63 characters
        // long, well past 16.
        const FileSizeLimit limit(16);
        set_and_release("iva", QStringLiteral("10"));
        reports = stderr_pipe.take();
    }
    // The result follows the new iva although the save failed: 110 / 0.70 is 157.14, where iva 21
    // gave 121 / 0.70, or 172.86.
    EXPECT_EQ(text("total"), QStringLiteral("Precio: 157.14"));
    EXPECT_TRUE(reports.starts_with("data.json: not saved, cannot write the new contents: "))
        << reports;
    EXPECT_EQ(reports.find('\n'), reports.size() - 1) << reports; // one line
    EXPECT_EQ(file_contents(), example_file);
    EXPECT_EQ(QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList(QStringLiteral("data.json"))); // no temporary file left behind

    // With room again, the next complete update saves.
    type("descuento", QStringLiteral("5"));
    // iva is 10.0 although its own save failed, because a save writes all three current
    // percentages and not just the one that changed.
    EXPECT_EQ(file_contents(),
              "{\n    \"comision\": 30.0,\n    \"iva\": 10.0,\n    \"descuento\": 5.0\n}");
}

} // namespace
