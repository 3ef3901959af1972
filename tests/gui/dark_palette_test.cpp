// The windows under a dark desktop palette, set before they are made as a desktop sets it.
// Every text must stand out from what it is drawn on by a contrast of at least 4.5:1,
// except where the program's own rules give both colours; those must be exactly them.

#include "gui/look_fixture.h"
#include "gui/price_list/choices_dialog.h"
#include "gui/price_list/window_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QImage>
#include <QItemSelectionModel>
#include <QTableView>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

using namespace tarvello::gui_test;

namespace {

const QColor black{0x00, 0x00, 0x00};
const QColor white{0xff, 0xff, 0xff};
const QColor yellow{0xff, 0xd9, 0x00};
const QColor green{0x3b, 0x9c, 0x34};
const QColor loss_red{0xdb, 0x1d, 0x1d};
const QColor rise_red{0xce, 0x00, 0x00};
const QColor amber{0xff, 0xa8, 0x00};

struct Colours {
    QColor text;
    QColor background;
};

// Widgets whose colours the rules give, by name.
using FixedColours = std::map<QString, Colours>;

const FixedColours header_colours = {
    {QStringLiteral("logo"), {yellow, black}},
    {QStringLiteral("open_inflation"), {white, black}},
    {QStringLiteral("version"), {white, black}},
};

QPalette dark_palette()
{
    QPalette dark;
    const QColor window{0x35, 0x35, 0x35};
    const QColor base{0x2a, 0x2a, 0x2a};
    const QColor light{0xee, 0xee, 0xee};
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, light);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, window);
    dark.setColor(QPalette::Text, light);
    dark.setColor(QPalette::Button, window);
    dark.setColor(QPalette::ButtonText, light);
    dark.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    dark.setColor(QPalette::HighlightedText, black);
    return dark;
}

// The relative luminance of an sRGB colour, as WCAG 2 defines it.
double luminance(const QColor& colour)
{
    const auto linear = [](float channel) {
        return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

double contrast(const Colours& colours)
{
    const double text = luminance(colours.text);
    const double background = luminance(colours.background);
    return (std::max(text, background) + 0.05) / (std::min(text, background) + 0.05);
}

// What a widget's text is drawn on: its own background if it paints one, otherwise that of
// the nearest widget behind it that does; a window always paints its own.
QColor background_behind(const QWidget* widget)
{
    while (!widget->autoFillBackground() && !widget->isWindow())
        widget = widget->parentWidget();
    return widget->palette().color(widget->backgroundRole());
}

// Fields and buttons paint their own face in their own roles; labels draw on what is behind.
Colours drawn_colours(const QWidget* widget)
{
    const QPalette& colours = widget->palette();
    if (qobject_cast<const QLineEdit*>(widget))
        return {colours.color(QPalette::Text), colours.color(QPalette::Base)};
    if (qobject_cast<const QAbstractButton*>(widget))
        return {colours.color(QPalette::ButtonText), colours.color(QPalette::Button)};
    return {colours.color(widget->foregroundRole()), background_behind(widget)};
}

// Checks every visible label, button and field of this window (not of its child windows).
void expect_readable(const QWidget* window, const FixedColours& fixed)
{
    std::size_t fixed_seen = 0;
    int checked = 0;
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        const bool shows_text = qobject_cast<const QLabel*>(widget) ||
                                qobject_cast<const QAbstractButton*>(widget) ||
                                qobject_cast<const QLineEdit*>(widget);
        if (!shows_text || !widget->isVisible() || widget->window() != window)
            continue;
        const QString name = widget->objectName();
        const Colours drawn = drawn_colours(widget);
        ++checked;
        if (const auto rule = fixed.find(name); rule != fixed.end()) {
            ++fixed_seen;
            EXPECT_EQ(drawn.text, rule->second.text) << qPrintable(name);
            EXPECT_EQ(drawn.background, rule->second.background) << qPrintable(name);
            continue;
        }
        EXPECT_GE(contrast(drawn), 4.5) << qPrintable(name) << ": " << qPrintable(drawn.text.name())
                                        << " on " << qPrintable(drawn.background.name());
    }
    EXPECT_EQ(fixed_seen, fixed.size());
    EXPECT_GT(checked, static_cast<int>(fixed.size()));
}

// A table cell's colours as painted: its commonest colour as the background and, of the
// colours that differ from it, the one of most contrast as the text.
Colours drawn_text(QTableView* view, const QModelIndex& cell)
{
    const QImage image = view->viewport()->grab(view->visualRect(cell)).toImage();
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    }
    const auto commonest = std::max_element(counts.begin(), counts.end(),
                                            [](const auto& a, const auto& b) { return a.second < b.second; });
    Colours drawn{QColor(commonest->first), QColor(commonest->first)};
    for (const auto& [rgb, count] : counts) {
        if (contrast({QColor(rgb), drawn.background}) > contrast(drawn))
            drawn.text = QColor(rgb);
    }
    return drawn;
}

