// Results coming, going and taking the focus move no row of either window: every row keeps
// its top and its height.

#include "gui/look_fixture.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <vector>

using namespace tarvello::gui_test;

namespace {

// Checks that the layout stays fixed while results change. rows_of turns a list of widgets into
// their tops and heights inside a window, in list order, and each test compares a snapshot taken
// early on with fresh ones taken after typing or moving the focus. Layouts are settled before
// every snapshot, since a pending relayout would leave the old geometry in place and hide a shift.
struct Row {
    int top;
    int height;
    bool operator==(const Row&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it stays in Row's namespace; without it a
// failed comparison would print raw bytes.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.height << " px high at " << row.top;
}

// Where each of these widgets sits in the window.
std::vector<Row> rows_of(const QWidget* window, const std::vector<const QWidget*>& widgets)
{
    std::vector<Row> rows;
    for (const QWidget* widget : widgets)
        rows.push_back({widget->mapTo(window, QPoint(0, 0)).y(), widget->height()});
    return rows;
}

class ResultRowsTest : public WindowLookTest {
protected:
    std::vector<Row> main_rows()
    {
        settle_layouts();
        std::vector<const QWidget*> widgets;
        for (const char* name : {"frame_total", "margen_descuento", "ganancia", "subtotal",
                                 "margen_de_ganancia", "margen_sobre_costo", "margen_iva",
                                 "total", "by_me"})
            widgets.push_back(find(name));
        return rows_of(window.get(), widgets);
    }
};

TEST_F(ResultRowsTest, MainWindowRowsStayPut)
{
    const std::vector<Row> empty = main_rows();
    type_all(QStringLiteral("80"), QStringLiteral("25"), QStringLiteral("10.5"),
             QStringLiteral("40"));
    EXPECT_EQ(main_rows(), empty) << "a loss, in bold";
    // The 40 % discount behind the loss goes, so the same cost now earns.
    type("descuento", QStringLiteral("0"));
    EXPECT_EQ(main_rows(), empty) << "an earning";
    find("total")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(main_rows(), empty) << "the price selectable";
    type("costo_unitario", QString());
    EXPECT_EQ(main_rows(), empty) << "emptied";
}

TEST_F(ResultRowsTest, InflationRowsStayPut)
{
    QWidget* page = open_inflation_window();
    ASSERT_NE(page, nullptr);
    const auto* markup = page->findChild<QLabel*>(QStringLiteral("markup"));
    const auto* result = page->findChild<QLabel*>(QStringLiteral("result"));
    const auto rows = [&] {
        settle_layouts();
        return rows_of(page, {markup, result});
    };
    // Only markup is held to its row in the empty window; result is compared from the first result
    // on.
    const Row empty_markup = rows().front();

    type("precio_anterior", QStringLiteral("100"));
    type("precio_actual", QStringLiteral("110"));
    const std::vector<Row> filled = rows();
    EXPECT_EQ(filled.front(), empty_markup);
    // The first result sets the font the result keeps from then on.
    type("precio_actual", QStringLiteral("12,5"));
    EXPECT_EQ(rows(), filled) << "emptied on yellow";
    // 90 is below the 100 in precio_anterior, where 110 was above it.
    type("precio_actual", QStringLiteral("90"));
    EXPECT_EQ(rows(), filled) << "a fall";
}

} // namespace
