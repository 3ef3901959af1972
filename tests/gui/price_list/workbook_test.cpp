// The price-list window on workbooks: a workbook saved by Calc opened, dropped on the main
// window and saved as CSV, .xlsx and .ods, each what the command writes; the save dialog's
// kinds.

#include "gui/price_list/window_fixture.h"
#include "workbook/workbook_files.h"

#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QUrl>

namespace tarvello::gui_test {
namespace {

// Checks the list window against the command line: both price the same catalogue workbooks with
// the same percentages, so the expected output is whatever the command writes and not a stored
// file. The first test goes through every pairing of input and output kind, comparing CSV byte by
// byte and workbooks as text flattened by workbook_cells. The other two reach the window by a drop
// and save through its dialog. Work in the window ends later than the call that starts it, so
// idle() is awaited before results are read.
QString catalogo(const char* kind)
{
    return QStringLiteral(TARVELLO_LIST_FIXTURES "/catalogo.") + QLatin1StringView(kind);
}

// Must stay equal to the 30, 21 and 0 given to the window, or the two outputs would differ in
// their prices.
const QStringList percentages = {QStringLiteral("--comision=30"), QStringLiteral("--iva=21"),
                                 QStringLiteral("--descuento=0")};

// Every cell of every sheet of a workbook, as its readers give them.
std::string workbook_cells(const QString& path)
{
    const std::string bytes = file_bytes(path).toStdString();
    std::string all;
    for (const char* sheet : {"1", "2"}) {
        for (const auto& row : workbook::testing::read_rows(bytes, sheet)) {
            all += std::to_string(row.number) + ":";
            // The kind is written beside the value, so a number saved as text counts as a
            // difference.
            for (const workbook::Cell& cell : row.cells)
                all += std::to_string(static_cast<int>(cell.kind)) + "," + std::to_string(cell.number) + ","
                       + cell.text + "|";
            all += "\n";
        }
    }
    return all;
}

TEST_F(PriceListWindowTest, OpensAWorkbookAndSavesEachKindAsTheCommandWrites)
{
    for (const char* input : {"xlsx", "ods"}) {
        SCOPED_TRACE(input);
        // Only the first pass opens the window; the .ods then replaces the .xlsx list in that same
        // window.
        if (lista == nullptr)
            open_list_window(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"), catalogo(input));
        else
            open_and_wait(catalogo(input));
        // The loss is one of the 5 priced rows, so 5 + 4 gives the 9 rows expected below.
        EXPECT_EQ(summary(), QStringLiteral("catalogo.") + QLatin1StringView(input)
                                 + QStringLiteral(": 5 filas con precio, 4 filas sin precio, 1 fila con pérdida"));
        ASSERT_EQ(table()->rowCount(), 9);
        EXPECT_EQ(table()->headerData(0, Qt::Vertical).toString(), QStringLiteral("2"));  // the sheet's row
        EXPECT_EQ(cell(0, QStringLiteral("Referencia")), QStringLiteral("007"));
        EXPECT_EQ(cell(0, QStringLiteral("Coste")), QStringLiteral("149,9"));  // a number, in the list's mark
        EXPECT_EQ(cell(1, QStringLiteral("Coste")), QStringLiteral("12,5"));   // a text, as it was
        EXPECT_EQ(cell(0, QStringLiteral("Alta")), QStringLiteral("15/01/2026"));
        EXPECT_EQ(cell(7, QStringLiteral("Ganancia")), QStringLiteral("-28,57"));
        EXPECT_EQ(cell(4, QStringLiteral("Precio final")), QString());  // a date in the cost column
        ASSERT_EQ(errors()->rowCount(), 4);
        // Sheet row 6 is table row 4, because table row 0 is sheet row 2.
        EXPECT_EQ(errors()->index(1, 0).data().toString(),
                  QStringLiteral("fila 6, columna C: \"15/01/2026\" es una fecha, no un número"));

        for (const char* output : {"csv", "xlsx", "ods"}) {
            SCOPED_TRACE(output);
            const QString saved = QDir::current().filePath(QStringLiteral("ventana.") + QLatin1StringView(output));
            const QString by_command = QDir::current().filePath(QStringLiteral("orden.") + QLatin1StringView(output));
            // The second input reuses these names, and saving over an existing file would stop at
            // a confirmation box.
            QFile::remove(saved);
            lista->save_to(saved);
            ASSERT_TRUE(QTest::qWaitFor([this] { return idle(); }, list_wait_ms));
            // Has to run before the comparison: it also writes by_command, which the workbook
            // branch reads back.
            const QByteArray command = command_line_output(catalogo(input), percentages, by_command);
            if (QLatin1StringView(output) == QLatin1StringView("csv"))
                EXPECT_EQ(file_bytes(saved), command);
            else  // the same cells; an .xlsx also holds the moment it was made
                EXPECT_EQ(workbook_cells(saved), workbook_cells(by_command));
        }
    }
}

TEST_F(PriceListWindowTest, ADroppedWorkbookOpensInTheListWindow)
{
    set_main_percentages(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(catalogo("ods"))});
    QDragEnterEvent enter({10, 10}, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    // No helper opened this window, so lista is set by hand before idle() and table() are used.
    lista = window->findChild<PriceListWindow*>(QStringLiteral("lista_precios"));
    ASSERT_NE(lista, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([this] { return idle(); }, list_wait_ms));
    EXPECT_EQ(table()->rowCount(), 9);
}

// "Guardar como…" offers the three kinds, the opened workbook's first; a name typed without
// an ending takes the chosen kind's.
TEST_F(PriceListWindowTest, TheSaveDialogOffersEachKindAndAddsItsEnding)
{
    open_list_window(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"), catalogo("xlsx"));
    lista->choose_save_file();
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        dialog = lista->findChild<QFileDialog*>(QStringLiteral("lista_dialogo"));
        return dialog != nullptr && dialog->isVisible();
    }, list_wait_ms));
    EXPECT_EQ(dialog->nameFilters().join(u'|'),
              QStringLiteral("Lista CSV (*.csv)|Libro de Excel (*.xlsx)|Libro de LibreOffice Calc (*.ods)"));
    // Preselected because the opened list is .xlsx; choosing .ods next shows that the ending
    // follows the filter, not the opened file.
    EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("Libro de Excel (*.xlsx)"));
    dialog->selectNameFilter(QStringLiteral("Libro de LibreOffice Calc (*.ods)"));
    const QString chosen = QDir::current().filePath(QStringLiteral("sin-extension"));
    dialog->selectFile(chosen);
    // accept() is protected in QFileDialog but public in QDialog; being virtual, the call still
    // runs the file dialog's own version.
    static_cast<QDialog*>(dialog)->accept();
    // idle() alone could hold before the save starts, and the file alone could exist before it
    // ends.
    ASSERT_TRUE(QTest::qWaitFor([this] { return idle() && QFile::exists(QDir::current().filePath(
                                                               QStringLiteral("sin-extension.ods"))); },
                                list_wait_ms));
    const std::string bytes = file_bytes(QDir::current().filePath(QStringLiteral("sin-extension.ods"))).toStdString();
    // The header row and the 9 rows of the list.
    EXPECT_EQ(workbook::testing::read_rows(bytes).size(), 10u);
}

} // namespace
} // namespace tarvello::gui_test
