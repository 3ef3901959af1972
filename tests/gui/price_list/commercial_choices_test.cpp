// The list window's commercial prices driven from the keyboard: Redondeo, Importe, Sentido
// and Margen mínimo % reprice the list as they change, the eight columns come and go with
// them, rows below the minimum are marked and counted, and "Guardar como…" writes what the
// command writes with the same options.

#include "gui/price_list/window_fixture.h"
#include "gui/widget_style.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QComboBox>

namespace tarvello::gui_test {
namespace {

// Checks one list, priced in a real window, against three things: the cells shown, the messages,
// and the bytes the command writes for the same options. SetUp opens the list anew for each test
// with commission 30, VAT 21 and discount 0. The tests then press keys through key_in or type into
// fields, and read the table once the window is idle. Choices add up within a test, so each
// expected price or set of command options depends on the steps before it and the steps cannot be
// reordered.
const QString productos = fixture("productos.csv");

// Holds what the tests share: an opened and active window, key presses that wait for the
// repricing, and the comparison of a save with the command.
class CommercialListTest : public PriceListWindowTest {
protected:
    void SetUp() override
    {
        PriceListWindowTest::SetUp();
        open_list_window(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"), productos);
        // Keyboard focus belongs to the active window, and the Tab test reads
        // QApplication::focusWidget(), so no test body runs until activation is confirmed.
        lista->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(lista));
    }

    QComboBox* choice(const char* name) { return in_list<QComboBox>(name); }

    // A key in a choice, as a user changes it, then the repricing waited for.
    void key_in(const char* name, Qt::Key key)
    {
        choice(name)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(choice(name), key);
        // Cells read before the window is idle could still hold the old prices. A timeout here is
        // a fatal failure that leaves this helper only; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor([this] { return idle(); }, list_wait_ms));
    }

    QString last_header() { return table()->headerData(table()->columnCount() - 1, Qt::Horizontal).toString(); }

