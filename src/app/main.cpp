#include "app/command_line.h"
#include "gui/main_window.h"
#include "gui/qt_translations.h"
#include "gui/window_icon.h"

#include <QApplication>

int main(int argc, char** argv)
{
    const tarvello::StartUp start_up = tarvello::answer_command_line(argc, argv);
    if (start_up.exit_status)
        return *start_up.exit_status;
    tarvello::begin_start_up_guard();
    QApplication app(argc, argv);
    tarvello::end_start_up_guard();
    tarvello::install_qt_spanish(app);
    // The icon compiled in from data/tarvello-64.png, and the desktop entry's name, so the
    // desktop matches the window to its menu entry and its icon.
    QApplication::setWindowIcon(tarvello::window_icon());
    QGuiApplication::setDesktopFileName(QStringLiteral("example.tarvello.tarvello"));
    tarvello::MainWindow ventana;
    ventana.show();
    if (start_up.list_window)
        ventana.open_price_list(QString::fromLocal8Bit(start_up.list_window->c_str()));
    if (start_up.sale_price_window)
        ventana.open_sale_price();
    return QApplication::exec();
}
