// The sale-price window opened from the main window with Ctrl+P and driven as a user would:
// the main window's fields and its own typed into, its lines read back by name.

#include "gui/look_fixture.h"
#include "gui/precio_venta.h"
#include "gui/reader_roles.h"
#include "support/qt_printers.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

namespace tarvello::gui_test {
namespace {

const QColor white{0xff, 0xff, 0xff};
const QColor black{0x00, 0x00, 0x00};
const QColor loss_red{0xdb, 0x1d, 0x1d};
const QColor amber{0xff, 0xa8, 0x00};

// The rounding choices by their place in the list.
enum Choice { ending_99 = 0, multiple_1 = 7, typed_ending = 8, typed_multiple = 9 };
enum Way { arriba = 0, abajo = 1, cercano = 2 };

// Keeps a handle on the sale-price window next to the main one. That window is a child of the main
// window, so the inherited find and type, which search down from the main window, reach its fields
// as well. The helpers line, choice and choose search in sale itself, so they need a
// press_control_p that returned a window first.
class SalePriceWindowTest : public WindowLookTest {
protected:
    // Ctrl+P in the active main window; the sale-price window it shows, or null.
    QWidget* press_control_p()
    {
        // An open sale-price window may hold the activation, so the main window takes it back
        // before the key is sent. Activation is up to the window system and can arrive later,
        // hence the wait.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
        sale = window->findChild<QWidget*>(QStringLiteral("precio_venta"));
        if (sale) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(sale));
        }
        return sale;
    }

    // A missing label fails the test here as well as returning an empty string; otherwise a row
    // that expects an empty line would pass without the label.
    QString line(const char* name)
    {
        const auto* label = sale->findChild<QLabel*>(QLatin1StringView(name));
        EXPECT_NE(label, nullptr) << name;
        return label ? label->text() : QString();
    }

    QComboBox* choice(const char* name) { return sale->findChild<QComboBox*>(QLatin1StringView(name)); }

    // Picks by index, so the two enums must keep the order of the entries in the lists.
    void choose(Choice rule, Way way)
    {
        choice("venta_redondeo")->setCurrentIndex(rule);
        choice("venta_sentido")->setCurrentIndex(way);
    }

    // Turns null by itself when the window is destroyed, which lets a test check for deletion
    // without touching a dangling pointer.
    QPointer<QWidget> sale;
};

