#include "main_window.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    tarvello::MainWindow ventana;
    ventana.show();
    return QApplication::exec();
}
