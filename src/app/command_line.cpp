/*
 * Decides what one start of the program does, and keeps Qt's messages in hand while its
 * application is built. answer_command_line parses the arguments, carries out at once whatever
 * needs no window, and otherwise checks the environment for a display; it gives back either an
 * exit status or the windows to open. The start-up guard is separate: between begin_start_up_guard
 * and end_start_up_guard a message handler stores Qt's messages in file-level state, and a fatal
 * one ends the process with a one-line reason.
 */
#include "app/command_line.h"

#include "app/list_command.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

namespace tarvello {

namespace {

// Printed exactly as it stands. Nothing ties it to the parsers, so an option added or changed
// there has to be changed here by hand.
constexpr std::string_view help_text =
    "Uso: tarvello [OPCIÓN]\n"
    "  o:  tarvello --lista FICHERO [-o FICHERO] [OPCIÓN DE LISTA]...\n"
    "Abre una ventana que calcula precios de venta a partir de un coste unitario,\n"
    "una comisión, el IVA y un descuento, y ventanas que calculan la inflación;\n"
    "o pone precio a cada fila de una lista de productos (CSV, .xlsx u .ods)\n"
    "sin abrir ventanas.\n"
    "\n"
    "  -h, --help     muestra esta ayuda y termina\n"
    "  -v, --version  muestra la versión y termina\n"
    "  --ventana-lista [FICHERO]\n"
    "                 abre también la ventana de la lista de precios, con FICHERO\n"
    "                 o con un diálogo para elegirlo\n"
    "  --ventana-precio\n"
    "                 abre también la ventana del precio de venta\n"
    "\n"
    "Poner precio a una lista:\n"
    "  --lista FICHERO          la lista; '-' la lee de la entrada estándar\n"
    "  -o, --salida FICHERO     escribe la lista con precios en FICHERO, sustituido\n"
    "                           entero al terminar (nunca la propia lista); un nombre\n"
    "                           acabado en .xlsx u .ods escribe ese libro, otro CSV;\n"
    "                           si no, CSV en la salida estándar\n"
    "  --comision N, --iva N, --descuento N\n"
    "                           porcentajes para las filas que no traen el suyo,\n"
    "                           con coma o punto decimal (21,5 o 21.5); si no,\n"
    "                           los de data.json, como los lee la ventana\n"
    "  --columna-coste NOMBRE   la columna que tiene el coste unitario\n"
    "  --columna-comision NOMBRE|ninguna, --columna-iva NOMBRE|ninguna,\n"
    "  --columna-descuento NOMBRE|ninguna\n"
    "                           la columna de ese porcentaje; con ninguna, se deja\n"
    "                           de lado y el porcentaje por defecto vale en todas\n"
    "                           las filas\n"
    "  --fila-cabecera N        la cabecera está en la línea N; las de encima se\n"
    "                           escriben tal como están\n"
    "  --separador ';'|','|tab  el separador de campos, si el de la lista no se ve\n"
    "  --decimal coma|punto     el separador decimal, si el de la lista no se ve\n"
    "  --rfc4180                salida simple: ',' entre campos y punto decimal\n"
    "  --hoja NOMBRE|N          la hoja del libro, por su nombre o su lugar; si no,\n"
    "                           la primera\n"
    "  --terminacion X          lleva cada precio final a un precio de estantería que\n"
    "                           acaba en X, mayor que 0 y menor que 1000 (0,99: 16,99,\n"
    "                           17,99...; 9,99: 9,99, 19,99, 29,99...)\n"
    "  --multiplo X             o a un múltiplo de X (0,05, 0,50, 1, 5...)\n"
    "  --sentido arriba|abajo|cercano\n"
    "                           cuál: hacia arriba (por defecto), hacia abajo o el más\n"
    "                           cercano (un empate va hacia arriba); solo con\n"
    "                           --terminacion o --multiplo\n"
    "  --margen-minimo N        marca las filas cuyo margen al precio de estantería\n"
    "                           queda por debajo de N %\n"
    "  --precio-objetivo COLUMNA\n"
    "                           la columna con el precio que debe pagar el comprador;\n"
    "                           una fila con un precio en ella se calcula hacia atrás\n"
    "                           desde él, sin redondeo\n"
    "Con cualquiera de estas, siguen a los resultados ocho columnas: PVP, Base imponible,\n"
    "Cuota IVA, Ganancia al PVP, Margen al PVP %, Comisión para el PVP %, Coste máximo\n"
    "y Aviso (vacío, pérdida o bajo el margen mínimo), todas al céntimo.\n"
    "Cada fila sin precio se indica en la salida de errores: FICHERO:LÍNEA: motivo,\n"
    "o FICHERO: hoja \"NOMBRE\", fila N, columna C: motivo en un libro.\n"
    "Estado de salida: 0 todas las filas con precio, 1 alguna sin precio, 2 error\n"
    "de uso o de fichero.\n"
    "\n"
    "Los porcentajes se guardan en data.json, en la carpeta actual.\n"
    "Vea tarvello(1) para el entorno que tiene en cuenta y su estado de salida.\n";

// The problem comes without a final stop, since the hint is joined to it: opción desconocida
// "--x"; pruebe "tarvello --help".
Command usage_error(std::string problem)
{
    return {CommandAction::usage_error, std::move(problem) + "; pruebe \"tarvello --help\""};
}

// A session manager restarting a Qt application passes this option, with the session identifier as
// the next argument.
bool is_session_option(std::string_view argument)
{
    return argument == "-session" || argument == "--session";
}

// Whether one entry of QT_QPA_PLATFORM, "name" or "name:options", has what it draws on.
bool platform_has_display(std::string_view entry, const DisplayEnvironment& environment)
{
    // Without a colon find gives npos and the whole entry is the name; "xcb:opt" gives "xcb".
    const std::string_view name = entry.substr(0, entry.find(':'));
    if (name == "xcb")
        return !environment.display.empty();
    // The prefix also takes in variants such as "wayland-egl".
    if (name.starts_with("wayland"))
        return !environment.wayland_display.empty();
    // Any other platform, such as "offscreen", is taken to need no display; an empty entry, as
    // between two semicolons, offers nothing.
    return !name.empty();
}

// An unset variable reads the same as an empty one, and a view is never built from a null pointer.
// The view points into the environment itself, so it holds only while that variable is left
// unchanged.
std::string_view environment_value(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

void report_no_window(std::string_view reason)
{
    std::cerr << "tarvello: no se puede abrir la ventana: " << reason << std::endl;
}

// Qt's warnings and infos while the application is built, passed on when it is.
struct HeldMessage {
    QtMsgType type;
    // The file, function and category are copied because QMessageLogContext only carries pointers,
    // which need not outlive the handler's call.
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};
// In order of arrival, which both the fatal report and the later replay rely on. It is global
// because a Qt message handler is a plain function with no data pointer of its own.
std::vector<HeldMessage> held_messages;
// The handler that was in place before the guard, kept so that it can be put back.
QtMessageHandler qt_handler = nullptr;

// Stores everything but a fatal message, critical ones included. A fatal message does not return
// to Qt, which would otherwise abort the process.
void hold_or_report(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        held_messages.push_back({type, context.file, context.line, context.function,
                                 context.category, text});
        return;
    }
    // The first warning says why (xcb: "could not connect to display :5"); Qt's closing
    // message only says that no platform plugin could be initialized.
    const QString& reason = held_messages.empty() ? text : held_messages.front().text;
    // _Exit flushes no stdio buffers, so output already waiting in stdout is written out first.
    std::fflush(stdout);
    // simplified() turns line breaks and runs of spaces into single spaces, which keeps the report
    // on one line.
    report_no_window(reason.simplified().toStdString());
    // Leaves without running destructors or exit handlers, as the application is only half built
    // at this point. The status is the same as when missing_display finds a problem.
    std::_Exit(1);
}

// The position does not matter: one --lista anywhere hands all the arguments to the list parser,
// even when --help comes first.
bool is_list_command(std::span<const std::string_view> arguments)
{
    return std::ranges::any_of(arguments, [](std::string_view argument) {
        return argument == "--lista" || argument.starts_with("--lista=");
    });
}

}  // namespace

// The loop only records what it finds, and the choice is made after it. A usage error therefore
// wins over --help wherever it stands, and --help wins over --version.
Command parse_command_line(std::span<const std::string_view> arguments)
{
    if (is_list_command(arguments)) {
        auto parsed = parse_list_options(arguments);
        if (auto* problem = std::get_if<std::string>(&parsed))
            return usage_error(std::move(*problem));
        return {CommandAction::price_list, {}, std::get<ListOptions>(std::move(parsed))};
    }
    bool help = false;
    bool version = false;
    std::optional<std::string> list_window;
    bool sale_price_window = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "-h" || argument == "--help") {
            help = true;
        } else if (argument == "-v" || argument == "--version") {
            version = true;
        } else if (argument == "--ventana-lista") {
            // An empty string means the window was asked for without a file, while no value means
            // it was not asked for. The next argument is taken as the file unless it starts with
            // '-', so a file called "-a.csv" has to be given as "./-a.csv".
            list_window = std::string();
            if (i + 1 < arguments.size() && !arguments[i + 1].starts_with('-'))
                list_window = std::string(arguments[++i]);
        } else if (argument == "--ventana-precio") {
            sale_price_window = true;
        } else if (is_session_option(argument)) {
            // Steps onto the identifier, which is not used, and the loop's own increment then
            // passes it. Reaching the end here means the option was the last argument.
            if (++i == arguments.size())
                return usage_error("la opción \"" + std::string(argument)
                                   + "\" necesita el identificador de la sesión");
        } else if (is_list_option(argument)) {
            // Reached only when there is no --lista among the arguments, so a known list option
            // gets a more useful answer than "unknown".
            return usage_error("la opción \"" + std::string(argument) + "\" va con --lista FICHERO");
        } else if (argument.starts_with('-')) {
            return usage_error("opción desconocida \"" + std::string(argument) + '"');
        } else {
            return usage_error("argumento de más \"" + std::string(argument) + '"');
        }
    }
    if (help)
        return {CommandAction::help, {}};
    if (version)
        return {CommandAction::version, {}};
    return {CommandAction::run, {}, {}, std::move(list_window), sale_price_window};
}

