#pragma once

// A price-list window opened from a main window, as a user opens it: the main window's
// percentages typed first, then the list opened, then the window's widgets found by name.
// The tests wait for the loader's thread with QTest::qWaitFor and list_wait_ms; the built
// program prices the same list on the command line for comparison.

#include "gui/main_window_fixture.h"
#include "gui/price_list/window.h"
#include "support/program_run.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>

namespace tarvello::gui_test {

inline QString fixture(const char* name)
{
    return QStringLiteral(TARVELLO_GUI_FIXTURES "/") + QLatin1StringView(name);
}

inline QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

inline void write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// How long QTest::qWaitFor waits here for the list window: its loader's thread reads, prices
// or saves 400,000 rows in that time in a sanitizer build too, where qWaitFor's own 5 s is short.
constexpr int list_wait_ms = 20'000;

// A list of products with a cost each and nothing else, long enough to take a while.
inline void write_long_list(const QString& path, int rows)
{
    QByteArray list = "codigo;coste\n";
    for (int i = 0; i < rows; ++i)
        list += "P-" + QByteArray::number(i) + ';' + QByteArray::number(i % 1000 + 1) + ",5\n";
    write_file(path, list);
}

class PriceListWindowTest : public MainWindowTest {
protected:
    // The main window's percentages, then a list window opened from it with path, read whole.
    void open_list_window(const QString& comision, const QString& iva, const QString& descuento,
                          const QString& path)
    {
        set_main_percentages(comision, iva, descuento);
        window->open_price_list(path);
        lista = window->findChild<PriceListWindow*>(QStringLiteral("lista_precios"));
        ASSERT_NE(lista, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([this] { return idle(); }, list_wait_ms));
    }

    void set_main_percentages(const QString& comision, const QString& iva, const QString& descuento)
    {
        set_and_release("comision", comision);
        set_and_release("iva", iva);
        set_and_release("descuento", descuento);
    }

    template <typename Widget = QWidget>
    Widget* in_list(const char* name)
    {
        auto* widget = lista->findChild<Widget*>(QLatin1StringView(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    QAbstractItemModel* table() { return in_list<QTableView>("lista_tabla")->model(); }
    QAbstractItemModel* errors() { return in_list<QListView>("lista_errores")->model(); }
    QString summary() { return in_list<QLabel>("lista_resumen")->text(); }
    QString message() { return in_list<QLabel>("lista_mensaje")->text(); }
    bool idle() { return !in_list<QPushButton>("lista_cancelar")->isEnabled(); }

    QString cell(int row, const QString& header)
    {
        for (int column = 0; column < table()->columnCount(); ++column) {
            if (table()->headerData(column, Qt::Horizontal).toString() == header)
                return table()->index(row, column).data().toString();
        }
        ADD_FAILURE() << "no column " << header.toStdString();
        return {};
    }

    // Opens path and waits for the whole list, or for its message.
    void open_and_wait(const QString& path)
    {
        lista->open_file(path);
        ASSERT_TRUE(QTest::qWaitFor([this] { return idle(); }, list_wait_ms));
    }

    // Replaces a field's text with real key presses and releases, then waits for the repricing.
    void type_in_list(const char* name, const QString& keys)
    {
        auto* field = in_list<QLineEdit>(name);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, keys);
        ASSERT_TRUE(QTest::qWaitFor([this] { return idle(); }, list_wait_ms));
    }

    // Puts the whole text in at once, then releases a key that does not edit it, so no
    // half-typed text is priced on the way; then waits for the repricing.
    void set_in_list(const char* name, const QString& text)
    {
        auto* field = in_list<QLineEdit>(name);
        field->setText(text);
        QTest::keyClick(field, Qt::Key_End);
        ASSERT_TRUE(QTest::qWaitFor([this] { return idle(); }, list_wait_ms));
    }

    // The message box with this name once it is shown.
    QMessageBox* message_box(const char* name)
    {
        QMessageBox* box = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            box = lista->findChild<QMessageBox*>(QLatin1StringView(name));
            return box != nullptr && box->isVisible();
        }, list_wait_ms);
        EXPECT_TRUE(shown) << name;
        return shown ? box : nullptr;
    }

    // What `tarvello --lista` writes for the list with these percentages, into out.
    QByteArray command_line_output(const QString& list, const QStringList& percentages,
                                   const QString& out = QDir::current().filePath(QStringLiteral("cli-output.csv")))
    {
        const test::ProgramOutcome outcome = test::run_program(
            {.arguments = QStringList{QStringLiteral("--lista"), list, QStringLiteral("-o"), out}
                          + percentages,
             .working_directory = QDir::currentPath()});
        EXPECT_NE(outcome.exit_code, -1) << "the program did not end by itself";
        return file_bytes(out);
    }

    PriceListWindow* lista = nullptr;
};

} // namespace tarvello::gui_test
