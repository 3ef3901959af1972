// The windows on screens of several sizes (tests/screens, given to the offscreen platform
// by tests/CMakeLists.txt): a result far wider than the screen never takes a window off it,
// a window goes back to its size when the results shorten, a minimum larger than the
// screen shrinks to it, and a maximized or full-screen window keeps the desktop's size.

#include "gui/keyboard_copy.h"
#include "gui/look_fixture.h"
#include "gui/price_list/choices_dialog.h"
#include "gui/price_list/window_fixture.h"
#include "support/qt_printers.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace tarvello;
using namespace tarvello::gui_test;

namespace {

const QString far_too_long = QStringLiteral("1e300");

std::string describe(const QRect& rect)
{
    return qPrintable(QStringLiteral("%1x%2 at %3,%4")
                          .arg(rect.width())
                          .arg(rect.height())
                          .arg(rect.x())
                          .arg(rect.y()));
}

// The largest client area the screen holds: its available area less the window's frame.
QSize room(const QWidget* window)
{
    return window->screen()->availableGeometry().size() -
           (window->frameGeometry().size() - window->size());
}

void expect_on_screen(const QWidget* window)
{
    const QRect area = window->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(window->frameGeometry()))
        << describe(window->frameGeometry()) << " outside " << describe(area);
}

// The label shows what it can of its text, and keeps all of it for copying and for
// screen readers.
void expect_whole_text_kept(QLabel* label, int length_at_least)
{
    EXPECT_GT(label->text().size(), length_at_least);
    EXPECT_LT(label->width(), label->sizeHint().width()) << "the label is not squeezed";
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(label)
                    ->text(QAccessible::Name)
                    .contains(label->text()));
    label->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(copy_with_keyboard(label), label->text());
}

// Every size a widget takes while the log lives, as its resize events tell them.
class SizeLog : public QObject {
public:
    explicit SizeLog(QWidget* widget) { widget->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            sizes += static_cast<const QResizeEvent*>(event)->size();
        return QObject::eventFilter(watched, event);
    }

    QList<QSize> sizes;
};

// A widget of the window lies wholly inside it.
void expect_inside(const QWidget* window, const QWidget* widget)
{
    const QRect place(widget->mapTo(window, QPoint(0, 0)), widget->size());
    EXPECT_TRUE(window->rect().contains(place))
        << qPrintable(widget->objectName()) << " at " << describe(place);
}

class WindowSizeTest : public WindowLookTest {
protected:
    void type_prices(const QString& actual, const QString& anterior)
    {
        type("precio_anterior", anterior);
        type("precio_actual", actual);
        settle_layouts();
    }

    void type_cost(const QString& costo)
    {
        type("costo_unitario", costo);
        settle_layouts();
    }

    // Puts the window in state, then has the window system give it the desktop's geometry;
    // results that need more room and then less must leave both alone.
    void expect_desktop_size_kept(Qt::WindowState state, const QRect& desktop)
    {
        window->setWindowState(state);
        QWindow* native = window->windowHandle();
        ASSERT_TRUE(QTest::qWaitFor([&] { return native->windowState() == state; }));
        QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::SynchronousDelivery>(
            native, QHighDpi::toNativeWindowGeometry(desktop, native));
        ASSERT_EQ(window->size(), desktop.size());

        // A resize that the platform then undoes still shows here.
        const SizeLog sizes_taken(window.get());
        type_cost(far_too_long);
        type_cost(QStringLiteral("100"));
        EXPECT_EQ(sizes_taken.sizes, QList<QSize>());
        EXPECT_EQ(window->size(), desktop.size());
        EXPECT_EQ(window->windowState(), state);
    }

    void SetUp() override
    {
        WindowLookTest::SetUp();
        type_all(QStringLiteral("100"), QStringLiteral("30"), QStringLiteral("21"),
                 QStringLiteral("0"));
        settle_layouts();
    }
};

