#pragma once

// The program's window icon, compiled in from data/tarvello-64.png.

#include <QIcon>

namespace tarvello {

// Reads the icon as PNG, named, without offering it to every image-format plugin first
// (which would load the gif, ico, jpeg and svg plugins at start-up). An icon that cannot
// be read is reported in one line on standard error and the window goes without one.
QIcon window_icon();

} // namespace tarvello
