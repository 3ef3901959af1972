#pragma once

// What the program does with its command line and environment before any window exists.
// The command line is `tarvello [-h|--help] [-v|--version]`: help and version print to
// standard output and need no display, anything else is a usage error. `tarvello --lista
// FICHERO [OPTION]...` prices a list instead of opening the window (app/list_options.h). Qt's own options
// (-style, -reverse, -platform...) are not accepted; Qt reads the same settings from its
// environment variables (QT_STYLE_OVERRIDE, QT_QPA_PLATFORM...). The one exception is
// `-session ID`, which an X11 session manager adds when it restarts the program, and which
// is left for QApplication.

#include "app/list_options.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarvello {

enum class CommandAction { run, help, version, price_list, usage_error };

struct Command {
    CommandAction action;
    std::string problem;  // for usage_error: what was wrong, one line without a newline
    ListOptions list = {};  // for price_list
    // For run: `--ventana-lista [FICHERO]` opens the price-list window too, with the file
    // or, without one, with a file dialog.
    std::optional<std::string> list_window = {};
    // For run: `--ventana-precio` opens the sale-price window too.
    bool sale_price_window = false;
};

// Reads the arguments after the program's name. Help wins over version; any unknown
// option or extra argument makes a usage error naming the first one, in Spanish. With --lista
// anywhere, the arguments are the list's options and nothing else.
// parse_command_line({"--version"}) == Command{CommandAction::version, ""}
Command parse_command_line(std::span<const std::string_view> arguments);

// The environment variables that decide whether Qt finds somewhere to draw; empty when
// unset.
struct DisplayEnvironment {
    std::string_view qt_qpa_platform;
    std::string_view display;
    std::string_view wayland_display;
};

// Why no window can be opened, or nothing when one can. QT_QPA_PLATFORM lists platforms
// to try in order, separated by ';', each maybe followed by ':options'; when it is unset
// Qt picks xcb or, in a Wayland session, wayland. xcb needs DISPLAY and a wayland platform
// WAYLAND_DISPLAY; every other platform (offscreen, vnc, linuxfb, eglfs...) draws without
// a display server.
// missing_display({"", "", ""}) == "no hay pantalla: ni DISPLAY ni WAYLAND_DISPLAY tienen valor"
std::optional<std::string> missing_display(const DisplayEnvironment& environment);

// What start-up does once the command line is answered.
struct StartUp {
    // The program ends with this status, without a window.
    std::optional<int> exit_status = {};
    // Otherwise the windows open, and with `--ventana-lista [FICHERO]` the price-list
    // window too (an empty string asks for the file with a dialog).
    std::optional<std::string> list_window = {};
    // And with `--ventana-precio` the sale-price window.
    bool sale_price_window = false;
};

// Answers the command line and checks for a display: prints help, the version or one line
// on standard error and ends with the exit status (0, 0, 2 for a usage error, 1 without a
// display), or prices a list and ends with its status (run_price_list), or leaves it to
// the windows.
StartUp answer_command_line(int argc, const char* const* argv);


// Qt ends the process with abort() when no platform plugin can open the display it was
// given (DISPLAY names a server that does not answer, say). From this call until
// end_start_up_guard() such a failure is one line on standard error and exit status 1,
// and Qt's warnings are held back, then passed on once the application is built.
void begin_start_up_guard();
void end_start_up_guard();

}  // namespace tarvello
