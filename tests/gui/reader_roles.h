#pragma once

// What a screen reader takes a window and the widgets in it for.

#include <QAccessible>
#include <QWidget>

#include <gtest/gtest.h>

namespace tarvello {

// The window reads as a window, and nothing inside it does: a reader drops the focus of a
// widget inside a second window-like container ("frame" on AT-SPI, QFrame's Border role).
// A window of its own among its children, such as a combo box's list of choices, which
// pops up over the window, is not inside it.
inline void expect_one_window_with_no_frames_inside(QWidget* window)
{
    const QAccessibleInterface* readers_see = QAccessible::queryAccessibleInterface(window);
    ASSERT_NE(readers_see, nullptr);
    EXPECT_EQ(readers_see->role(), QAccessible::Window);
    for (QWidget* inner : window->findChildren<QWidget*>()) {
        if (inner->window() != window)
            continue;
        SCOPED_TRACE(qPrintable(inner->objectName()));
        readers_see = QAccessible::queryAccessibleInterface(inner);
        ASSERT_NE(readers_see, nullptr);
        EXPECT_NE(readers_see->role(), QAccessible::Border);
        EXPECT_NE(readers_see->role(), QAccessible::Window);
    }
}

} // namespace tarvello
