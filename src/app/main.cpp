#include "app/command_line.h"
#include "gui/main_window.h"
#include "gui/window_icon.h"

#include <QApplication>

int main(int argc, char** argv)
{
    if (const auto exit_status = tarvello::answer_command_line(argc, argv))
        return *exit_status;
    tarvello::begin_start_up_guard();
    QApplication app(argc, argv);
    tarvello::end_start_up_guard();
    // The icon compiled in from data/tarvello-64.png, and the desktop entry's name, so the
    // desktop matches the window to its menu entry and its icon.
    QApplication::setWindowIcon(tarvello::window_icon());
    QGuiApplication::setDesktopFileName(QStringLiteral("example.tarvello.tarvello"));
    tarvello::MainWindow ventana;
    ventana.show();
    if (const auto list = tarvello::price_list_window_request(argc, argv))
        ventana.open_price_list(QString::fromLocal8Bit(list->c_str()));
    if (tarvello::sale_price_window_request(argc, argv))
        ventana.open_sale_price();
    return QApplication::exec();
}