class DarkPaletteTest : public WindowLookTest {
protected:
    // Every test of this program runs under the dark palette, so none is restored.
    void SetUp() override
    {
        QApplication::setPalette(dark_palette());
        WindowLookTest::SetUp();
    }
};

TEST_F(DarkPaletteTest, MainWindowStaysReadable)
{
    FixedColours with_loss = header_colours;
    with_loss.emplace(QStringLiteral("ganancia"), Colours{white, loss_red});
    {
        SCOPED_TRACE("at start");
        expect_readable(window.get(), header_colours);
        // The input groups keep the desktop's own colours, dark here.
        EXPECT_EQ(background_behind(find("label_costo_unitario")),
                  dark_palette().color(QPalette::Window));
    }
    {
        SCOPED_TRACE("earning");
        type_all(QStringLiteral("100"), QStringLiteral("30"), QStringLiteral("21"),
                 QStringLiteral("0"));
        expect_readable(window.get(), header_colours);
    }
    {
        SCOPED_TRACE("loss");
        type_all(QStringLiteral("80"), QStringLiteral("25"), QStringLiteral("10.5"),
                 QStringLiteral("40"));
        expect_readable(window.get(), with_loss);
    }
    {
        SCOPED_TRACE("emptied after a loss, which keeps its red");
        type("comision", QStringLiteral("12,5"));
        expect_readable(window.get(), with_loss);
    }
}

TEST_F(DarkPaletteTest, InflationWindowStaysReadable)
{
    QWidget* page = open_inflation_window();
    ASSERT_NE(page, nullptr);
    const FixedColours rise = {{QStringLiteral("result"), {white, rise_red}}};
    const FixedColours fall = {{QStringLiteral("result"), {white, green}}};
    {
        SCOPED_TRACE("at start");
        expect_readable(page, {});
    }
    {
        SCOPED_TRACE("rise");
        type("precio_anterior", QStringLiteral("100"));
        type("precio_actual", QStringLiteral("110"));
        expect_readable(page, rise);
    }
    {
        SCOPED_TRACE("fall");
        type("precio_actual", QStringLiteral("90"));
        expect_readable(page, fall);
    }
    {
        SCOPED_TRACE("unreadable price: the percentage on yellow, the result as it was");
        type("precio_actual", QStringLiteral("12,5"));
        const auto* markup = page->findChild<QLabel*>(QStringLiteral("markup"));
        ASSERT_EQ(markup->palette().color(QPalette::Window), yellow);
        expect_readable(page, fall);
        SCOPED_TRACE("then a rise shows on the yellow");
        type("precio_actual", QStringLiteral("110"));
        expect_readable(page, rise);
    }
}

TEST_F(DarkPaletteTest, SalePriceWindowStaysReadable)
{
    window->open_sale_price();
    QWidget* sale = find("precio_venta");
    ASSERT_NE(sale, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sale));
    {
        SCOPED_TRACE("at start, without a price");
        expect_readable(sale, {});
    }
    {
        SCOPED_TRACE("a loss everywhere");
        type("venta_objetivo", QStringLiteral("50"));
        type_all(QStringLiteral("80"), QStringLiteral("25"), QStringLiteral("10.5"),
                 QStringLiteral("40"));
        const Colours loss{white, loss_red};
        expect_readable(sale, {{QStringLiteral("venta_debajo_aviso"), loss},
                               {QStringLiteral("venta_encima_aviso"), loss},
                               {QStringLiteral("venta_meta_aviso"), loss}});
    }
    {
        SCOPED_TRACE("below the minimum on one side");
        type("venta_objetivo", QString());
        type("venta_margen_minimo", QStringLiteral("30"));
        find<QComboBox>("venta_sentido")->setCurrentIndex(1);  // abajo
        type_all(QStringLiteral("100"), QStringLiteral("30"), QStringLiteral("21"),
                 QStringLiteral("0"));
        expect_readable(sale, {{QStringLiteral("venta_debajo_aviso"), {black, amber}}});
    }
    {
        SCOPED_TRACE("no flag: the desktop's colours again");
        type("venta_margen_minimo", QString());
        expect_readable(sale, {});
    }
}

