#include "gui/main_window_fixture.h"
#include "settings/file_size_limit.h"
#include "settings/held_save.h"
#include "support/qt_printers.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace tarvello;
using namespace tarvello::gui_test;
using tarvello::test::HeldSave;

namespace {

const QByteArray example_file = "{\n    \"comision\": 30.0,\n    \"iva\": 21.0,\n    \"descuento\": 0.0\n}";

QByteArray file_contents()
{
    QFile file(QStringLiteral("data.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The file a save names in its report: data.json in the working directory of the update.
std::string saved_path()
{
    return QDir::current().absoluteFilePath(QStringLiteral("data.json")).toStdString();
}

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
        if (pipe2(ends_, O_CLOEXEC) != 0 || fcntl(ends_[0], F_SETFL, O_NONBLOCK) != 0)
            throw std::runtime_error("cannot make a pipe");
        saved_ = dup(STDERR_FILENO);
        dup2(ends_[1], STDERR_FILENO);
    }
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
    WindowSettingsTest() { open_in_set_up = false; }

    QStringList percentage_fields()
    {
        return {field("comision")->text(), field("iva")->text(), field("descuento")->text()};
    }

    // Opens the window with its saves going through held, types digit into every field,
    // the cost last, and waits until the writer holds that first complete update.
    void open_and_hold_first_update(HeldSave& held, const QString& digit)
    {
        make_window(held.function());
        show_window();
        for (const char* name : {"comision", "iva", "descuento", "costo_unitario"})
            QTest::keyClicks(field(name), digit);
        held.wait_for_calls(1);
    }
};

TEST_F(WindowSettingsTest, StartsWithStoredPercentagesAndNoResults)
{
    write_file(example_file);
    testing::internal::CaptureStdout();
    make_window();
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
    make_window();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No existe el Json\n");
    show_window();
    EXPECT_EQ(percentage_fields(), QStringList({QString(), QString(), QString()}));
    EXPECT_FALSE(QFile::exists(QStringLiteral("data.json")));
}

TEST_F(WindowSettingsTest, CompleteUpdatesSaveTheRoundedPercentagesForTheNextStart)
{
    open_window();
    type_all(QStringLiteral("100"), QStringLiteral("30.456"), QStringLiteral("21"),
             QStringLiteral("-0.001"));
    const QByteArray saved =
        "{\n    \"comision\": 30.46,\n    \"iva\": 21.0,\n    \"descuento\": -0.0\n}";
    EXPECT_EQ(file_contents(), saved);

    // Neither an out-of-range value nor an unreadable one touches the file.
    set_and_release("iva", QStringLiteral("-5"));
    type("descuento", QStringLiteral("12,5"));
    EXPECT_EQ(file_contents(), saved);

    window.reset();
    open_window();
    EXPECT_EQ(percentage_fields(), QStringList({QStringLiteral("30.46"), QStringLiteral("21.0"),
                                                QStringLiteral("-0.0")}));
}

// The save runs on the settings writer's thread. Updates made while it is busy, as when
// keys come faster than the disk, leave the latest one saved, and closing the window
// writes an update still waiting.
TEST_F(WindowSettingsTest, QuickUpdatesSaveTheLatestValues)
{
    open_window();
    type_all(QStringLiteral("100"), QStringLiteral("30"), QStringLiteral("21"),
             QStringLiteral("0"));
    QTest::keyClicks(field("iva"), QStringLiteral("5"));
    QTest::keyClick(field("comision"), Qt::Key_Backspace);
    QCoreApplication::processEvents();
    settings_writer->wait_until_written();
    EXPECT_EQ(file_contents(),
              "{\n    \"comision\": 3.0,\n    \"iva\": 215.0,\n    \"descuento\": 0.0\n}");
}

TEST_F(WindowSettingsTest, UpdateStillWaitingIsSavedWhenTheWindowCloses)
{
    open_window();
    type_all(QStringLiteral("100"), QStringLiteral("30"), QStringLiteral("21"),
             QStringLiteral("0"));
    QTest::keyClicks(field("descuento"), QStringLiteral(".5"));
    window.reset();
    EXPECT_EQ(file_contents(),
              "{\n    \"comision\": 30.0,\n    \"iva\": 21.0,\n    \"descuento\": 0.5\n}");
}

// A disk that takes its time: the first save is held back while the user goes on typing.
TEST_F(WindowSettingsTest, LabelsKeepUpdatingWhileASaveIsHeldBack)
{
    HeldSave held(save_settings);
    open_and_hold_first_update(held, QStringLiteral("1"));
    const struct {
        const char* field;
        const char* key;
        const char* total;
    } steps[] = {
        {"costo_unitario", "0", "Precio: 10.10"},
        {"costo_unitario", "0", "Precio: 101.00"},
        {"comision", "0", "Precio: 111.10"},
        {"iva", "0", "Precio: 121.00"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.total);
        QTest::keyClicks(field(step.field), QLatin1StringView(step.key));
        QCoreApplication::processEvents();
        EXPECT_EQ(text("total"), QString::fromLatin1(step.total));
    }
    EXPECT_FALSE(QFile::exists(QStringLiteral("data.json")));  // still held

    held.open();
    settings_writer->wait_until_written();
    const QByteArray latest = "{\n    \"comision\": 10.0,\n    \"iva\": 10.0,\n    \"descuento\": 1.0\n}";
    EXPECT_EQ(held.texts(), std::vector<QByteArray>({settings_file_text({1, 1, 1}), latest}));
    EXPECT_EQ(file_contents(), latest);
}

TEST_F(WindowSettingsTest, ClosingWithASaveInFlightWritesTheLatestUpdate)
{
    HeldSave held(save_settings);
    open_and_hold_first_update(held, QStringLiteral("5"));
    QTest::keyClicks(field("iva"), QStringLiteral("0"));

    const std::jthread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        held.open();
    });
    window.reset();  // returns once the held save and the one waiting are written
    EXPECT_EQ(file_contents(),
              "{\n    \"comision\": 5.0,\n    \"iva\": 50.0,\n    \"descuento\": 5.0\n}");
}

