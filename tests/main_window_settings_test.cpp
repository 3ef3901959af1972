#include "main_window_fixture.h"
#include "qt_printers.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tarvello;
using namespace tarvello::gui_test;

namespace {

const QByteArray example_file = "{\n    \"comision\": 30.0,\n    \"iva\": 21.0,\n    \"descuento\": 0.0\n}";

QByteArray file_contents()
{
    QFile file(QStringLiteral("data.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void write_file(const QByteArray& contents)
{
    QFile file(QStringLiteral("data.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(contents), contents.size());
}

class WindowSettingsTest : public MainWindowTest {
protected:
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

TEST_F(WindowSettingsTest, UnusableFileIsReportedAndTheReadableValuesKept)
{
    write_file("{\"comision\": 30, \"descuento\": \"5\"}");
    testing::internal::CaptureStderr();
    window = std::make_unique<MainWindow>();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "data.json: \"iva\" is missing\n");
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
    EXPECT_TRUE(reports.starts_with("data.json: not saved, cannot open a new file: ")) << reports;

    // Once the obstacle is gone, the next complete update saves.
    ASSERT_TRUE(QDir::current().rmdir(QStringLiteral("data.json")));
    type("iva", QStringLiteral("10"));
    EXPECT_EQ(file_contents(),
              "{\n    \"comision\": 30.0,\n    \"iva\": 10.0,\n    \"descuento\": 0.0\n}");
}

} // namespace
