// The column choices of the price-list window, used as a user uses them: each kind of list
// that cannot be priced as it stands reaches a priced list through the choices offered,
// the choices opened on a list that did open keep their effect on repricing and saving,
// and the table's header says which column plays which role.

#include "gui/price_list/choices_dialog.h"
#include "gui/price_list/preview_model.h"
#include "gui/price_list/window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QPointer>
#include <QSpinBox>

#include <functional>
#include <tuple>

namespace tarvello::gui_test {
namespace {

class PriceListColumnsTest : public PriceListWindowTest {
protected:
    // The choices once they are shown, or null.
    ListColumnsDialog* choices()
    {
        ListColumnsDialog* shown = nullptr;
        // Nothing found is the null the caller checks.
        std::ignore = QTest::qWaitFor([&] {
            for (auto* dialog : lista->findChildren<ListColumnsDialog*>())
                if (dialog->isVisible())
                    shown = dialog;
            return shown != nullptr;
        }, list_wait_ms);
        if (shown) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(shown));
        }
        return shown;
    }

    template <typename Widget>
    static Widget* in_choices(ListColumnsDialog* dialog, const char* name)
    {
        auto* widget = dialog->findChild<Widget*>(QLatin1StringView(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Types the start of an item's text into a combo, as a user picks it with the keyboard.
    static void pick(ListColumnsDialog* dialog, const char* combo, const QString& start)
    {
        auto* box = in_choices<QComboBox>(dialog, combo);
        box->setFocus();
        QTest::keyClicks(box, start);
    }

    // Return on the dialog presses its default button, then the list is read again.
    void open_with_choices(ListColumnsDialog* dialog)
    {
        const QPointer<ListColumnsDialog> asked(dialog);  // the dialog frees itself once answered
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return (!asked || !asked->isVisible()) && idle(); },
                                    list_wait_ms));
    }

    // How many choices are on screen now, without waiting.
    int choices_shown()
    {
        int shown = 0;
        for (auto* dialog : lista->findChildren<ListColumnsDialog*>())
            shown += dialog->isVisible() ? 1 : 0;
        return shown;
    }

    QString preview_header(ListColumnsDialog* dialog, int column)
    {
        return in_choices<QTableView>(dialog, "lista_columnas_vista")
            ->model()->headerData(column, Qt::Horizontal).toString();
    }
};

struct ListCase {
    const char* name;
    const char* fixture;   // in tests/gui/lista/
    const char* problem;   // part of the reason shown above the preview
    std::function<void(ListColumnsDialog*)> choose;
    const char* summary;
    int row;
    const char* final_price;  // "Precio final" of that row
};

