#pragma once

// Keeps a top-level window inside its screen's available area.
//
// The window's minimum is its own minimum or what its layout needs, whichever is larger,
// but never more than the screen holds (780 x 500 on a screen 640 logical pixels wide
// becomes 640 wide). The window grows when its content needs more room, up to the screen,
// and moves back onto the screen if growing pushed it off; when the content needs less
// again, it returns to its own size, or to the size the user gave it by resizing it.
// Content wider than the screen is squeezed: the window never follows it off-screen.
// Maximized or full screen, the window keeps the size the desktop gave it, and its minimum
// never rises above that size.

#include <QSize>

class QWidget;

namespace tarvello {

// Call once in the window's constructor, after its layout is set, in place of setting
// its minimum size.
void fit_to_screen(QWidget* window, QSize own_minimum);

} // namespace tarvello
