// Every widget of the main window, of an inflation window and of the sale-price window
// carries the name it is known by: once in its window, of its kind, and inside the
// container it belongs to.

#include "gui/main_window_fixture.h"
#include "support/qt_printers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tarvello;
using namespace tarvello::gui_test;

namespace {

// One table drives one test: each row says which of three open windows a name belongs to, what
// sort of widget carries it and what encloses it. The test opens the two further windows first,
// because every row is looked up in a live window. For a row it collects the matches with
// named_in, insists on exactly one, then hands that widget to is_kind and nearest_named_around. A
// widget is checked only if it has a row, so a new one needs its own.
enum class Kind { Container, Label, Entry, Button, Choice };

// The window text picks where to search, and inside must equal the nearest named ancestor exactly.
// Giving a name to a layer that had none therefore changes the inside value of the rows beneath
// it. A null inside also makes the test expect a top-level window.
struct NamedWidget {
    const char* window;  // "ventana", "page" or "precio_venta"
    const char* name;
    Kind kind;
    const char* inside;  // the nearest named widget around it; nullptr for a window
};

// Rows are looked up independently, so their order carries no meaning. A name has to be unique
// only within its own window.
const NamedWidget named_widgets[] = {
    {"ventana", "ventana", Kind::Container, nullptr},
    {"ventana", "header", Kind::Container, "ventana"},
    {"ventana", "logo", Kind::Label, "header"},
    {"ventana", "open_inflation", Kind::Button, "header"},
    {"ventana", "version", Kind::Label, "header"},
    {"ventana", "frame_inputs", Kind::Container, "ventana"},
    {"ventana", "frame_costo", Kind::Container, "frame_inputs"},
    {"ventana", "label_costo_unitario", Kind::Label, "frame_costo"},
    {"ventana", "costo_unitario", Kind::Entry, "frame_costo"},
    {"ventana", "frame_comision", Kind::Container, "frame_inputs"},
    {"ventana", "label_comision", Kind::Label, "frame_comision"},
    {"ventana", "comision", Kind::Entry, "frame_comision"},
    {"ventana", "frame_iva", Kind::Container, "frame_inputs"},
    {"ventana", "label_iva", Kind::Label, "frame_iva"},
    {"ventana", "iva", Kind::Entry, "frame_iva"},
    {"ventana", "frame_descuento", Kind::Container, "frame_inputs"},
    {"ventana", "label_descuento", Kind::Label, "frame_descuento"},
    {"ventana", "descuento", Kind::Entry, "frame_descuento"},
    {"ventana", "frame_total", Kind::Container, "ventana"},
    {"ventana", "margen_descuento", Kind::Label, "frame_total"},
    {"ventana", "ganancia", Kind::Label, "frame_total"},
    {"ventana", "subtotal", Kind::Label, "frame_total"},
    {"ventana", "margen_de_ganancia", Kind::Label, "ventana"},
    {"ventana", "margen_sobre_costo", Kind::Label, "ventana"},
    {"ventana", "margen_iva", Kind::Label, "ventana"},
    {"ventana", "total", Kind::Label, "ventana"},
    {"ventana", "by_me", Kind::Label, "ventana"},
    {"page", "page", Kind::Container, nullptr},
    {"page", "label", Kind::Label, "page"},
    {"page", "label_precio_actual", Kind::Label, "page"},
    {"page", "precio_actual", Kind::Entry, "page"},
    {"page", "label_precio_anterior", Kind::Label, "page"},
    {"page", "precio_anterior", Kind::Entry, "page"},
    {"page", "frame_main", Kind::Container, "page"},
    {"page", "markup", Kind::Label, "frame_main"},
    {"page", "result", Kind::Label, "frame_main"},
    {"precio_venta", "precio_venta", Kind::Container, nullptr},
    {"precio_venta", "venta_actual", Kind::Label, "precio_venta"},
    {"precio_venta", "venta_frame_redondeo", Kind::Container, "precio_venta"},
    {"precio_venta", "label_venta_redondeo", Kind::Label, "venta_frame_redondeo"},
    {"precio_venta", "venta_redondeo", Kind::Choice, "venta_frame_redondeo"},
    {"precio_venta", "label_venta_importe", Kind::Label, "venta_frame_redondeo"},
    {"precio_venta", "venta_importe", Kind::Entry, "venta_frame_redondeo"},
    {"precio_venta", "label_venta_sentido", Kind::Label, "venta_frame_redondeo"},
    {"precio_venta", "venta_sentido", Kind::Choice, "venta_frame_redondeo"},
    {"precio_venta", "label_venta_margen_minimo", Kind::Label, "venta_frame_redondeo"},
    {"precio_venta", "venta_margen_minimo", Kind::Entry, "venta_frame_redondeo"},
    {"precio_venta", "venta_problema", Kind::Label, "precio_venta"},
    {"precio_venta", "venta_candidatos", Kind::Container, "precio_venta"},
    {"precio_venta", "venta_debajo", Kind::Container, "venta_candidatos"},
    {"precio_venta", "venta_debajo_pvp", Kind::Label, "venta_debajo"},
    {"precio_venta", "venta_debajo_aviso", Kind::Label, "venta_debajo"},
    {"precio_venta", "venta_encima", Kind::Container, "venta_candidatos"},
    {"precio_venta", "venta_encima_margen", Kind::Label, "venta_encima"},
    {"precio_venta", "venta_frame_objetivo", Kind::Container, "precio_venta"},
    {"precio_venta", "label_venta_objetivo", Kind::Label, "venta_frame_objetivo"},
    {"precio_venta", "venta_objetivo", Kind::Entry, "venta_frame_objetivo"},
    {"precio_venta", "venta_meta", Kind::Container, "precio_venta"},
    {"precio_venta", "venta_meta_comision", Kind::Label, "venta_meta"},
    {"precio_venta", "venta_meta_coste_maximo", Kind::Label, "venta_meta"},
    {"precio_venta", "venta_meta_aviso", Kind::Label, "venta_meta"},
};

// The widgets of window, itself included, that carry name; those of its own windows
// (an inflation window over the main one) are theirs.
QList<QWidget*> named_in(QWidget* window, const QString& name)
{
    // All matches are gathered rather than the first, so the caller can tell a missing name (0)
    // from a duplicated one (2 or more).
    QList<QWidget*> found;
    // findChildren never returns the object it is called on, so the window's own name is compared
    // here.
    if (window->objectName() == name)
        found << window;
    // The search is recursive and also descends into windows parented to this one; window() gives
    // the window a widget really sits in, which filters those out.
    for (QWidget* widget : window->findChildren<QWidget*>(name)) {
        if (widget->window() == window)
            found << widget;
    }
    return found;
}

// qobject_cast accepts subclasses too, so a widget derived from QLabel still counts as a Label.
bool is_kind(const QWidget* widget, Kind kind)
{
    switch (kind) {
    case Kind::Label:
        return qobject_cast<const QLabel*>(widget) != nullptr;
    case Kind::Entry:
        return qobject_cast<const QLineEdit*>(widget) != nullptr;
    case Kind::Button:
        return qobject_cast<const QPushButton*>(widget) != nullptr;
    case Kind::Choice:
        return qobject_cast<const QComboBox*>(widget) != nullptr;
    // Containers have no class in common to test for, so these rows are checked by name and place
    // alone.
    case Kind::Container:
        return true;
    }
    // Reached only by a value outside the enumerators. With no default case, a compiler can warn
    // when a new Kind is left out of the switch.
    return false;
}

// The name of the nearest widget around this one that has a name; unnamed layers between
// them do not count.
QString nearest_named_around(const QWidget* widget)
{
    // Starts at the parent, so a widget's own name is never the answer. For venta_debajo_pvp the
    // expected result is venta_debajo, not venta_candidatos further out.
    for (const QWidget* around = widget->parentWidget(); around; around = around->parentWidget()) {
        if (!around->objectName().isEmpty())
            return around->objectName();
    }
    // With no named ancestor the result is an empty string, which matches no inside value in the
    // table.
    return {};
}

using WidgetNamesTest = MainWindowTest;

TEST_F(WidgetNamesTest, EveryWidgetCarriesItsNameOnceInItsPlace)
{
    // click() runs the connected slots before it returns, and page is looked up straight after,
    // with no event loop in between.
    find<QPushButton>("open_inflation")->click();
    QWidget* page = find("page");
    // named_in dereferences the window it is given, so a null one has to end the test here.
    ASSERT_NE(page, nullptr);
    window->open_sale_price();
    QWidget* sale = find("precio_venta");
    ASSERT_NE(sale, nullptr);

    for (const NamedWidget& row : named_widgets) {
        SCOPED_TRACE(row.name);
        const QLatin1StringView window_name(row.window);
        // The views compare characters, not pointers. Any text other than "page" or "precio_venta"
        // selects the main window.
        QWidget* window_of_row = window_name == QLatin1StringView("page")           ? page
                                 : window_name == QLatin1StringView("precio_venta") ? sale
                                                                                    : window.get();
        const QList<QWidget*> found = named_in(window_of_row, QLatin1StringView(row.name));
        // An assertion rather than an expectation, because front() needs a non-empty list. A
        // missing or repeated name thus ends the whole test at that row, while the expectations
        // below let later rows run.
        ASSERT_EQ(found.size(), 1);
        const QWidget* widget = found.front();
        // On failure the message gives the widget's actual class.
        EXPECT_TRUE(is_kind(widget, row.kind)) << widget->metaObject()->className();
        if (row.inside) {
            EXPECT_FALSE(widget->isWindow());
            EXPECT_EQ(nearest_named_around(widget), QLatin1StringView(row.inside));
        } else {
            // The name search could also match a child that shares the window's name, so being a
            // top-level window is checked separately.
            EXPECT_TRUE(widget->isWindow());
        }
    }
}

} // namespace