// Each kind of list the window could not price as it stands, priced by the window alone:
// the choices come up by themselves with the reason, the user chooses with the keyboard or
// a click, and Return opens the list priced with 30 % commission and the fields' VAT of 21.
TEST_F(PriceListColumnsTest, EveryKindOfListItCannotPriceReachesAPricedList)
{
    const ListCase cases[] = {
        {"a cost column no usual name finds", "sin_coste.csv", "no hay columna de coste",
         [](ListColumnsDialog* dialog) {
             EXPECT_EQ(in_choices<QComboBox>(dialog, "lista_columnas_coste")->currentIndex(), -1);
             EXPECT_FALSE(in_choices<QPushButton>(dialog, "lista_columnas_abrir")->isEnabled());
             pick(dialog, "lista_columnas_coste", QStringLiteral("Pre"));
         },
         "sin_coste.csv: 2 filas con precio, 0 filas sin precio, 0 filas con pérdida", 0, "2,07"},
        {"an English cost column", "sin_coste_ingles.csv", "no hay columna de coste",
         [](ListColumnsDialog* dialog) { pick(dialog, "lista_columnas_coste", QStringLiteral("Un")); },
         "sin_coste_ingles.csv: 2 filas con precio, 0 filas sin precio, 0 filas con pérdida", 1,
         "1.90"},
        {"a banner above the header", "rotulo.csv", "no hay columna de coste",
         [](ListColumnsDialog* dialog) {
             // The first line that names a cost is taken for the header; the user only agrees.
             EXPECT_EQ(in_choices<QSpinBox>(dialog, "lista_columnas_cabecera")->value(), 3);
             EXPECT_EQ(in_choices<QComboBox>(dialog, "lista_columnas_coste")->currentText(),
                       QStringLiteral("Coste"));
             EXPECT_EQ(in_choices<QComboBox>(dialog, "lista_columnas_iva")->currentText(),
                       QStringLiteral("IVA"));
         },
         "rotulo.csv: 2 filas con precio, 0 filas sin precio, 0 filas con pérdida", 1, "10,21"},
        {"a VAT column holding text set to none", "iva_texto.csv", "ninguna fila tiene precio",
         [](ListColumnsDialog* dialog) {
             EXPECT_EQ(in_choices<QComboBox>(dialog, "lista_columnas_iva")->currentText(),
                       QStringLiteral("IVA"));
             pick(dialog, "lista_columnas_iva", QStringLiteral("n"));
             EXPECT_EQ(in_choices<QComboBox>(dialog, "lista_columnas_iva")->currentText(),
                       QStringLiteral("ninguna"));
         },
         "iva_texto.csv: 3 filas con precio, 0 filas sin precio, 0 filas con pérdida", 2, "5,27"},
        {"lines with more fields than the header above them", "cabecera_combinada.csv",
         "la línea 2 tiene 5 campos y la cabecera 3",
         [](ListColumnsDialog* dialog) {
             auto* view = in_choices<QTableView>(dialog, "lista_columnas_vista");
             const QModelIndex line_2 = view->model()->index(1, 0);
             QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(line_2).center());
             EXPECT_EQ(in_choices<QSpinBox>(dialog, "lista_columnas_cabecera")->value(), 2);
             EXPECT_EQ(view->model()->index(1, 0).data(Qt::FontRole).value<QFont>().bold(), true);
             EXPECT_EQ(view->model()->index(0, 0).data(Qt::FontRole).value<QFont>().italic(), true);
             pick(dialog, "lista_columnas_coste", QStringLiteral("Com"));
         },
         "cabecera_combinada.csv: 3 filas con precio, 0 filas sin precio, 0 filas con pérdida", 0,
         "43,21"},
        {"a delimiter no sniffing finds and decimals that read two ways", "barras.csv",
         "columnas: \"ref|producto|coste\"",
         [](ListColumnsDialog* dialog) {
             EXPECT_EQ(in_choices<QComboBox>(dialog, "lista_columnas_coste")->count(), 1);
             pick(dialog, "lista_columnas_separador", QStringLiteral("|"));
             // Split anew, the line names its cost; the question on "1.000" is answered here.
             EXPECT_EQ(in_choices<QComboBox>(dialog, "lista_columnas_coste")->currentText(),
                       QStringLiteral("coste"));
             EXPECT_EQ(dialog->findChild<QTableView*>()->model()->columnCount(), 3);
             pick(dialog, "lista_columnas_decimal", QStringLiteral("c"));
         },
         "barras.csv: 2 filas con precio, 0 filas sin precio, 0 filas con pérdida", 0, "1728,57"},
    };
    for (const ListCase& row : cases) {
        SCOPED_TRACE(row.name);
        if (!lista)
            open_list_window(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"),
                             fixture(row.fixture));
        else
            open_and_wait(fixture(row.fixture));
        ListColumnsDialog* dialog = choices();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isModal());
        const QString problem = in_choices<QLabel>(dialog, "lista_columnas_problema")->text();
        EXPECT_TRUE(problem.contains(QString::fromUtf8(row.problem))) << problem.toStdString();
        row.choose(dialog);
        ASSERT_TRUE(in_choices<QPushButton>(dialog, "lista_columnas_abrir")->isEnabled());
        open_with_choices(dialog);
        EXPECT_EQ(summary(), QString::fromUtf8(row.summary));
        EXPECT_EQ(cell(row.row, QStringLiteral("Precio final")), QString::fromUtf8(row.final_price));
        EXPECT_EQ(choices_shown(), 0);
    }
}

// A header of five thousand columns, none of them the cost: the choices come up with
// the reason cut short and the first columns only, in the preview and in the combos.
TEST_F(PriceListColumnsTest, AHeaderOfThousandsOfColumnsShowsItsFirstOnes)
{
    QByteArray header, values;
    for (int column = 0; column < 5000; ++column) {
        header += (column > 0 ? ";c" : "c") + QByteArray::number(column);
        values += column > 0 ? ";1" : "1";
    }
    write_file(QStringLiteral("ancha.csv"), header + "\r\n" + values + "\r\n");
    open_list_window(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"),
                     QDir::current().filePath(QStringLiteral("ancha.csv")));
    ListColumnsDialog* dialog = choices();
    ASSERT_NE(dialog, nullptr);
    const QString problem = in_choices<QLabel>(dialog, "lista_columnas_problema")->text();
    EXPECT_TRUE(problem.startsWith(QStringLiteral("ancha.csv: no hay columna de coste"))) << problem.toStdString();
    EXPECT_LE(problem.size(), 301);
    EXPECT_EQ(in_choices<QTableView>(dialog, "lista_columnas_vista")->model()->columnCount(), preview_columns);
    EXPECT_EQ(in_choices<QComboBox>(dialog, "lista_columnas_coste")->count(), preview_columns);
    EXPECT_EQ(in_choices<QComboBox>(dialog, "lista_columnas_iva")->count(), preview_columns + 1);
    pick(dialog, "lista_columnas_coste", QStringLiteral("c7"));
    open_with_choices(dialog);
    EXPECT_EQ(summary(), QStringLiteral("ancha.csv: 1 fila con precio, 0 filas sin precio, 0 filas con pérdida"));
}

