// The price-list window's table used as a spreadsheet's: rows copied as tab-separated text,
// a click on a header sorting by value, the filter of rows shown, the find bar, and the
// error list still reaching its rows through all of them.

#include "gui/price_list/window_fixture.h"
#include "support/qt_printers.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>

namespace tarvello::gui_test {
namespace {

// The expected orders below rest on this list's five rows: A-1 to A-5 cost 100, 50, 80, nothing
// and 20,5. At the percentages SetUp types, A-3 is the one row sold at a loss and A-4 the one
// without a price.
const QString productos = fixture("productos.csv");

// Starts each test with productos.csv already read and priced at 30, 21 and 0. The helpers read
// the model the view shows, so row numbers here are positions after sorting and filtering, not
// positions in the file.
class PriceListTableTest : public PriceListWindowTest {
protected:
    void SetUp() override
    {
        PriceListWindowTest::SetUp();
        open_list_window(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"), productos);
        view = in_list<QTableView>("lista_tabla");
    }

    // Columns are found by header because a list's own columns come before the results, so a
    // result's position changes with the file. A missing header fails the test but lets it run on
    // with -1.
    int column_of(const QString& header)
    {
        for (int column = 0; column < table()->columnCount(); ++column) {
            if (table()->headerData(column, Qt::Horizontal).toString() == header)
                return column;
        }
        ADD_FAILURE() << "no column " << header.toStdString();
        return -1;
    }

    // One column's cells from the top of the table down.
    QStringList column(const QString& header)
    {
        QStringList cells;
        for (int row = 0; row < table()->rowCount(); ++row)
            cells << cell(row, header);
        return cells;
    }

    // Tests name rows by code to check order and filter together. A list opened for this needs a
    // codigo column, or cell reports a failure for each row.
    QStringList codes() { return column(QStringLiteral("codigo")); }

    // Selects whole rows in the order given and returns what Ctrl+C leaves on the clipboard. The
    // clipboard is emptied first, so a key press that copies nothing cannot pass on text from an
    // earlier copy.
    QString copied_rows(std::initializer_list<int> rows)
    {
        view->clearSelection();
        for (int row : rows)
            view->selectionModel()->select(table()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        view->setFocus();
        QApplication::clipboard()->clear();
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        return QApplication::clipboard()->text();
    }

    // Belongs to the list window. Tests open further lists in that same window, so the pointer
    // found in SetUp goes on serving them.
    QTableView* view = nullptr;
};

TEST_F(PriceListTableTest, ControlCCopiesTheSelectedRowsWithTheirHeader)
{
    const QString header = QStringLiteral(
        "codigo\tproducto\tcoste\tcomision\tdescuento\tDescuento %\tGanancia\tSubtotal\t"
        "Margen de ganancia %\tMargen sobre costo %\tIVA %\tPrecio final\n");
    // Row 2 is selected before row 0, yet the copy follows the table's order. A-3 uses its own 25
    // and 40 instead of the window's 30 and 0: 80 / 0,75 = 106,67, less 40 % is 64,00, which is
    // 16,00 under cost, and with 21 % on top 77,44.
    EXPECT_EQ(copied_rows({2, 0}),
              header
                  + QStringLiteral("A-1\tMesa\t100\t30\t\t0,00\t42,86\t142,86\t30,0\t72,86\t21,00\t172,86\n"
                                   "A-3\tLámpara de saldo\t80\t25\t40\t40,00\t-16,00\t64,00\t-25,0\t-3,20\t21,00\t77,44\n"));

    // The context menu's entry copies the same; an unpriced row keeps its empty results.
    QAction* copy = nullptr;
    // With Qt::ActionsContextMenu the menu is built from the view's own actions, so finding the
    // entry here and checking the policy below proves it is in the menu without opening one.
    for (QAction* action : view->actions()) {
        if (action->objectName() == QStringLiteral("lista_copiar"))
            copy = action;
    }
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text(), QStringLiteral("Copiar filas"));
    EXPECT_EQ(view->contextMenuPolicy(), Qt::ActionsContextMenu);
    view->clearSelection();
    view->selectRow(3);
    QApplication::clipboard()->clear();
    copy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), header + QStringLiteral("A-4\tCojín\t\t\t\t\t\t\t\t\t\t\n"));
}

TEST_F(PriceListTableTest, ACellWithATabOrAQuoteIsQuotedAsASpreadsheetQuotesIt)
{
    // Once read, the two products are Mesa "grande" and dos, a tab, partes. Copied bare, that tab
    // would push the cost one column to the right when pasted.
    write_file(QStringLiteral("comillas.csv"), "producto;coste\r\n\"Mesa \"\"grande\"\"\";10\r\n\"dos\tpartes\";5\r\n");
    open_and_wait(QDir::current().filePath(QStringLiteral("comillas.csv")));
    const QString copied = copied_rows({0, 1});
    // The leading line break pins the product as the first cell of its row, and the tab after the
    // cost pins where the quoted cell ends.
    EXPECT_TRUE(copied.contains(QStringLiteral("\n\"Mesa \"\"grande\"\"\"\t10\t"))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("\n\"dos\tpartes\"\t5\t"))) << copied.toStdString();
}

