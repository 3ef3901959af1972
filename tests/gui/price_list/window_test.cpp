// The price-list window driven as a user drives it: opened from the main window with its
// percentages, the list read and priced, the marks of loss and error rows, repricing from
// its own fields, the files it refuses, decimals that read two ways, cancelling a long read,
// fields that cannot be used, a list waiting for a default, and saving the same bytes as
// the command line.

#include "gui/price_list/window_fixture.h"
#include "gui/widget_style.h"
#include "support/qt_printers.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QProgressBar>

namespace tarvello::gui_test {
namespace {

const QString productos = fixture("productos.csv");

TEST_F(PriceListWindowTest, ShowsEveryRowPricedWithTheMainWindowsPercentages)
{
    open_list_window(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"), productos);
    EXPECT_EQ(lista->windowTitle(), QStringLiteral("Lista de precios"));
    EXPECT_EQ(in_list<QLineEdit>("lista_comision")->text(), QStringLiteral("30"));
    EXPECT_EQ(in_list<QLineEdit>("lista_iva")->text(), QStringLiteral("21"));
    EXPECT_EQ(in_list<QLineEdit>("lista_descuento")->text(), QStringLiteral("0"));
    EXPECT_EQ(summary(), QStringLiteral(
        "productos.csv: 4 filas con precio, 1 fila sin precio, 1 fila con pérdida"));

    QStringList headers;
    for (int column = 0; column < table()->columnCount(); ++column)
        headers << table()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(headers.join(u'|'),
              QStringLiteral("codigo|producto|coste|comision|descuento|Descuento %|Ganancia|"
                             "Subtotal|Margen de ganancia %|Margen sobre costo %|IVA %|Precio final"));
    ASSERT_EQ(table()->rowCount(), 5);
    EXPECT_EQ(table()->headerData(0, Qt::Vertical).toString(), QStringLiteral("2"));  // file line
    // The list's own decimal comma; the commission of 30 and the VAT of 21 from the fields.
    EXPECT_EQ(cell(0, QStringLiteral("Precio final")), QStringLiteral("172,86"));
    EXPECT_EQ(cell(0, QStringLiteral("Margen de ganancia %")), QStringLiteral("30,0"));
    EXPECT_EQ(cell(2, QStringLiteral("Ganancia")), QStringLiteral("-16,00"));  // 80, 25 %, 40 % off

    // A row at a loss looks like the main window's loss; an unpriced row keeps its cells.
    const QModelIndex loss = table()->index(2, 0);
    EXPECT_EQ(loss.data(Qt::BackgroundRole).value<QColor>(), palette::loss_red);
    EXPECT_EQ(loss.data(Qt::ForegroundRole).value<QColor>(), palette::white);
    EXPECT_TRUE(loss.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(table()->index(0, 0).data(Qt::BackgroundRole).isValid());
    const QModelIndex unpriced = table()->index(3, 0);
    EXPECT_EQ(unpriced.data(Qt::BackgroundRole).value<QColor>(), palette::yellow);
    EXPECT_EQ(unpriced.data().toString(), QStringLiteral("A-4"));
    EXPECT_EQ(cell(3, QStringLiteral("Precio final")), QString());
}

TEST_F(PriceListWindowTest, ChoosingAnErrorSelectsItsRow)
{
    open_list_window(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"), productos);
    ASSERT_EQ(errors()->rowCount(), 1);
    EXPECT_EQ(errors()->index(0, 0).data().toString(),
              QStringLiteral("línea 5: columna \"coste\": está vacía"));

    auto* list = in_list<QListView>("lista_errores");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);  // the keyboard's way to the first entry
    const QModelIndexList selected =
        in_list<QTableView>("lista_tabla")->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front().row(), 3);
}

TEST_F(PriceListWindowTest, RepricesOnKeyReleaseLeavingTheMainWindowAlone)
{
    open_list_window(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"), productos);
    const QByteArray settings = file_bytes(QStringLiteral("data.json"));

    type_in_list("lista_descuento", QStringLiteral("50"));
    // 100 at 30 % commission is 142.86 before the discount; half of it is a loss. The rows'
    // own discounts (40, 10) stay.
    EXPECT_EQ(cell(0, QStringLiteral("Ganancia")), QStringLiteral("-28,57"));
    EXPECT_EQ(cell(2, QStringLiteral("Ganancia")), QStringLiteral("-16,00"));
    EXPECT_EQ(summary(), QStringLiteral(
        "productos.csv: 4 filas con precio, 1 fila sin precio, 3 filas con pérdida"));
    EXPECT_EQ(field("descuento")->text(), QStringLiteral("0"));
    EXPECT_EQ(file_bytes(QStringLiteral("data.json")), settings);

    // The main window's gates: a commission out of range, or one that cannot be read,
    // changes nothing; A-2 has no commission of its own.
    const QString silla = cell(1, QStringLiteral("Ganancia"));
    for (const char* comision : {"120", "-1", "12,,"}) {
        SCOPED_TRACE(comision);
        set_in_list("lista_comision", QString::fromLatin1(comision));
        EXPECT_EQ(cell(1, QStringLiteral("Ganancia")), silla);
    }
    set_in_list("lista_comision", QStringLiteral("50"));
    EXPECT_NE(cell(1, QStringLiteral("Ganancia")), silla);
}

TEST_F(PriceListWindowTest, SavesTheBytesTheCommandLineWrites)
{
    open_list_window(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"), productos);
    const struct {
        const char* name;
        const char* descuento;
    } cases[] = {{"as opened", "0"}, {"repriced", "50"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const QString descuento = QString::fromLatin1(row.descuento);
        type_in_list("lista_descuento", descuento);
        const QString saved = QDir::current().filePath(QStringLiteral("ventana.csv"));
        QFile::remove(saved);
        lista->save_to(saved);
        ASSERT_TRUE(QTest::qWaitFor([this] { return idle(); }, list_wait_ms));
        EXPECT_EQ(file_bytes(saved),
                  command_line_output(productos, {QStringLiteral("--comision=30"),
                                                  QStringLiteral("--iva=21"),
                                                  QStringLiteral("--descuento=") + descuento}));
    }
}

TEST_F(PriceListWindowTest, ReplacesTheOpenedListOnlyWhenTheUserSaysSo)
{
    const QString copy = QDir::current().filePath(QStringLiteral("mi-lista.csv"));
    write_file(copy, file_bytes(productos));
    open_list_window(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"), copy);

    lista->save_to(copy);
    QMessageBox* box = message_box("lista_confirmar");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().contains(QStringLiteral("mi-lista.csv")));
    QTest::keyClick(box, Qt::Key_Escape);  // the default answer is no
    ASSERT_TRUE(QTest::qWaitFor([this] { return idle(); }, list_wait_ms));
    EXPECT_EQ(file_bytes(copy), file_bytes(productos));

    lista->save_to(copy);
    box = message_box("lista_confirmar");
    ASSERT_NE(box, nullptr);
    box->button(QMessageBox::Yes)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return file_bytes(copy) != file_bytes(productos); },
                                list_wait_ms));
    EXPECT_TRUE(file_bytes(copy).contains("Precio final"));
}

TEST_F(PriceListWindowTest, AFileItCannotPriceGetsOneMessageAndNothingElseChanges)
{
    open_list_window(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"), productos);
    const QString shown = summary();
    write_file(QStringLiteral("foto.csv"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    write_file(QStringLiteral("sin-coste.csv"), "nombre;pvp\r\nMesa;10\r\n");
    const struct {
        const char* name;
        const char* file;
        const char* message;
    } cases[] = {
        {"missing", "no-existe.csv", "no-existe.csv: no existe"},
        {"a folder", ".", ": es una carpeta, no un fichero"},
        {"not text", "foto.csv", "foto.csv: no es un fichero de texto (CSV)"},
        {"no cost column", "sin-coste.csv", "sin-coste.csv: "},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        open_and_wait(QDir::current().filePath(QString::fromLatin1(row.file)));
        EXPECT_TRUE(message().contains(QString::fromUtf8(row.message))) << message().toStdString();
        EXPECT_EQ(summary(), shown);
        EXPECT_EQ(table()->rowCount(), 5);
        EXPECT_TRUE(in_list<QPushButton>("lista_guardar")->isEnabled());
    }
}

TEST_F(PriceListWindowTest, AFileTheUserMayNotReadGetsOneMessage)
{
    open_list_window(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"), productos);
    const QString shown = summary();
    const QString closed = QDir::current().filePath(QStringLiteral("cerrada.csv"));
    write_file(closed, file_bytes(productos));
    ASSERT_TRUE(QFile::setPermissions(closed, {}));
    if (QFile probe(closed); probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "this process reads every file; the test runs again without that power";

    open_and_wait(closed);
    EXPECT_EQ(message(), QStringLiteral("cerrada.csv: no hay permiso para leerlo"));
    EXPECT_EQ(summary(), shown);
    EXPECT_EQ(table()->rowCount(), 5);
}

// A folder where this user may not add files, holding the files to replace (a shared folder
// the user was given files in): the command rewrites its output in place there, and the
// window's "Guardar como…" saves the same bytes the same way.
TEST_F(PriceListWindowTest, SavesIntoAFolderThatRefusesNewFilesAsTheCommandDoes)
{
    open_list_window(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"), productos);
    QDir shared(QDir::current().filePath(QStringLiteral("compartida")));
    ASSERT_TRUE(shared.mkpath(QStringLiteral(".")));
    const QString by_window = shared.filePath(QStringLiteral("ventana.csv"));
    const QString by_command = shared.filePath(QStringLiteral("orden.csv"));
    write_file(by_window, "old\r\n");
    write_file(by_command, "old\r\n");
    ASSERT_TRUE(QFile::setPermissions(shared.path(), QFile::ReadOwner | QFile::ExeOwner));
    if (QFile probe(shared.filePath(QStringLiteral("nueva"))); probe.open(QIODevice::WriteOnly)) {
        QFile::setPermissions(shared.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "this process adds files to any folder; the test runs again without that power";
    }

    const QByteArray command = command_line_output(
        productos, {QStringLiteral("--comision=30"), QStringLiteral("--iva=21"), QStringLiteral("--descuento=0")},
        by_command);
    lista->save_to(by_window);
    QMessageBox* box = message_box("lista_confirmar");
    ASSERT_NE(box, nullptr);
    box->button(QMessageBox::Yes)->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return idle(); }, list_wait_ms));
    EXPECT_EQ(message(), QStringLiteral("Guardada en ventana.csv"));
    EXPECT_TRUE(command.contains("Precio final"));
    EXPECT_EQ(file_bytes(by_window), command);
    QFile::setPermissions(shared.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(PriceListWindowTest, AsksWhichDecimalMarkWhenTheListReadsBothWays)
{
    write_file(QStringLiteral("miles.csv"), "producto;coste\r\nMesa;1.000\r\nSilla;2.500\r\n");
    open_list_window(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"),
                     QDir::current().filePath(QStringLiteral("miles.csv")));
    QMessageBox* box = message_box("lista_decimales");
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Return);  // no answer is the default: the user must look
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->text().contains(
        QStringLiteral("«1.000»: con coma decimal 1000,00, con punto decimal 1,00")))
        << box->text().toStdString();
    box->findChild<QPushButton*>(QStringLiteral("lista_coma"))->click();
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return idle() && table()->rowCount() == 2; }, list_wait_ms));
    EXPECT_EQ(cell(0, QStringLiteral("Subtotal")), QStringLiteral("1428,57"));  // 1000 at 30 %
}

// A field that cannot be used is marked with its reason, the table says whose prices it
// keeps, and "Guardar como…" refuses until the field is mended.
TEST_F(PriceListWindowTest, AFieldThatCannotBeUsedIsMarkedAndStopsTheSave)
{
    open_list_window(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"), productos);
    const QString saved = QDir::current().filePath(QStringLiteral("guardada.csv"));
    const struct {
        const char* name;
        const char* field;
        const char* text;
        const char* reason;
        const char* note;
    } cases[] = {
        {"commission out of range", "lista_comision", "150", "fuera de 0 a 99",
         "Precios con la comisión anterior (30), no con lo que dicen los campos."},
        {"VAT unreadable", "lista_iva", "21,5,", "no es un número",
         "Precios con el IVA anterior (21), no con lo que dicen los campos."},
        {"negative discount", "lista_descuento", "-1", "no puede ser negativo",
         "Precios con el descuento anterior (0), no con lo que dicen los campos."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        auto* field = in_list<QLineEdit>(row.field);
        const QString before = field->text();
        const QString price = cell(0, QStringLiteral("Precio final"));
        set_in_list(row.field, QString::fromLatin1(row.text));
        auto* mark = in_list<QLabel>((std::string(row.field) + "_aviso").c_str());
        EXPECT_TRUE(mark->isVisible());
        EXPECT_EQ(mark->text(), QString::fromUtf8(row.reason));
        EXPECT_EQ(field->accessibleDescription(), QString::fromUtf8(row.reason));
        EXPECT_EQ(cell(0, QStringLiteral("Precio final")), price);
        auto* note = in_list<QLabel>("lista_precios_anteriores");
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(note->text(), QString::fromUtf8(row.note));

        lista->save_to(saved);
        ASSERT_TRUE(QTest::qWaitFor([this] { return idle(); }, list_wait_ms));
        EXPECT_EQ(message(), QStringLiteral("No se guarda: %1: %2.")
                                 .arg(field->accessibleName(), QString::fromUtf8(row.reason)));
        EXPECT_FALSE(QFile::exists(saved));

        set_in_list(row.field, before);
        EXPECT_FALSE(mark->isVisible());
        EXPECT_FALSE(note->isVisible());
        EXPECT_EQ(field->accessibleDescription(), QString());
    }
    lista->save_to(saved);
    ASSERT_TRUE(QTest::qWaitFor([this] { return idle(); }, list_wait_ms));
    EXPECT_EQ(message(), QStringLiteral("Guardada en guardada.csv"));
}

// The fields read a decimal comma as the lists themselves write it, and a point alike;
// neither groups digits.
TEST_F(PriceListWindowTest, TheFieldsTakeADecimalComma)
{
    open_list_window(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"), productos);
    const struct {
        const char* name;
        const char* iva;
        const char* shown;  // the VAT column of a row without its own
    } cases[] = {
        {"comma", "10,5", "10,50"},
        {"point", "21.5", "21,50"},
        {"comma rounded", "4,125", "4,12"},  // 4.125 is a true tie: to the even digit
        {"grouped", "1.000,5", "4,12"},      // unreadable: the table keeps the last value
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        set_in_list("lista_iva", QString::fromLatin1(row.iva));
        EXPECT_EQ(cell(1, QStringLiteral("IVA %")), QString::fromLatin1(row.shown));
    }
}

// On a first run there is no data.json and the main window's fields are empty, so a list
// without a VAT column cannot be priced; it opens once the list window's VAT is typed, and
// the file dialog starts in its folder.
TEST_F(PriceListWindowTest, AListWaitingForADefaultOpensOnceTheFieldGivesIt)
{
    open_list_window(QString(), QString(), QString(), productos);
    EXPECT_TRUE(message().contains(QStringLiteral("falta el IVA"))) << message().toStdString();
    EXPECT_EQ(summary(), QStringLiteral("Ninguna lista abierta."));

    type_in_list("lista_iva", QStringLiteral("2"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return idle() && table()->rowCount() == 5; }, list_wait_ms));
    EXPECT_FALSE(in_list<QLabel>("lista_mensaje")->isVisible());
    EXPECT_EQ(cell(2, QStringLiteral("IVA %")), QStringLiteral("2,00"));  // its own commission and discount
    type_in_list("lista_iva", QStringLiteral("21"));  // a second key reprices, no reopening
    EXPECT_EQ(cell(2, QStringLiteral("IVA %")), QStringLiteral("21,00"));

    lista->choose_file();
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        dialog = lista->findChild<QFileDialog*>(QStringLiteral("lista_dialogo"));
        return dialog != nullptr && dialog->isVisible();
    }, list_wait_ms));
    EXPECT_EQ(dialog->directory().absolutePath(), QFileInfo(productos).absolutePath());
    dialog->reject();
}

TEST_F(PriceListWindowTest, AListAskedForWhileAFieldCannotBeReadOpensOnceItCan)
{
    open_list_window(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"), productos);
    const QString otra = QDir::current().filePath(QStringLiteral("otra.csv"));
    write_file(otra, file_bytes(productos));
    set_in_list("lista_iva", QStringLiteral("2,,"));
    lista->open_file(otra);
    EXPECT_EQ(message(), QStringLiteral("Para abrir otra.csv, corrija IVA (impuesto) %: no es un número."));
    EXPECT_TRUE(summary().startsWith(QStringLiteral("productos.csv: ")));

    type_in_list("lista_iva", QStringLiteral("21"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return idle() && summary().startsWith(QStringLiteral("otra.csv: ")); }, list_wait_ms))
        << summary().toStdString();
}

TEST_F(PriceListWindowTest, TheErrorListTakesNoRoomWhileEveryRowHasAPrice)
{
    write_file(QStringLiteral("completa.csv"), "producto;coste\r\nMesa;10\r\n");
    open_list_window(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"),
                     QDir::current().filePath(QStringLiteral("completa.csv")));
    EXPECT_FALSE(in_list<QListView>("lista_errores")->isVisible());
    EXPECT_FALSE(in_list<QLabel>("lista_errores_titulo")->isVisible());
    open_and_wait(productos);
    EXPECT_TRUE(in_list<QListView>("lista_errores")->isVisible());
    EXPECT_TRUE(in_list<QLabel>("lista_errores_titulo")->isVisible());
}

// Column widths come from rows spread through the whole list, not only its first ones; a
// list wider than the screen shows its results right after its first column.
TEST_F(PriceListWindowTest, ColumnsFitTheWholeListAndAWideOneShowsItsResultsFirst)
{
    QByteArray narrow = "codigo;producto;coste\n";
    for (int i = 0; i < 20'000; ++i)
        narrow += "P-" + QByteArray::number(i) + ";" + (i == 19'999 ? QByteArray(25, 'M') : "Mesa") + ";10\n";
    write_file(QStringLiteral("estrecha.csv"), narrow);
    QByteArray wide = "codigo";
    for (int i = 0; i < 30; ++i)
        wide += ";una columna de nombre largo " + QByteArray::number(i);
    wide += ";coste\nA-1" + QByteArray(";x").repeated(30) + ";10\n";
    write_file(QStringLiteral("ancha.csv"), wide);

    open_list_window(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"),
                     QDir::current().filePath(QStringLiteral("ancha.csv")));
    auto* view = in_list<QTableView>("lista_tabla");
    QHeaderView* header = view->horizontalHeader();
    const int first_result = 32;  // codigo, 30 columns, coste
    ASSERT_EQ(table()->headerData(first_result, Qt::Horizontal).toString(), QStringLiteral("Descuento %"));
    EXPECT_EQ(header->visualIndex(first_result), 1);
    EXPECT_EQ(header->visualIndex(first_result + 6), 7);  // "Precio final"
    EXPECT_EQ(header->visualIndex(1), 8);

    open_and_wait(QDir::current().filePath(QStringLiteral("estrecha.csv")));
    for (int column = 0; column < header->count(); ++column)
        EXPECT_EQ(header->visualIndex(column), column);
    EXPECT_GE(view->columnWidth(1), QFontMetrics(view->font()).horizontalAdvance(QString(25, u'M')));
}

// A list of products with a cost each and nothing else, long enough to take a while.
void write_long_list(const QString& path, int rows)
{
    QByteArray list = "codigo;coste\n";
    for (int i = 0; i < rows; ++i)
        list += "P-" + QByteArray::number(i) + ';' + QByteArray::number(i % 1000 + 1) + ",5\n";
    write_file(path, list);
}

TEST_F(PriceListWindowTest, TypingWhileAListIsReadPricesItOnceRead)
{
    write_long_list(QStringLiteral("larga.csv"), 200'000);
    open_list_window(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"), productos);
    lista->open_file(QDir::current().filePath(QStringLiteral("larga.csv")));
    auto* descuento = in_list<QLineEdit>("lista_descuento");
    descuento->setText(QStringLiteral("15"));
    QTest::keyClick(descuento, Qt::Key_End);
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return idle() && summary().contains(QStringLiteral("con pérdida")); }, list_wait_ms));
    EXPECT_EQ(table()->rowCount(), 200'000);
    EXPECT_EQ(cell(199'999, QStringLiteral("Descuento %")), QStringLiteral("15,00"));
}

// Cancelling a list while it is read drops its rows; the list shown before it, if any, is
// back as it was.
TEST_F(PriceListWindowTest, CancellingALongReadKeepsTheListThatWasOpen)
{
    write_long_list(QStringLiteral("larga.csv"), 400'000);
    const struct {
        const char* name;
        const char* before;  // the list open first, if any
        int rows;
        const char* summary;
        bool saves;
    } cases[] = {
        {"first list", nullptr, 0, "Ninguna lista abierta.", false},
        {"second list", "productos.csv", 5,
         "productos.csv: 4 filas con precio, 1 fila sin precio, 1 fila con pérdida", true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        lista = open_price_list_window(window.get(), {QStringLiteral("30"), QStringLiteral("21"),
                                                      QStringLiteral("0")});
        if (row.before)
            open_and_wait(fixture(row.before));

        lista->open_file(QDir::current().filePath(QStringLiteral("larga.csv")));
        // The first rows.
        ASSERT_TRUE(QTest::qWaitFor([this] { return table()->rowCount() > 5; }, list_wait_ms));
        EXPECT_EQ(summary(), QStringLiteral("larga.csv: leyendo…"));
        in_list<QPushButton>("lista_cancelar")->click();
        EXPECT_EQ(table()->rowCount(), row.rows);
        EXPECT_EQ(message(), QStringLiteral("Lectura cancelada."));
        QTest::qWait(300);  // blocks already on their way are dropped
        EXPECT_EQ(table()->rowCount(), row.rows);
        EXPECT_EQ(summary(), QString::fromUtf8(row.summary));
        EXPECT_EQ(in_list<QPushButton>("lista_guardar")->isEnabled(), row.saves);
        lista->close();
    }
}

TEST_F(PriceListWindowTest, CancellingARepriceOrASaveKeepsWhatWasThere)
{
    // Long enough that a job reports progress (every 262,144 rows) well before it ends.
    write_long_list(QStringLiteral("larga.csv"), 400'000);
    open_list_window(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"),
                     QDir::current().filePath(QStringLiteral("larga.csv")));
    const QString price = cell(399'999, QStringLiteral("Precio final"));
    auto* progreso = in_list<QProgressBar>("lista_progreso");
    const auto cancel_under_way = [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return progreso->value() > 0; }, list_wait_ms));
        in_list<QPushButton>("lista_cancelar")->click();
    };

    auto* comision = in_list<QLineEdit>("lista_comision");
    comision->setText(QStringLiteral("50"));
    QTest::keyClick(comision, Qt::Key_End);  // the release starts pricing the list again
    cancel_under_way();
    EXPECT_EQ(message(),
              QStringLiteral("Cálculo cancelado: la lista sigue con los porcentajes anteriores."));
    EXPECT_TRUE(in_list<QPushButton>("lista_guardar")->isEnabled());
    QTest::qWait(500);  // about what the rest of the pricing takes: its prices never come
    EXPECT_EQ(cell(399'999, QStringLiteral("Precio final")), price);

    lista->save_to(QDir::current().filePath(QStringLiteral("guardada.csv")));
    cancel_under_way();
    EXPECT_EQ(message(), QStringLiteral("Guardado cancelado: no se escribió nada."));

    // One job runs at a time: once another save is done, the cancelled jobs have ended.
    lista->save_to(QDir::current().filePath(QStringLiteral("otra.csv")));
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return message() == QStringLiteral("Guardada en otra.csv"); }, list_wait_ms));
    EXPECT_EQ(cell(399'999, QStringLiteral("Precio final")), price);
    EXPECT_EQ(QDir::current().entryList({QStringLiteral("guardada*")}, QDir::Files), QStringList{});
}

} // namespace
} // namespace tarvello::gui_test