    // The window's "Guardar como…" against `tarvello --lista` with these options.
    void expect_saved_as_command(const QStringList& options)
    {
        const QString saved = QDir::current().filePath(QStringLiteral("ventana.csv"));
        // The same file name serves several saves in one test. Without the removal, a save that
        // wrote nothing could be compared with the bytes of an earlier one.
        QFile::remove(saved);
        lista->save_to(saved);
        ASSERT_TRUE(QTest::qWaitFor([this] { return idle(); }, list_wait_ms));
        // The three fixed options repeat the values SetUp typed into the window, so a change to
        // either must be made in both. The caller passes only what it has chosen since.
        EXPECT_EQ(file_bytes(saved),
                  command_line_output(productos, QStringList{QStringLiteral("--comision=30"),
                                                             QStringLiteral("--iva=21"),
                                                             QStringLiteral("--descuento=0")}
                                                     + options));
    }
};

TEST_F(CommercialListTest, ChoicesRepriceTheListAndSaveWhatTheCommandWrites)
{
    EXPECT_EQ(table()->columnCount(), 12);
    EXPECT_FALSE(in_list<QLineEdit>("lista_importe")->isEnabled());
    EXPECT_FALSE(choice("lista_sentido")->isEnabled()) << "no direction without a rounding";

    // The list starts on its first entry, so one Down takes the second. Choosing a rounding also
    // enables Sentido, which is used further on.
    key_in("lista_redondeo", Qt::Key_Down);  // Terminación ,99
    ASSERT_EQ(table()->columnCount(), 12 + 8);
    EXPECT_EQ(last_header(), QStringLiteral("Aviso"));
    EXPECT_EQ(cell(0, QStringLiteral("Precio final")), QStringLiteral("172,86"));
    EXPECT_EQ(cell(0, QStringLiteral("PVP")), QStringLiteral("172,99"));
    // The VAT is taken out of the rounded price: 172,99 × 21 / 121 = 30,02.
    EXPECT_EQ(cell(0, QStringLiteral("Cuota IVA")), QStringLiteral("30,02"));
    // No minimum margin has been set yet, so a loss is flagged without one.
    EXPECT_EQ(cell(2, QStringLiteral("Aviso")), QStringLiteral("pérdida"));
    EXPECT_EQ(cell(3, QStringLiteral("PVP")), QString()) << "a row not priced";
    expect_saved_as_command({QStringLiteral("--terminacion=0,99")});

    key_in("lista_sentido", Qt::Key_Down);  // abajo
    // Rounding down from 172,86 cannot stay at 172,99, so it lands on the ,99 one unit lower.
    EXPECT_EQ(cell(0, QStringLiteral("PVP")), QStringLiteral("171,99"));
    type_in_list("lista_margen_minimo", QStringLiteral("29,7"));
    // 171,99 keeps a margin of 29,65; 86,99 down to 85,99 keeps 29,64; the lamp is a loss.
    EXPECT_EQ(cell(0, QStringLiteral("Margen al PVP %")), QStringLiteral("29,65"));
    EXPECT_EQ(cell(0, QStringLiteral("Aviso")), QStringLiteral("bajo el margen mínimo"));
    // The loss row is counted once, as a loss and not also as below the minimum: 1 + 3 makes the 4
    // priced rows.
    EXPECT_EQ(summary(), QStringLiteral("productos.csv: 4 filas con precio, 1 fila sin precio, "
                                        "1 fila con pérdida, 3 filas bajo el margen mínimo"));
    const QModelIndex below = table()->index(0, 0);
    EXPECT_EQ(below.data(Qt::BackgroundRole).value<QColor>(), palette::amber);
    EXPECT_EQ(below.data(Qt::ForegroundRole).value<QColor>(), palette::black);
    // With a minimum set, the loss row still keeps its own red rather than the amber.
    EXPECT_EQ(table()->index(2, 0).data(Qt::BackgroundRole).value<QColor>(), palette::loss_red);
    expect_saved_as_command({QStringLiteral("--terminacion=0,99"), QStringLiteral("--sentido=abajo"),
                             QStringLiteral("--margen-minimo=29,7")});

    key_in("lista_redondeo", Qt::Key_End);  // Otro múltiplo
    EXPECT_TRUE(in_list<QLineEdit>("lista_importe")->isEnabled());
    // Read after the switch to the multiple, so that the refused 0 is the only change between the
    // two readings.
    const QString before = cell(0, QStringLiteral("PVP"));
    type_in_list("lista_importe", QStringLiteral("0"));
    EXPECT_EQ(message(), QStringLiteral("Importe: el múltiplo debe ser mayor que 0"));
    EXPECT_EQ(cell(0, QStringLiteral("PVP")), before) << "a refused amount changes nothing";
    // A name no other save uses, so finding the file could only mean that this save wrote it.
    const QString refused = QDir::current().filePath(QStringLiteral("rechazada.csv"));
    lista->save_to(refused);
    EXPECT_EQ(message(), QStringLiteral("No se guarda: Importe: el múltiplo debe ser mayor que 0."));
    EXPECT_FALSE(QFile::exists(refused)) << "no save while the amount cannot be used";
    type_in_list("lista_importe", QStringLiteral("5"));
    EXPECT_EQ(message(), QString());
    // 172,86 lies between the multiples 170 and 175, and Sentido is still abajo, so it goes down
    // to 170.
    EXPECT_EQ(cell(0, QStringLiteral("PVP")), QStringLiteral("170,00"));
    expect_saved_as_command({QStringLiteral("--multiplo=5"), QStringLiteral("--sentido=abajo"),
                             QStringLiteral("--margen-minimo=29,7")});

    type_in_list("lista_margen_minimo", QStringLiteral("x"));
    EXPECT_EQ(message(), QStringLiteral("Margen mínimo %: «x» no es un porcentaje como 25 o 25,5"));
    // Both the minimum and the rounding are cleared before the table is expected back at 12
    // columns.
    type_in_list("lista_margen_minimo", QString());
    key_in("lista_redondeo", Qt::Key_Home);  // Sin redondeo: the list as before
    EXPECT_EQ(table()->columnCount(), 12);
    EXPECT_EQ(summary(), QStringLiteral(
        "productos.csv: 4 filas con precio, 1 fila sin precio, 1 fila con pérdida"));
    expect_saved_as_command({});
}

// "Solo filas con aviso" keeps the rows at a loss and those below the minimum margin, and
// follows the choices as they reprice the list.
TEST_F(CommercialListTest, TheFilterOfFlaggedRowsKeepsLossesAndRowsBelowTheMinimum)
{
    QComboBox* filter = choice("lista_filtro");
    ASSERT_EQ(filter->count(), 4);
    EXPECT_EQ(filter->itemText(3), QStringLiteral("Solo filas con aviso"));
    key_in("lista_redondeo", Qt::Key_Down);  // Terminación ,99
    key_in("lista_sentido", Qt::Key_Down);   // abajo
    type_in_list("lista_margen_minimo", QStringLiteral("29,7"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return idle(); }, list_wait_ms));
    // Index 3 is the entry whose text was checked above; an entry inserted before it would shift
    // this number.
    filter->setCurrentIndex(3);
    // Reads the table anew at each call, so the same lambda serves before and after the minimum is
    // removed.
    const auto flags = [this] {
        QStringList shown;
        for (int row = 0; row < table()->rowCount(); ++row)
            shown << cell(row, QStringLiteral("Aviso"));
        return shown.join(u'|');
    };
    // One loss and three rows below 29,7 % (see ChoicesRepriceTheListAndSaveWhatTheCommandWrites).
    EXPECT_EQ(table()->rowCount(), 4);
    EXPECT_EQ(flags().count(QStringLiteral("bajo el margen mínimo")), 3);
    EXPECT_EQ(flags().count(QStringLiteral("pérdida")), 1);
    type_in_list("lista_margen_minimo", QString());
    ASSERT_TRUE(QTest::qWaitFor([this] { return idle(); }, list_wait_ms));
    // Comparing the whole joined text also proves that a single row is left, since a second would
    // add a "|".
    EXPECT_EQ(flags(), QStringLiteral("pérdida")) << "without a minimum only the loss is flagged";
}

TEST_F(CommercialListTest, TabWalksTheControlsAfterTheFieldsEachNamedByItsCaption)
{
    const struct {
        const char* name;
        const char* caption;
    } controls[] = {{"lista_redondeo", "Redondeo"},
                    {"lista_importe", "Importe"},
                    {"lista_sentido", "Sentido"},
                    {"lista_margen_minimo", "Margen mínimo %"}};
    for (const auto& control : controls) {
        SCOPED_TRACE(control.name);
        EXPECT_EQ(in_list(control.name)->accessibleName(), QString::fromUtf8(control.caption));
    }

    // Tab skips disabled widgets, so without this step Importe and Sentido would not be among the
    // stops.
    key_in("lista_redondeo", Qt::Key_End);  // Otro múltiplo: Importe and Sentido are on
    in_list("lista_descuento")->setFocus(Qt::TabFocusReason);
    for (const char* next : {"lista_redondeo", "lista_importe", "lista_sentido",
                             "lista_margen_minimo", "lista_filtro", "lista_tabla"}) {
        SCOPED_TRACE(next);
        // The key goes to whichever widget has the focus, so each stop is reached from the one
        // before, as in real use.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1StringView(next));
    }
}

} // namespace
} // namespace tarvello::gui_test