// Returns the reason no window can open, or no value when at least one platform has what it needs.
std::optional<std::string> missing_display(const DisplayEnvironment& environment)
{
    std::string_view platforms = environment.qt_qpa_platform;
    if (platforms.empty()) {
        if (environment.display.empty() && environment.wayland_display.empty())
            return "no hay pantalla: ni DISPLAY ni WAYLAND_DISPLAY tienen valor";
        return std::nullopt;
    }
    // One usable entry is enough: "wayland;xcb" with only DISPLAY set fails on the first entry and
    // passes on the second.
    while (!platforms.empty()) {
        const std::size_t end = platforms.find(';');
        if (platform_has_display(platforms.substr(0, end), environment))
            return std::nullopt;
        // The last entry needs its own case: npos + 1 wraps round to 0, so substr would return the
        // same text and the loop would not end.
        platforms = end == std::string_view::npos ? std::string_view() : platforms.substr(end + 1);
    }
    return "no hay pantalla para QT_QPA_PLATFORM=\"" + std::string(environment.qt_qpa_platform)
        + "\": xcb necesita DISPLAY, wayland necesita WAYLAND_DISPLAY";
}

StartUp answer_command_line(int argc, const char* const* argv)
{
    // argv[0] is the program's name, when there is one at all.
    const int first = argc > 0 ? 1 : 0;
    // The views point into argv, which has to outlive them.
    const std::vector<std::string_view> arguments(argv + first, argv + argc);
    const Command command = parse_command_line(arguments);
    switch (command.action) {
    case CommandAction::help:
        std::cout << help_text << std::flush;
        return {0};
    case CommandAction::version:
        std::cout << "tarvello " << TARVELLO_VERSION << std::endl;
        return {0};
    case CommandAction::usage_error:
        std::cerr << "tarvello: " << command.problem << std::endl;
        return {2};
    case CommandAction::price_list:
        // The whole list is priced within this call, and its result becomes the exit status.
        return {run_price_list(command.list)};
    case CommandAction::run:
        break;
    }
    // Checked only on the way to a window, so help, version and list pricing also work without a
    // display.
    const std::optional<std::string> problem = missing_display({
        environment_value("QT_QPA_PLATFORM"),
        environment_value("DISPLAY"),
        environment_value("WAYLAND_DISPLAY"),
    });
    if (problem) {
        report_no_window(*problem);
        return {1};
    }
    // No exit status tells the caller to go on and open the windows.
    return {std::nullopt, command.list_window, command.sale_price_window};
}

// Call it before the Qt application is built, and once per guard: a second call would save
// hold_or_report itself as the handler to put back.
void begin_start_up_guard()
{
    qt_handler = qInstallMessageHandler(hold_or_report);
}

void end_start_up_guard()
{
    // The old handler goes back first; otherwise the replay would reach hold_or_report, which
    // would append to held_messages while the loop walks it.
    qInstallMessageHandler(qt_handler);
    for (const HeldMessage& message : held_messages) {
        // The context borrows its pointers from the held message, which stays alive until the list
        // is cleared after the loop.
        const QMessageLogContext context(message.file.constData(), message.line,
                                         message.function.constData(),
                                         message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    held_messages.clear();
}

}  // namespace tarvello