TEST_F(WindowSizeTest, MinimumIsTheWindowsOwnUnlessTheScreenIsSmaller)
{
    EXPECT_EQ(window->minimumSize(), QSize(780, 500).boundedTo(room(window.get())));
    expect_on_screen(window.get());
    QWidget* page = open_inflation_window();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->minimumSize(), QSize(440, 600).boundedTo(room(page)));
    expect_on_screen(page);
}

TEST_F(WindowSizeTest, FarTooLongPriceFillsTheScreenWidthAndNoMore)
{
    const QSize own = window->size();
    type_cost(far_too_long);
    EXPECT_EQ(window->width(), room(window.get()).width());
    expect_on_screen(window.get());
    for (const char* name : {"open_inflation", "version", "by_me"})
        expect_inside(window.get(), find(name));
    const QWidget* total = find("total");
    const QWidget* by_me = find("by_me");
    EXPECT_LT(total->mapTo(window.get(), QPoint(total->width(), 0)).x(),
              by_me->mapTo(window.get(), QPoint(0, 0)).x())
        << "the price runs under the credit";
    for (const char* name : {"subtotal", "total"}) {
        SCOPED_TRACE(name);
        expect_whole_text_kept(find<QLabel>(name), 300);
    }

    type_cost(QStringLiteral("100"));
    EXPECT_EQ(window->size(), own);
}

TEST_F(WindowSizeTest, FarTooLongInflationFillsTheScreenWidthAndNoMore)
{
    QWidget* page = open_inflation_window();
    ASSERT_NE(page, nullptr);
    type_prices(QStringLiteral("110"), QStringLiteral("100"));
    const QSize own = page->size();

    type_prices(far_too_long, QStringLiteral("1"));
    EXPECT_EQ(page->width(), room(page).width());
    expect_on_screen(page);
    expect_whole_text_kept(page->findChild<QLabel*>(QStringLiteral("markup")), 300);

    type_prices(QStringLiteral("110"), QStringLiteral("100"));
    EXPECT_EQ(page->size(), own);
}

TEST_F(WindowSizeTest, SizeTheUserGaveIsKeptWhenResultsShorten)
{
    // The window system resizes the window, as when the user drags its edge.
    const QSize user = (window->size() + QSize(30, 20)).boundedTo(room(window.get()));
    if (user == window->size())
        GTEST_SKIP() << "no room on this screen to make the window larger";
    window->windowHandle()->resize(user);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->size() == user; }));

    type_cost(far_too_long);
    EXPECT_EQ(window->width(), room(window.get()).width());
    type_cost(QStringLiteral("100"));
    EXPECT_EQ(window->size(), user);
}

// Maximized or full screen, the window keeps the size the desktop gives it, whatever room
// the results need, even where that is not the room Qt reckons the screen has (the offscreen
// platform's own size is always that room, where no fit would have to change it). The
// window system reports the desktop's size as a window manager does.
TEST_F(WindowSizeTest, MaximizedWindowKeepsTheSizeTheDesktopGaveIt)
{
    // Over the frame Qt counts, as desktops that hide a maximized window's frame do.
    expect_desktop_size_kept(Qt::WindowMaximized, window->screen()->availableGeometry());
}

TEST_F(WindowSizeTest, FullScreenWindowKeepsTheSizeTheDesktopGaveIt)
{
    // Beside a dock Qt is not told of, no narrower than the window's minimum.
    const QRect whole = window->screen()->geometry();
    expect_desktop_size_kept(
        Qt::WindowFullScreen,
        whole.adjusted(std::min(60, whole.width() - window->minimumWidth()), 0, 0, 0));
}

TEST_F(WindowSizeTest, MovedToASmallerScreenTheWindowFitsThatOne)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2)
        GTEST_SKIP() << "one screen only";
    QScreen* smallest = *std::min_element(screens.begin(), screens.end(), [](auto* a, auto* b) {
        return a->availableGeometry().width() < b->availableGeometry().width();
    });
    ASSERT_NE(window->screen(), smallest);
    type_cost(far_too_long);

    window->windowHandle()->setScreen(smallest);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->screen() == smallest; }));
    settle_layouts();
    EXPECT_EQ(window->width(), room(window.get()).width());
    EXPECT_EQ(window->minimumSize(), QSize(780, 500).boundedTo(room(window.get())));
    expect_on_screen(window.get());
}

