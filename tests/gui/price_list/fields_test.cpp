// The list window's three fields read as the main window reads its own: spaces alone are
// an empty field, values are rounded before the gates, and every change reprices, a list
// of one row included.

#include "gui/price_list/window_fixture.h"
#include "support/qt_printers.h"

namespace tarvello::gui_test {
namespace {

TEST_F(PriceListWindowTest, AOneRowListIsPricedAgainWhenAFieldChanges)
{
    write_file(QStringLiteral("una.csv"), "producto;coste\nMesa;100\n");
    open_list_window(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"),
                     QDir::current().filePath(QStringLiteral("una.csv")));
    ASSERT_EQ(table()->rowCount(), 1);
    EXPECT_EQ(cell(0, QStringLiteral("Subtotal")), QStringLiteral("142,86"));
    type_in_list("lista_comision", QStringLiteral("40"));
    EXPECT_EQ(cell(0, QStringLiteral("Subtotal")), QStringLiteral("166,67"));
}

TEST_F(PriceListWindowTest, FieldsRoundBeforeTheirGatesAsTheMainWindowDoes)
{
    write_file(QStringLiteral("una.csv"), "producto;coste\nMesa;100\n");
    open_list_window(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"),
                     QDir::current().filePath(QStringLiteral("una.csv")));
    const struct {
        const char* name;
        const char* comision;
        const char* subtotal;
    } rows[] = {
        {"rounded to a value inside", "49.996", "200,00"},   // 50
        {"rounded up out of range", "99.006", "200,00"},     // 99.01 > 99 changes nothing
        {"rounded down into range", "99.004", "10000,00"},  // 99: a hundred times the cost
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        set_in_list("lista_comision", QString::fromLatin1(row.comision));
        EXPECT_EQ(cell(0, QStringLiteral("Subtotal")), QString::fromLatin1(row.subtotal));
    }
}

// A field of spaces gives no default, as an empty one: a list with its own column opens,
// one without says which default it lacks.
TEST_F(PriceListWindowTest, AFieldOfSpacesCountsAsEmpty)
{
    write_file(QStringLiteral("con-comision.csv"), "producto;coste;comision\nMesa;100;30\n");
    write_file(QStringLiteral("sin-comision.csv"), "producto;coste\nMesa;100\n");
    open_list_window(QStringLiteral("   "), QStringLiteral("21"), QStringLiteral("0"),
                     QDir::current().filePath(QStringLiteral("con-comision.csv")));
    EXPECT_EQ(in_list<QLineEdit>("lista_comision")->text(), QStringLiteral("   "));
    EXPECT_EQ(message(), QString());
    ASSERT_EQ(table()->rowCount(), 1);
    EXPECT_EQ(cell(0, QStringLiteral("Subtotal")), QStringLiteral("142,86"));

    open_and_wait(QDir::current().filePath(QStringLiteral("sin-comision.csv")));
    EXPECT_TRUE(message().startsWith(QStringLiteral("sin-comision.csv: falta la comisión")))
        << message().toStdString();
}

} // namespace
} // namespace tarvello::gui_test
