#pragma once

// Copying with the keyboard, as a user copies a result: Ctrl+A, then Ctrl+C.

#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace tarvello {

// Selects all of the focused widget's text and copies it; returns what the clipboard then
// holds, nothing if the copy did not happen.
inline QString copy_with_keyboard(QWidget* focused)
{
    QApplication::clipboard()->clear();
    QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(focused, Qt::Key_C, Qt::ControlModifier);
    return QApplication::clipboard()->text();
}

} // namespace tarvello