// The sale-price window keeps to the screen with all its controls, even when the main
// window's price is far too long for it, and goes back to its size after.
TEST_F(WindowSizeTest, SalePriceWindowStaysOnTheScreen)
{
    window->open_sale_price();
    QWidget* sale = find("precio_venta");
    ASSERT_NE(sale, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sale));
    type("venta_objetivo", QStringLiteral("19,99"));
    settle_layouts();
    const QSize own = sale->size();
    EXPECT_EQ(sale->minimumSize(), QSize(600, 520).boundedTo(room(sale)));
    const char* const controls[] = {"venta_redondeo", "venta_importe", "venta_sentido",
                                    "venta_margen_minimo", "venta_objetivo", "venta_encima_aviso",
                                    "venta_meta_coste_maximo", "venta_meta_aviso"};
    for (const char* far_price : {"100", "1e300"}) {
        SCOPED_TRACE(far_price);
        type_cost(QString::fromUtf8(far_price));
        settle_layouts();
        expect_on_screen(sale);
        for (const char* name : controls) {
            SCOPED_TRACE(name);
            expect_inside(sale, sale->findChild<QWidget*>(QLatin1StringView(name)));
        }
    }
    EXPECT_EQ(sale->width(), room(sale).width());
    expect_whole_text_kept(sale->findChild<QLabel*>(QStringLiteral("venta_actual")), 300);
    type_cost(QStringLiteral("100"));
    settle_layouts();
    EXPECT_EQ(sale->size(), own);
}

// The price-list window with a list in it, twelve columns wide, stays on every screen and
// keeps its controls inside it; the table scrolls instead.
TEST_F(WindowSizeTest, PriceListWindowStaysOnTheScreen)
{
    PriceListWindow* list = open_price_list_window(
        window.get(), {QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0")});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    list->open_file(fixture("productos.csv"));
    auto* cancelar = list->findChild<QWidget*>(QStringLiteral("lista_cancelar"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cancelar->isEnabled(); }, list_wait_ms));
    settle_layouts();
    expect_on_screen(list);
    EXPECT_EQ(list->minimumSize(), QSize(780, 500).boundedTo(room(list)));
    for (const char* name : {"lista_abrir", "lista_guardar", "lista_columnas", "lista_cancelar", "lista_comision",
                             "lista_iva", "lista_descuento", "lista_resumen", "lista_tabla",
                             "lista_errores"}) {
        SCOPED_TRACE(name);
        expect_inside(list, list->findChild<QWidget*>(QLatin1StringView(name)));
    }
}

// The column choices a list without a cost column brings up fit every screen too, with all
// their controls inside; the preview scrolls instead.
TEST_F(WindowSizeTest, ColumnChoicesStayOnTheScreen)
{
    PriceListWindow* list = open_price_list_window(
        window.get(), {QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0")});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    list->open_file(fixture("sin_coste.csv"));
    ListColumnsDialog* choices = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        choices = list->findChild<ListColumnsDialog*>(QStringLiteral("lista_columnas_dialogo"));
        return choices && choices->isVisible();
    }, list_wait_ms));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(choices));
    settle_layouts();
    expect_on_screen(choices);
    for (const char* name : {"lista_columnas_problema", "lista_columnas_vista", "lista_columnas_cabecera",
                             "lista_columnas_separador", "lista_columnas_coste", "lista_columnas_decimal",
                             "lista_columnas_comision", "lista_columnas_iva", "lista_columnas_descuento",
                             "lista_columnas_abrir", "lista_columnas_cancelar"}) {
        SCOPED_TRACE(name);
        expect_inside(choices, choices->findChild<QWidget*>(QLatin1StringView(name)));
    }
}

} // namespace
