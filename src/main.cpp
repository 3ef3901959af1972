#include "main_window.h"
#include "window_icon.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The icon compiled in from data/tarvello-64.png, and the desktop entry's name, so the
    // desktop matches the window to its menu entry and its icon.
    QApplication::setWindowIcon(tarvello::window_icon());
    QGuiApplication::setDesktopFileName(QStringLiteral("tarvello"));
    tarvello::MainWindow ventana;
    ventana.show();
    return QApplication::exec();
}