TEST_F(PriceListTableTest, AHeaderSortsByValueWithEmptyCellsLast)
{
    // A real click on the cost's header first.
    QHeaderView* header = view->horizontalHeader();
    const int coste = column_of(QStringLiteral("coste"));
    // The click lands in the middle of the section, since a press near its edge would resize the
    // column instead of sorting. Positions are relative to the header's viewport, which is also
    // the widget clicked.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      {header->sectionViewportPosition(coste) + header->sectionSize(coste) / 2,
                       header->height() / 2});
    EXPECT_EQ(header->sortIndicatorSection(), coste);
    ASSERT_TRUE(QTest::qWaitFor([this] { return codes().front() == QStringLiteral("A-5"); }, list_wait_ms))
        << codes().join(u'|').toStdString();
    // The bar at the end is A-4's empty cost in last place.
    EXPECT_EQ(column(QStringLiteral("coste")).join(u'|'), QStringLiteral("20,5|50|80|100|"));

    const struct {
        const char* name;
        const char* column;
        Qt::SortOrder order;
        const char* codes;
    } cases[] = {
        {"cost, descending: the empty cost still last", "coste", Qt::DescendingOrder, "A-1|A-3|A-2|A-5|A-4"},
        {"text, ignoring case and accents' place", "producto", Qt::AscendingOrder, "A-4|A-5|A-3|A-1|A-2"},
        {"a result: unpriced last", "Precio final", Qt::AscendingOrder, "A-5|A-3|A-2|A-1|A-4"},
        {"a result, descending", "Ganancia", Qt::DescendingOrder, "A-1|A-2|A-5|A-3|A-4"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Descending is not ascending reversed: the costs go 100, 80, 50, 20,5 and the empty one
        // stays at the end. The order is waited for, not read straight after the call.
        header->setSortIndicator(column_of(QString::fromUtf8(row.column)), row.order);
        const QString expected = QString::fromLatin1(row.codes);
        EXPECT_TRUE(QTest::qWaitFor([&] { return codes().join(u'|') == expected; }, list_wait_ms))
            << codes().join(u'|').toStdString();
    }

    // Sorted by a result, new prices sort again: half off turns the table's first earning,
    // the desk's, into its worst loss (the shelf keeps its own discount).
    type_in_list("lista_descuento", QStringLiteral("50"));
    // A-1 has no discount of its own, so its subtotal falls from 142,86 to 71,43 and its earning
    // to -28,57. That is below A-3's -16,00, which its own 40 leaves unchanged.
    EXPECT_TRUE(QTest::qWaitFor([this] { return codes().join(u'|') == QStringLiteral("A-5|A-2|A-3|A-1|A-4"); }, list_wait_ms))
        << codes().join(u'|').toStdString();
}

// One cell that is not a number makes the whole column sort as text.
TEST_F(PriceListTableTest, AColumnWithTextAmongNumbersSortsAsText)
{
    // As text, "10" comes before "2" and both before "XL", giving C, B, A; as numbers B would
    // precede C. D has no size and stays last here too.
    write_file(QStringLiteral("tallas.csv"), "codigo;coste;talla\r\nA;10;XL\r\nB;5;2\r\nC;7;10\r\nD;8;\r\n");
    open_and_wait(QDir::current().filePath(QStringLiteral("tallas.csv")));
    view->horizontalHeader()->setSortIndicator(column_of(QStringLiteral("talla")), Qt::AscendingOrder);
    EXPECT_TRUE(QTest::qWaitFor([this] { return codes().join(u'|') == QStringLiteral("C|B|A|D"); }, list_wait_ms))
        << codes().join(u'|').toStdString();
}

