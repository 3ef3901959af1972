// The columns of the price-list window: the table's header says which column plays which
// role.

#include "gui/price_list_window_fixture.h"

#include <QFont>

namespace tarvello::gui_test {
namespace {

using PriceListColumnsTest = PriceListWindowTest;

// Each column the list is priced from is bold in the table's header, and says its role in
// a tooltip and to screen readers; the header's text stays the list's own, as it is copied.
TEST_F(PriceListColumnsTest, TheHeaderSaysWhichColumnPlaysWhichRole)
{
    write_file(QStringLiteral("papeles.csv"), "ref;IVA;coste;dto;comision\r\nA;21;10;5;30\r\n");
    open_list_window(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"),
                     QDir::current().filePath(QStringLiteral("papeles.csv")));
    const struct {
        int column;
        const char* header;
        const char* role;  // "" for none
    } columns[] = {
        {0, "ref", ""}, {1, "IVA", "Se usa como IVA"}, {2, "coste", "Se usa como coste"},
        {3, "dto", "Se usa como descuento"}, {4, "comision", "Se usa como comisión"},
        {5, "Descuento %", ""}, {11, "Precio final", ""},
    };
    for (const auto& row : columns) {
        SCOPED_TRACE(row.header);
        EXPECT_EQ(table()->headerData(row.column, Qt::Horizontal).toString(), QString::fromUtf8(row.header));
        const QString role = QString::fromUtf8(row.role);
        EXPECT_EQ(table()->headerData(row.column, Qt::Horizontal, Qt::ToolTipRole).toString(), role);
        EXPECT_EQ(table()->headerData(row.column, Qt::Horizontal, Qt::AccessibleDescriptionRole).toString(), role);
        EXPECT_EQ(table()->headerData(row.column, Qt::Horizontal, Qt::FontRole).value<QFont>().bold(), !role.isEmpty());
    }
    EXPECT_FALSE(table()->headerData(0, Qt::Vertical, Qt::ToolTipRole).isValid());
}

} // namespace
} // namespace tarvello::gui_test
