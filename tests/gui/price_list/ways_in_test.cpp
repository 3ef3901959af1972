// The ways from the main window into the price-list window: Ctrl+O with its file dialog,
// and a file dropped on the window. The header keeps exactly its three widgets.

#include "gui/price_list/window_fixture.h"
#include "support/qt_printers.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <qpa/qwindowsysteminterface.h>

namespace tarvello::gui_test {
namespace {

const QString productos = fixture("productos.csv");

class PriceListWaysInTest : public PriceListWindowTest {
protected:
    void SetUp() override
    {
        PriceListWindowTest::SetUp();
        set_main_percentages(QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"));
    }

    PriceListWindow* list_window()
    {
        lista = window->findChild<PriceListWindow*>(QStringLiteral("lista_precios"));
        return lista;
    }

    // Ctrl+O in the active main window; the file dialog it shows, or null.
    QFileDialog* press_control_o()
    {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
        QFileDialog* dialog = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            dialog = list_window() ? lista->findChild<QFileDialog*>(QStringLiteral("lista_dialogo"))
                                   : nullptr;
            return dialog != nullptr && dialog->isVisible();
        }, list_wait_ms);
        return shown ? dialog : nullptr;
    }
};

TEST_F(PriceListWaysInTest, ControlOAsksForAListWithAFileDialog)
{
    QFileDialog* dialog = press_control_o();
    ASSERT_NE(dialog, nullptr) << "Ctrl+O showed no file dialog";
    const QString filter = dialog->nameFilters().join(u'|');
    dialog->selectFile(productos);
    static_cast<QDialog*>(dialog)->accept();
    EXPECT_TRUE(filter.startsWith(QStringLiteral("Listas de precios (*.csv *.CSV *.txt *.xlsx *.XLSX *.ods *.ODS)|")))
        << filter.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([this] { return idle(); }, list_wait_ms));
    EXPECT_TRUE(summary().startsWith(QStringLiteral("productos.csv: 4 filas con precio")));
    EXPECT_TRUE(window->accessibleDescription().startsWith(QStringLiteral("Control+O abre una lista de precios")));
    EXPECT_EQ(find<QWidget>("header")->findChildren<QWidget*>().size(), 3);
}

// With a screen reader, Return can reach the file name field itself while the list of its
// completions is still up; the dialog then ends with that list open. The list window must
// still take the keyboard once the window manager activates it.
TEST_F(PriceListWaysInTest, TheListWindowHasTheKeyboardAfterTheDialogEndsAmidCompletions)
{
    QFileDialog* dialog = press_control_o();
    ASSERT_NE(dialog, nullptr) << "Ctrl+O showed no file dialog";
    auto* file_name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(file_name, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return file_name->hasFocus(); }, list_wait_ms));
    QTest::keyClicks(file_name, productos);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; },
                                list_wait_ms))
        << "no completions appeared";

    QTest::keyClick(file_name, Qt::Key_Return);  // to the field itself, past the completions
    // The window manager activates the window behind as soon as the dialog has gone, before
    // the dialog is deleted.
    QWindowSystemInterface::flushWindowSystemEvents();
    QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
        lista->windowHandle(), Qt::ActiveWindowFocusReason);
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return idle() && table()->rowCount() == 5; }, list_wait_ms));
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return lista->isAncestorOf(QApplication::focusWidget()); }, list_wait_ms))
        << "the keyboard goes to " << QApplication::focusWidget();
}

TEST_F(PriceListWaysInTest, ADroppedFileOpensInTheListWindow)
{
    const struct {
        const char* name;
        QList<QUrl> urls;
        bool opens;
    } cases[] = {
        {"not a file", {QUrl(QStringLiteral("https://example.org/lista.csv"))}, false},
        {"two files", {QUrl::fromLocalFile(productos), QUrl::fromLocalFile(productos)}, false},
        {"one file", {QUrl::fromLocalFile(productos)}, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        QMimeData data;
        data.setUrls(row.urls);
        QDragEnterEvent enter({10, 10}, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        EXPECT_EQ(enter.isAccepted(), row.opens);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &drop);
        EXPECT_EQ(list_window() != nullptr, row.opens);
    }
    ASSERT_TRUE(QTest::qWaitFor([this] { return idle(); }, list_wait_ms));
    EXPECT_EQ(table()->rowCount(), 5);
}

} // namespace
} // namespace tarvello::gui_test