TEST_F(PriceListTableTest, TheFilterShowsLossesOrUnpricedRows)
{
    auto* filter = in_list<QComboBox>("lista_filtro");
    EXPECT_EQ(filter->accessibleName(), QStringLiteral("Mostrar:"));
    // The entry numbers are the combo box's positions: 0 shows all rows, 1 losses, 2 unpriced
    // ones.
    const struct {
        const char* name;
        int entry;
        const char* codes;
    } cases[] = {
        {"losses", 1, "A-3"},
        {"unpriced", 2, "A-4"},
        {"all", 0, "A-1|A-2|A-3|A-4|A-5"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        filter->setCurrentIndex(row.entry);
        EXPECT_EQ(codes().join(u'|'), QString::fromLatin1(row.codes));
    }
    // Losses follow the prices.
    filter->setCurrentIndex(1);
    // The losses filter is still on, so A-1 and A-2 have to enter it through the repricing alone.
    type_in_list("lista_descuento", QStringLiteral("50"));
    EXPECT_EQ(codes().join(u'|'), QStringLiteral("A-1|A-2|A-3"));
    EXPECT_EQ(table()->headerData(2, Qt::Vertical).toString(), QStringLiteral("4"));  // the file's line
}

// Rows arriving while a filter is on join it as they come.
TEST_F(PriceListTableTest, TheFilterHoldsWhileAListIsRead)
{
    QByteArray list = "codigo;coste\n";
    // The cost is left out where i is 4999, 9999, 14999 and 19999, so four rows of 20,000 have no
    // price.
    for (int i = 0; i < 20'000; ++i)
        list += "P-" + QByteArray::number(i) + ';' + (i % 5'000 == 4'999 ? QByteArray() : QByteArray("10")) + '\n';
    write_file(QStringLiteral("huecos.csv"), list);
    // Set before the list is opened, so the choice must outlast the change of list.
    in_list<QComboBox>("lista_filtro")->setCurrentIndex(2);
    open_and_wait(QDir::current().filePath(QStringLiteral("huecos.csv")));
    EXPECT_EQ(codes().join(u'|'), QStringLiteral("P-4999|P-9999|P-14999|P-19999"));
    EXPECT_EQ(table()->headerData(3, Qt::Vertical).toString(), QStringLiteral("20001"));
}

TEST_F(PriceListTableTest, AnErrorSelectsItsRowWhereverTheTableShowsIt)
{
    auto* filter = in_list<QComboBox>("lista_filtro");
    auto* list = in_list<QListView>("lista_errores");
    view->horizontalHeader()->setSortIndicator(column_of(QStringLiteral("coste")), Qt::DescendingOrder);
    ASSERT_TRUE(QTest::qWaitFor([this] { return codes().front() == QStringLiteral("A-1"); }, list_wait_ms));
    filter->setCurrentIndex(1);  // losses only: the unpriced row is hidden
    list->setFocus();
    // Home makes the first error current, which is enough to select its row in the table.
    QTest::keyClick(list, Qt::Key_Home);
    // The filter goes back to showing all rows, as A-4 could not be selected while hidden.
    EXPECT_EQ(filter->currentIndex(), 0);
    const QModelIndexList selected = view->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    // The selected index is a position in the sorted table, so the row is recognised by its code.
    EXPECT_EQ(cell(selected.front().row(), QStringLiteral("codigo")), QStringLiteral("A-4"));
}

TEST_F(PriceListTableTest, ControlFFindsTextInAnyCellAndWraps)
{
    QTest::keyClick(lista, Qt::Key_F, Qt::ControlModifier);
    auto* field = in_list<QLineEdit>("lista_buscar");
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, list_wait_ms));
    auto* status = in_list<QLabel>("lista_buscar_estado");
    const auto current_code = [this] { return cell(view->currentIndex().row(), QStringLiteral("codigo")); };
    // The cases run in order, each search starting from the row the last one left current. "77,44"
    // is only in A-3, already current, so the search goes round the whole table back to it and
    // reports the wrap. A text found nowhere leaves the current row at A-5.
    const struct {
        const char* name;
        const char* text;
        Qt::KeyboardModifiers keys;
        const char* found;  // code of the current row
        const char* status;
    } cases[] = {
        {"a product, ignoring case", "SILLA", {}, "A-2", ""},
        {"the next match", "a-", {}, "A-3", ""},
        {"a result cell", "77,44", {}, "A-3", "Desde el principio"},  // only itself
        {"backwards", "a-", Qt::ShiftModifier, "A-2", ""},
        {"backwards past the top", "a-", Qt::ShiftModifier, "A-1", ""},
        {"wrapping to the end", "a-", Qt::ShiftModifier, "A-5", "Desde el final"},
        {"nothing", "zzz", {}, "A-5", "Sin coincidencias"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        field->setText(QString::fromUtf8(row.text));
        QTest::keyClick(field, Qt::Key_Return, row.keys);
        // The search may still be running when the key press returns; the row and the status are
        // read only once the searching text has gone.
        EXPECT_TRUE(QTest::qWaitFor([&] { return status->text() != QStringLiteral("Buscando…"); }, list_wait_ms));
        EXPECT_EQ(current_code(), QString::fromLatin1(row.found));
        EXPECT_EQ(status->text(), QString::fromUtf8(row.status));
    }
    // Closing the bar has to give the keyboard back to the table, so that keys such as Ctrl+C act
    // on it again.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(in_list<QWidget>("lista_buscar_barra")->isVisible());
    EXPECT_TRUE(view->hasFocus());
}

} // namespace
} // namespace tarvello::gui_test
