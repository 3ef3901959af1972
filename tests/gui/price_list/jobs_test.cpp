// The list window's requests against each other and against the user: a cancel wins over
// results already on their way, a new open does not wait for the read under way, and a
// field changed during a job neither loses a save nor shows prices for a value no longer
// in the field.

#include "gui/price_list/loader.h"
#include "gui/price_list/window_fixture.h"
#include "support/qt_printers.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <chrono>
#include <thread>

namespace tarvello::gui_test {
namespace {

const QString productos = fixture("productos.csv");

// The small list is read whole on the loader's thread while the window takes no events, so
// its rows and its end are all queued when Cancel is pressed.
TEST_F(PriceListWindowTest, CancelWinsOverRowsAlreadyQueued)
{
    write_file(QStringLiteral("una.csv"), "producto;coste\nMesa;100\n");
    open_list_window(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"), productos);
    const QString shown = summary();
    lista->open_file(QDir::current().filePath(QStringLiteral("una.csv")));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    in_list<QPushButton>("lista_cancelar")->click();
    QTest::qWait(100);
    EXPECT_EQ(message(), QStringLiteral("Lectura cancelada."));
    EXPECT_EQ(summary(), shown);
    EXPECT_EQ(table()->rowCount(), 5);
    EXPECT_TRUE(in_list<QPushButton>("lista_guardar")->isEnabled());
}

TEST_F(PriceListWindowTest, ANewOpenStopsTheReadUnderWay)
{
    const QString larga = QDir::current().filePath(QStringLiteral("larga.csv"));
    write_long_list(larga, 1'000'000);
    open_list_window(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"), productos);

    // How long the long list takes to read whole, on this machine as it is now.
    QElapsedTimer clock;
    clock.start();
    open_and_wait(larga);
    const qint64 whole_read = clock.elapsed();
    ASSERT_EQ(table()->rowCount(), 1'000'000);

    lista->open_file(larga);
    ASSERT_TRUE(QTest::qWaitFor([this] { return table()->rowCount() > 0 && table()->rowCount() < 1'000'000; }, list_wait_ms));
    clock.restart();
    open_and_wait(productos);
    EXPECT_LT(clock.elapsed(), whole_read / 2) << "the second list waited for the first to be read";
    EXPECT_EQ(table()->rowCount(), 5);
    EXPECT_EQ(summary(), QStringLiteral(
        "productos.csv: 4 filas con precio, 1 fila sin precio, 1 fila con pérdida"));
}

TEST_F(PriceListWindowTest, AKeyDuringASaveNeverLosesTheSave)
{
    const QString larga = QDir::current().filePath(QStringLiteral("larga.csv"));
    write_long_list(larga, 400'000);
    open_list_window(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"), larga);
    const QByteArray at_30 = command_line_output(
        larga, {QStringLiteral("--comision=30"), QStringLiteral("--iva=21"), QStringLiteral("--descuento=0")});

    const QString saved = QDir::current().filePath(QStringLiteral("guardada.csv"));
    lista->save_to(saved);
    auto* comision = in_list<QLineEdit>("lista_comision");
    comision->setText(QStringLiteral("40"));
    QTest::keyClick(comision, Qt::Key_End);  // while the list is written
    ASSERT_TRUE(QTest::qWaitFor([this] { return message() == QStringLiteral("Guardada en guardada.csv"); }, list_wait_ms));
    EXPECT_EQ(file_bytes(saved), at_30);
    // Then the list takes the new value.
    ASSERT_TRUE(QTest::qWaitFor([this] { return idle(); }, list_wait_ms));
    EXPECT_EQ(cell(0, QStringLiteral("Margen de ganancia %")), QStringLiteral("40,0"));
}

// 30, then 40 and straight back to 30: the passes for the values typed on the way (4, 40,
// 3) are dropped, never shown.
TEST_F(PriceListWindowTest, TypingBackToTheShownValueDropsThePassInBetween)
{
    const QString larga = QDir::current().filePath(QStringLiteral("larga.csv"));
    write_long_list(larga, 400'000);
    open_list_window(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"), larga);
    auto* loader = lista->findChild<PriceListLoader*>();
    ASSERT_NE(loader, nullptr);
    QSignalSpy repriced(loader, &PriceListLoader::repriced);
    ASSERT_TRUE(repriced.isValid());

    auto* comision = in_list<QLineEdit>("lista_comision");
    comision->selectAll();
    QTest::keyClicks(comision, QStringLiteral("40"));
    comision->selectAll();
    QTest::keyClicks(comision, QStringLiteral("30"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return idle(); }, list_wait_ms));
    for (const QList<QVariant>& signal : repriced) {
        const auto defaults = signal.at(1).value<pricelist::DefaultPercentages>();
        EXPECT_EQ(defaults.comision, std::optional<double>(30)) << "prices for a value typed on the way";
    }
    EXPECT_EQ(cell(0, QStringLiteral("Margen de ganancia %")), QStringLiteral("30,0"));
}

} // namespace
} // namespace tarvello::gui_test