TEST_F(DarkPaletteTest, PriceListWindowStaysReadable)
{
    tarvello::PriceListWindow* list = tarvello::open_price_list_window(
        window.get(), {QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0")});
    list->open_file(fixture("productos.csv"));
    auto* cancelar = list->findChild<QWidget*>(QStringLiteral("lista_cancelar"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cancelar->isEnabled(); }, list_wait_ms));
    expect_readable(list, {});

    // Rows without a mark in the table's own colours; a loss, an unpriced row and a row
    // below the minimum margin in theirs.
    const auto* table = list->findChild<QTableView*>(QStringLiteral("lista_tabla"));
    const QAbstractItemModel* rows = table->model();
    ASSERT_EQ(rows->rowCount(), 5);
    const auto expect_rows_readable = [&] {
        for (int row = 0; row < rows->rowCount(); ++row) {
            SCOPED_TRACE(row);
            const QModelIndex cell = rows->index(row, 0);
            const QVariant text = cell.data(Qt::ForegroundRole);
            const QVariant background = cell.data(Qt::BackgroundRole);
            const Colours drawn{
                text.isValid() ? text.value<QColor>() : table->palette().color(QPalette::Text),
                background.isValid() ? background.value<QColor>() : table->palette().color(QPalette::Base)};
            EXPECT_GE(contrast(drawn), 4.5) << qPrintable(drawn.text.name()) << " on "
                                            << qPrintable(drawn.background.name());
        }
    };
    expect_rows_readable();
    EXPECT_EQ(rows->index(2, 0).data(Qt::BackgroundRole).value<QColor>(), loss_red);
    EXPECT_EQ(rows->index(3, 0).data(Qt::BackgroundRole).value<QColor>(), yellow);

    // The cell with the keyboard's focus as it is drawn, selected and not, in each kind of
    // row: its text against its background.
    auto* view = list->findChild<QTableView*>(QStringLiteral("lista_tabla"));
    view->setFocus();
    for (const int row : {0, 2, 3}) {
        for (const bool selected : {true, false}) {
            SCOPED_TRACE(testing::Message() << "row " << row << (selected ? ", selected" : ", not selected"));
            const QModelIndex cell = rows->index(row, 1);
            view->setCurrentIndex(cell);
            if (!selected)
                view->selectionModel()->clearSelection();
            const Colours drawn = drawn_text(view, cell);
            EXPECT_GE(contrast(drawn), 4.5) << qPrintable(drawn.text.name()) << " on "
                                            << qPrintable(drawn.background.name());
        }
    }

    // A minimum margin of 25: the shelf (22,22 % at its price) goes amber.
    auto* minimum = list->findChild<QLineEdit*>(QStringLiteral("lista_margen_minimo"));
    ASSERT_NE(minimum, nullptr);
    QTest::keyClicks(minimum, QStringLiteral("25"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return !cancelar->isEnabled()
               && rows->index(4, 0).data(Qt::BackgroundRole).value<QColor>() == amber;
    }, list_wait_ms));
    expect_rows_readable();
    expect_readable(list, {});
}

// The column choices mark the header line and the banner with fonts alone, so the preview
// keeps the palette's own colours; their labels, buttons and the reason stay readable.
TEST_F(DarkPaletteTest, ColumnChoicesStayReadable)
{
    tarvello::PriceListWindow* list = tarvello::open_price_list_window(
        window.get(), {QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0")});
    list->open_file(fixture("rotulo.csv"));
    tarvello::ListColumnsDialog* choices = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        choices = list->findChild<tarvello::ListColumnsDialog*>(QStringLiteral("lista_columnas_dialogo"));
        return choices && choices->isVisible();
    }, list_wait_ms));
    expect_readable(choices, {});
    const auto* preview = choices->findChild<QTableView*>(QStringLiteral("lista_columnas_vista"));
    ASSERT_GT(preview->model()->rowCount(), 3);
    for (int row = 0; row < preview->model()->rowCount(); ++row) {
        SCOPED_TRACE(row);
        const QModelIndex cell = preview->model()->index(row, 0);
        EXPECT_FALSE(cell.data(Qt::ForegroundRole).isValid());
        EXPECT_FALSE(cell.data(Qt::BackgroundRole).isValid());
    }
}

} // namespace