// A list with no line at all has nothing to choose from: its message, and no choices.
TEST_F(PriceListColumnsTest, AnEmptyListBringsNoChoices)
{
    write_file(QStringLiteral("vacia.csv"), "");
    open_list_window(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"),
                     QDir::current().filePath(QStringLiteral("vacia.csv")));
    EXPECT_EQ(message(), QStringLiteral("vacia.csv: la lista está vacía"));
    EXPECT_EQ(choices_shown(), 0);
    EXPECT_TRUE(lista->findChildren<ListColumnsDialog*>().isEmpty());
}

// Opened with Ctrl+L on a list that opened: the choices start from the columns the list was
// read with, a commission column set aside gives every row the field's commission, a
// reprice and a save keep that layout (the bytes of the command with the same option), and
// the choices opened again start from it.
TEST_F(PriceListColumnsTest, ChoicesOnAnOpenedListLastThroughRepricingAndSaving)
{
    open_list_window(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"), fixture("productos.csv"));
    EXPECT_EQ(choices_shown(), 0);  // a list that can be priced opens without asking
    auto* button = in_list<QPushButton>("lista_columnas");
    ASSERT_TRUE(button->isEnabled());
    EXPECT_EQ(button->text(), QStringLiteral("Columnas…"));
    QTest::keyClick(lista, Qt::Key_L, Qt::ControlModifier);
    ListColumnsDialog* dialog = choices();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(in_choices<QLabel>(dialog, "lista_columnas_problema")->isVisible());
    const struct {
        const char* combo;
        const char* shown;
    } start[] = {
        {"lista_columnas_coste", "coste"},        {"lista_columnas_comision", "comision"},
        {"lista_columnas_iva", "ninguna"},        {"lista_columnas_descuento", "descuento"},
        {"lista_columnas_separador", "automático"}, {"lista_columnas_decimal", "automático"},
    };
    for (const auto& row : start) {
        SCOPED_TRACE(row.combo);
        EXPECT_EQ(in_choices<QComboBox>(dialog, row.combo)->currentText(), QString::fromUtf8(row.shown));
    }
    // Tab walks the preview and every choice in reading order, then the two buttons.
    const char* const tab_stops[] = {
        "lista_columnas_vista", "lista_columnas_cabecera", "lista_columnas_separador",
        "lista_columnas_coste", "lista_columnas_decimal", "lista_columnas_comision",
        "lista_columnas_iva", "lista_columnas_descuento", "lista_columnas_abrir",
        "lista_columnas_cancelar", "lista_columnas_vista"};
    for (const char* stop : tab_stops) {
        SCOPED_TRACE(stop);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1StringView(stop));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(preview_header(dialog, 2), QStringLiteral("3 · coste"));
    EXPECT_EQ(preview_header(dialog, 3), QStringLiteral("4 · comisión"));
    pick(dialog, "lista_columnas_comision", QStringLiteral("n"));
    EXPECT_EQ(preview_header(dialog, 3), QStringLiteral("4"));
    open_with_choices(dialog);

    // 80 with 40 % off, now at the field's 30 % rather than its own 25 % (-16,00).
    EXPECT_EQ(cell(2, QStringLiteral("Ganancia")), QStringLiteral("-11,43"));
    type_in_list("lista_comision", QStringLiteral("20"));
    EXPECT_EQ(cell(2, QStringLiteral("Ganancia")), QStringLiteral("-20,00"));
    const QByteArray command = command_line_output(
        fixture("productos.csv"), {QStringLiteral("--comision=20"), QStringLiteral("--iva=21"),
                                   QStringLiteral("--descuento=0"), QStringLiteral("--columna-comision=ninguna")});
    const QString saved = QDir::current().filePath(QStringLiteral("guardada.csv"));
    lista->save_to(saved);
    ASSERT_TRUE(QTest::qWaitFor([this] { return idle(); }, list_wait_ms));
    EXPECT_TRUE(command.contains("Precio final"));
    EXPECT_EQ(file_bytes(saved), command);

    in_list<QPushButton>("lista_columnas")->click();
    dialog = choices();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(in_choices<QComboBox>(dialog, "lista_columnas_comision")->currentText(), QStringLiteral("ninguna"));
    in_choices<QPushButton>(dialog, "lista_columnas_cancelar")->click();
    EXPECT_EQ(choices_shown(), 0);
}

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