TEST_F(SalePriceWindowTest, ControlPOpensOneWindowAndLeavesTheHeaderAlone)
{
    ASSERT_NE(press_control_p(), nullptr) << "Ctrl+P opened no window";
    EXPECT_TRUE(sale->isWindow());
    EXPECT_EQ(sale->parentWidget(), window.get());
    EXPECT_EQ(sale->windowTitle(), QStringLiteral("Precio de venta"));
    // The shortcut is no header button: the header keeps its three child widgets. The next check
    // covers how a screen reader user learns of the key instead, from the main window's
    // description.
    EXPECT_EQ(find<QWidget>("header")->findChildren<QWidget*>().size(), 3);
    EXPECT_TRUE(window->accessibleDescription().contains(QStringLiteral("Control+P")));
    expect_one_window_with_no_frames_inside(sale);

    // Again: the same window comes to the front.
    const QPointer<QWidget> first = sale;
    ASSERT_NE(press_control_p(), nullptr);
    EXPECT_EQ(sale, first);
    // The pointer comparison alone is not enough: findChild returns one match, so a second window
    // could exist beside the first. Counting the children rules that out.
    EXPECT_EQ(window->findChildren<SalePriceWindow*>().size(), 1);

    sale->close();
    // Closing leads to a deferred delete, which normally waits for the event loop. The test
    // delivers it by hand, so the pointer can be checked right away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    // The main window goes on computing without it.
    type_all(QStringLiteral("100"), QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"));
    EXPECT_EQ(text("total"), QStringLiteral("Precio: 172.86"));
}

// One row of the table below: what goes into the main window and the sale-price window, then the
// lines expected. Rows are filled by position, so a new field must be added in the same place in
// each row. An empty expected string is checked too: it says that the line must be blank.
struct CandidateCase {
    const char* name;
    const char* costo;
    const char* comision;
    const char* iva;
    const char* descuento;
    Choice rule;
    // Matters only with typed_ending and typed_multiple. Both "9,99" and "9.99" are read as
    // amounts, unlike the minimum margin, where "25,5" is refused.
    const char* importe;
    Way way;
    // Empty sets no minimum, so only a loss can then raise a warning.
    const char* minimo;
    // Null skips the check of this line. When there is no price at all, the reason is expected
    // here and problema stays empty.
    const char* actual;
    const char* problema;
    const char* debajo;
    const char* debajo_margen;
    const char* debajo_aviso;
    const char* encima;
    const char* encima_margen;
    const char* encima_aviso;
};

// One window serves all the rows, so each row also checks that the lines left by the row before
// are replaced or blanked: "typed ending too large" must clear both candidates of the row above
// it.
TEST_F(SalePriceWindowTest, ShowsTheCommercialPricesAroundTheMainWindowsPrice)
{
    // The first row by hand: 100 / (1 - 0.30) = 142.86 before VAT, times 1.21 = 172.86, which lies
    // between 171.99 and 172.99. A candidate's margin is worked back from its price: 171.99 / 1.21
    // = 142.14, less the cost 42.14, and 42.14 / 142.14 = 29.65 %. In the third row both margins
    // are negative and also under the minimum of 10, and the loss is the warning shown. A margin
    // of exactly 0 with a minimum of 0 gives no warning.
    const CandidateCase cases[] = {
        {",99 up", "100", "30", "21", "0", ending_99, "", arriba, "", "Precio actual: 172.86", "",
         "Por debajo, PVP: 171.99", "Margen: %29.65", "", "Por encima, PVP: 172.99 (elegido)",
         "Margen: %30.05", ""},
        {",99 down under a minimum", "100", "30", "21", "0", ending_99, "", abajo, "30",
         "Precio actual: 172.86", "", "Por debajo, PVP: 171.99 (elegido)", "Margen: %29.65",
         "Aviso: bajo el margen mínimo", "Por encima, PVP: 172.99", "Margen: %30.05", ""},
        {"loss either way, nearest 1", "80", "25", "10.5", "40", multiple_1, "", cercano, "10",
         "Precio actual: 70.72", "", "Por debajo, PVP: 70.00", "Margen: %-26.29", "Aviso: pérdida",
         "Por encima, PVP: 71.00 (elegido)", "Margen: %-24.51", "Aviso: pérdida"},
        {"typed 9,99", "100", "30", "21", "0", typed_ending, "9,99", arriba, "", "Precio actual: 172.86",
         "", "Por debajo, PVP: 169.99", "Margen: %28.82", "", "Por encima, PVP: 179.99 (elegido)",
         "Margen: %32.77", ""},
        {"below the first ending, down goes up", "0.5", "0", "0", "0", typed_ending, "9.99", abajo, "",
         "Precio actual: 0.50", "", "Por debajo: ninguno", "", "", "Por encima, PVP: 9.99 (elegido)",
         "Margen: %94.99", ""},
        {"already on a multiple", "100", "0", "0", "0", multiple_1, "", abajo, "0",
         "Precio actual: 100.00", "", "Por debajo, PVP: 100.00 (elegido)", "Margen: %0.00", "",
         "Por encima, PVP: 100.00 (elegido)", "Margen: %0.00", ""},
        {"typed ending too large", "100", "30", "21", "0", typed_ending, "1000", arriba, "",
         "Precio actual: 172.86", "Importe: la terminación debe ser mayor que 0 y menor que 1000",
         "", "", "", "", "", ""},
        {"typed multiple missing", "100", "30", "21", "0", typed_multiple, "", arriba, "",
         "Precio actual: 172.86", "Importe: falta el importe", "", "", "", "", "", ""},
        {"minimum with a comma", "100", "30", "21", "0", ending_99, "", arriba, "25,5",
         "Precio actual: 172.86",
         "Margen mínimo %: el margen mínimo no es un porcentaje como 25 o 25.5", "", "", "", "",
         "", ""},
        {"no cost", "0", "30", "21", "0", ending_99, "", arriba, "",
         "Sin precio: el costo unitario no es mayor que cero", "", "", "", "", "", "", ""},
        {"commission out of range", "100", "100", "21", "0", ending_99, "", arriba, "",
         "Sin precio: la comisión está fuera de 0 a 99", "", "", "", "", "", "", ""},
        {"unreadable cost", "12,5", "30", "21", "0", ending_99, "", arriba, "",
         "Sin precio: un dato de la ventana principal no es un número", "", "", "", "", "", "", ""},
        {"missing discount", "100", "30", "21", " ", ending_99, "", arriba, "",
         "Sin precio: falta un dato en la ventana principal", "", "", "", "", "", "", ""},
        {"price too large to round", "1e300", "30", "21", "0", ending_99, "", arriba, "", nullptr,
         "El precio actual no se puede redondear: es demasiado grande o no es un número", "", "",
         "", "", "", ""},
    };
    ASSERT_NE(press_control_p(), nullptr);
    for (const CandidateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the typing: venta_importe is enabled only for the two typed choices,
        // and a disabled field takes no key presses. Text left in it by an earlier row does no
        // harm while the choice does not use it.
        choose(c.rule, c.way);
        type("venta_importe", QString::fromUtf8(c.importe));
        type("venta_margen_minimo", QString::fromUtf8(c.minimo));
        // The main window's fields change last, so the lines checked below must have followed
        // edits made in the other window.
        type_all(QString::fromUtf8(c.costo), QString::fromUtf8(c.comision), QString::fromUtf8(c.iva),
                 QString::fromUtf8(c.descuento));
        if (c.actual) {
            EXPECT_EQ(line("venta_actual"), QString::fromUtf8(c.actual));
        }
        EXPECT_EQ(line("venta_problema"), QString::fromUtf8(c.problema));
        EXPECT_EQ(line("venta_debajo_pvp"), QString::fromUtf8(c.debajo));
        EXPECT_EQ(line("venta_debajo_margen"), QString::fromUtf8(c.debajo_margen));
        EXPECT_EQ(line("venta_debajo_aviso"), QString::fromUtf8(c.debajo_aviso));
        EXPECT_EQ(line("venta_encima_pvp"), QString::fromUtf8(c.encima));
        EXPECT_EQ(line("venta_encima_margen"), QString::fromUtf8(c.encima_margen));
        EXPECT_EQ(line("venta_encima_aviso"), QString::fromUtf8(c.encima_aviso));
        // The amount can be edited exactly when the chosen rule uses it.
        EXPECT_EQ(find<QLineEdit>("venta_importe")->isEnabled(),
                  c.rule == typed_ending || c.rule == typed_multiple);
    }
}

TEST_F(SalePriceWindowTest, EveryLineOfACandidateAndOfTheTargetPrice)
{
    // Typed before the window exists, so it must read the values already there, not just later
    // changes.
    type_all(QStringLiteral("10"), QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"));
    ASSERT_NE(press_control_p(), nullptr);  // 17.29 in the main window
    // 35 is above the 32.74 % margin of 17.99, so the warning line has text to check as well.
    type("venta_margen_minimo", QStringLiteral("35"));
    const char* const encima[] = {"venta_encima_pvp", "venta_encima_base", "venta_encima_cuota",
                                  "venta_encima_ganancia", "venta_encima_margen", "venta_encima_aviso"};
    // The lists are left as they open: ,99 endings, upwards. From 17.99, the base is 17.99 / 1.21
    // = 14.87, the VAT 3.12, the profit 14.87 - 10 = 4.87 and the margin 4.87 / 14.87 = 32.74 %.
    const char* const expected_encima[] = {"Por encima, PVP: 17.99 (elegido)", "Base imponible: 14.87",
                                           "Cuota IVA: 3.12", "Ganancia: 4.87", "Margen: %32.74",
                                           "Aviso: bajo el margen mínimo"};
    for (std::size_t i = 0; i < std::size(encima); ++i) {
        SCOPED_TRACE(encima[i]);
        EXPECT_EQ(line(encima[i]), QString::fromUtf8(expected_encima[i]));
    }

    const char* const meta[] = {"venta_meta_pvp",    "venta_meta_base",     "venta_meta_cuota",
                                "venta_meta_ganancia", "venta_meta_margen", "venta_meta_comision",
                                "venta_meta_coste_maximo", "venta_meta_aviso"};
    // The target is worked backwards. For 17.99 the commission that gives this price is 1 - 10 /
    // 14.87 = 32.74 %, and the highest cost at a commission of 30 % is 14.87 * 0.70 = 10.41. A
    // discount of 100 % makes the computed price zero whatever the cost or commission, so those
    // two lines have no answer, while the others do not depend on the discount. Each refused
    // target puts its message in the first line and blanks the other seven.
    const struct {
        const char* name;
        const char* descuento;
        const char* objetivo;
        const char* lines[8];
    } cases[] = {
        {"under the minimum", "0", "17,99",
         {"Objetivo, PVP: 17.99", "Base imponible: 14.87", "Cuota IVA: 3.12", "Ganancia: 4.87",
          "Margen: %32.74", "Comisión para el PVP: %32.74", "Coste máximo: 10.41",
          "Aviso: bajo el margen mínimo"}},
        {"loss", "0", "9.99",
         {"Objetivo, PVP: 9.99", "Base imponible: 8.26", "Cuota IVA: 1.73", "Ganancia: -1.74",
          "Margen: %-21.12", "Comisión para el PVP: %-21.12", "Coste máximo: 5.78", "Aviso: pérdida"}},
        {"full discount", "100", "17,99",
         {"Objetivo, PVP: 17.99", "Base imponible: 14.87", "Cuota IVA: 3.12", "Ganancia: 4.87",
          "Margen: %32.74", "Comisión para el PVP: ninguna con un descuento del 100 % o más",
          "Coste máximo: ninguno con un descuento del 100 % o más", "Aviso: bajo el margen mínimo"}},
        {"zero", "0", "0", {"PVP objetivo: el PVP objetivo debe ser mayor que 0", "", "", "", "", "", "", ""}},
        {"three decimals", "0", "17,999",
         {"PVP objetivo: «17,999» no es un importe como 0,99 o 0.99, con dos decimales como mucho",
          "", "", "", "", "", "", ""}},
        {"empty", "0", "", {"", "", "", "", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Typed in each row, since the "full discount" row would otherwise leave its 100 to the
        // rows after it.
        type("descuento", QString::fromUtf8(c.descuento));
        type("venta_objetivo", QString::fromUtf8(c.objetivo));
        for (std::size_t i = 0; i < std::size(meta); ++i) {
            SCOPED_TRACE(meta[i]);
            EXPECT_EQ(line(meta[i]), QString::fromUtf8(c.lines[i]));
        }
    }
}

TEST_F(SalePriceWindowTest, FlagsShowInTextOnTheirOwnColours)
{
    type_all(QStringLiteral("100"), QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"));
    ASSERT_NE(press_control_p(), nullptr);
    const auto* aviso = sale->findChild<QLabel*>(QStringLiteral("venta_meta_aviso"));
    // A target of 172.99 has a margin of 30.05 %, so a minimum of 31 flags it and one of 30 does
    // not. The unflagged row follows two flagged ones to show that the colours go away again, and
    // the last row shows that a loss wins over a missed minimum.
    const struct {
        const char* objetivo;
        const char* minimo;
        const char* text;
        QColor background;  // invalid: the window's own
        QColor foreground;
    } cases[] = {
        {"99,99", "", "Aviso: pérdida", loss_red, white},
        {"172,99", "31", "Aviso: bajo el margen mínimo", amber, black},
        {"172,99", "30", "", QColor(), QColor()},
        {"99,99", "30", "Aviso: pérdida", loss_red, white},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        type("venta_margen_minimo", QString::fromUtf8(c.minimo));
        type("venta_objetivo", QString::fromUtf8(c.objetivo));
        EXPECT_EQ(aviso->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(aviso->autoFillBackground(), c.background.isValid());
        if (c.background.isValid()) {
            EXPECT_EQ(background(aviso), c.background);
            EXPECT_EQ(foreground(aviso), c.foreground);
            EXPECT_TRUE(aviso->font().bold());
        } else {
            // With no flag the text must be back in the application's own colour, not in one kept
            // from the row before.
            EXPECT_EQ(foreground(aviso), QApplication::palette().color(QPalette::WindowText));
        }
    }
}

TEST_F(SalePriceWindowTest, KeyboardReachesEveryControlAndChangesTheChoices)
{
    type_all(QStringLiteral("100"), QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"));
    ASSERT_NE(press_control_p(), nullptr);
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // keys below need this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(sale));
    ASSERT_EQ(QApplication::focusWidget(), choice("venta_redondeo"));

    // Down moves the rounding on to ,95; the lines follow.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(line("venta_encima_pvp"), QStringLiteral("Por encima, PVP: 172.95 (elegido)"));
    // The typed amount is a Tab stop only while the choice needs it.
    const char* const chain[] = {"venta_sentido", "venta_margen_minimo", "venta_objetivo",
                                 "venta_actual", "venta_debajo_pvp"};
    // Price lines are Tab stops too, so a keyboard user can reach and read them.
    for (const char* next : chain) {
        SCOPED_TRACE(next);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1StringView(next));
    }
    choice("venta_redondeo")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);  // "Otro múltiplo"
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Asserted rather than expected: the next keys go to whichever widget has the focus, and in
    // another one they would change something else.
    ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("venta_importe"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0,25"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), choice("venta_sentido"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);  // abajo
    // The multiples of 0.25 around 172.86 are 172.75 and 173.00; with abajo the lower one carries
    // the mark.
    EXPECT_EQ(line("venta_debajo_pvp"), QStringLiteral("Por debajo, PVP: 172.75 (elegido)"));
    EXPECT_EQ(line("venta_encima_pvp"), QStringLiteral("Por encima, PVP: 173.00"));
}

TEST_F(SalePriceWindowTest, ReadersHearEachControlByItsCaption)
{
    ASSERT_NE(press_control_p(), nullptr);
    const struct {
        const char* name;
        const char* caption;
    } controls[] = {{"venta_redondeo", "Redondeo"},
                    {"venta_sentido", "Sentido"},
                    {"venta_importe", "Importe"},
                    {"venta_margen_minimo", "Margen mínimo %"},
                    {"venta_objetivo", "PVP objetivo"}};
    for (const auto& control : controls) {
        SCOPED_TRACE(control.name);
        auto* widget = sale->findChild<QWidget*>(QLatin1StringView(control.name));
        ASSERT_NE(widget, nullptr);
        // Each caption is found by the name of its control with "label_" in front, so renaming a
        // control means renaming its caption as well.
        auto* caption =
            sale->findChild<QLabel*>(QStringLiteral("label_") + QLatin1StringView(control.name));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text(), QString::fromUtf8(control.caption));
        EXPECT_EQ(caption->buddy(), widget);
        QAccessibleInterface* readers_see = QAccessible::queryAccessibleInterface(widget);
        if (qobject_cast<QComboBox*>(widget)) {
            // On Linux a combo box's name is its current choice; its caption is its label.
            bool labelled = false;
            // Looks through the widgets that label the combo box for the caption itself; comparing
            // objects, not texts, tells it from another label with the same words.
            for (const auto& [other, relation] : readers_see->relations(QAccessible::Label))
                labelled = labelled || other->object() == caption;
            EXPECT_TRUE(labelled);
        } else {
            EXPECT_EQ(readers_see->text(QAccessible::Name), caption->text());
        }
    }
}

// Runs without the fixture: precio_venta needs just a parent widget and the four fields to read,
// so a bare QWidget stands for the main window.
TEST(SalePriceWindow, ClosesWithTheMainWindow)
{
    auto main_window = std::make_unique<QWidget>();
    // Declared outside the parent and still alive when it is destroyed below, so the sale-price
    // window never outlives the fields it was given. They are empty, hence the missing-data line.
    QLineEdit costo, comision, iva, descuento;
    const QPointer<SalePriceWindow> sale =
        precio_venta(main_window.get(), {&costo, &comision, &iva, &descuento});
    EXPECT_EQ(sale->objectName(), QStringLiteral("precio_venta"));
    EXPECT_EQ(sale->findChild<QLabel*>(QStringLiteral("venta_actual"))->text(),
              QStringLiteral("Sin precio: falta un dato en la ventana principal"));
    // Destroying a QWidget destroys its children, windows among them; the null pointer shows that
    // the sale-price window went with its parent.
    main_window.reset();
    EXPECT_TRUE(sale.isNull());
}

} // namespace
} // namespace tarvello::gui_test
