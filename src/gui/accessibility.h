#pragma once

// What screen readers are told about the program's widgets beyond Qt's defaults.
//
// A reader learns a widget's role from its accessibility interface, which Qt picks by the
// widget's class: a plain QWidget top-level reads as a filler, which readers do not treat
// as a window. expose_with_role() gives every widget of one of our classes the role a
// reader expects, keeping the rest of Qt's widget interface (name, state, children).

#include <QAccessible>

class QLineEdit;
struct QMetaObject;

namespace tarvello {

// Widgets whose most derived class is `type` tell readers they have `role`; subclasses of
// it keep their own. Call it before the first such widget is made; calling it again for
// the same class changes nothing.
// expose_with_role(MainWindow::staticMetaObject, QAccessible::Window): the main window
// reads as a window ("frame" on AT-SPI).
void expose_with_role(const QMetaObject& type, QAccessible::Role role);

// Qt 6.4 tells readers the caret moved in a field that has never held text just before it
// tells them the field has the focus, and a reader then takes the focus as announced and
// says nothing on the first Tab into it. Clearing the field once when it is made settles
// its caret, so the first visit speaks the field's name like every later one.
void settle_caret(QLineEdit* field);

} // namespace tarvello