TEST_F(WindowSettingsTest, UnusableFileIsReportedAndTheReadableValuesKept)
{
    write_file("{\"comision\": 30, \"descuento\": \"5\"}");
    testing::internal::CaptureStderr();
    make_window();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "data.json: falta \"iva\"\n");
    show_window();
    EXPECT_EQ(percentage_fields(), QStringList({QStringLiteral("30"), QString(), QStringLiteral("5")}));

    type("iva", QStringLiteral("21"));
    type("costo_unitario", QStringLiteral("100"));
    EXPECT_EQ(file_contents(),
              "{\n    \"comision\": 30.0,\n    \"iva\": 21.0,\n    \"descuento\": 5.0\n}");
}

TEST_F(WindowSettingsTest, FailedSaveIsReportedAndTheWindowKeepsWorking)
{
    ASSERT_TRUE(QDir::current().mkdir(QStringLiteral("data.json")));
    open_window();
    testing::internal::CaptureStderr();
    type_all(QStringLiteral("100"), QStringLiteral("30"), QStringLiteral("21"),
             QStringLiteral("0"));
    const std::string reports = testing::internal::GetCapturedStderr();
    EXPECT_EQ(text("total"), QStringLiteral("Precio: 172.86"));
    EXPECT_TRUE(reports.starts_with(saved_path() + ": no se guardó, no se puede crear el fichero nuevo: es una carpeta\n"))
        << reports;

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
    ASSERT_EQ(file_contents(), example_file);

    std::string reports;
    {
        StderrPipe stderr_pipe;
        const FileSizeLimit limit(16);
        set_and_release("iva", QStringLiteral("10"));
        reports = stderr_pipe.take();
    }
    EXPECT_EQ(text("total"), QStringLiteral("Precio: 157.14"));
    EXPECT_TRUE(reports.starts_with(saved_path() + ": no se guardó, no se puede escribir el contenido nuevo: el fichero es demasiado grande\n"))
        << reports;
    EXPECT_EQ(reports.find('\n'), reports.size() - 1) << reports; // one line
    EXPECT_EQ(file_contents(), example_file);
    EXPECT_EQ(QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList(QStringLiteral("data.json"))); // no temporary file left behind

    // With room again, the next complete update saves.
    type("descuento", QStringLiteral("5"));
    EXPECT_EQ(file_contents(),
              "{\n    \"comision\": 30.0,\n    \"iva\": 10.0,\n    \"descuento\": 5.0\n}");
}

} // namespace
