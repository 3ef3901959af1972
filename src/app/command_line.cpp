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

constexpr std::string_view help_text =
    "Usage: tarvello [OPTION]\n"
    "  or:  tarvello --lista FICHERO [-o FICHERO] [LIST OPTION]...\n"
    "Opens a window that works out selling prices from a unit cost, a commission,\n"
    "the VAT and a discount, and windows that work out inflation; or prices every row\n"
    "of a list of products (CSV, .xlsx or .ods) without opening a window.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -v, --version  show the version and exit\n"
    "  --ventana-lista [FICHERO]\n"
    "                 open the price-list window too, with FICHERO or a file dialog\n"
    "  --ventana-precio\n"
    "                 open the sale-price window too\n"
    "\n"
    "Pricing a list:\n"
    "  --lista FICHERO          the list to price; '-' reads standard input\n"
    "  -o, --salida FICHERO     write the priced list to FICHERO, replaced whole once\n"
    "                           complete (never the list itself); a name ending in .xlsx\n"
    "                           or .ods writes that workbook, any other CSV; default: CSV\n"
    "                           on standard output\n"
    "  --comision N, --iva N, --descuento N\n"
    "                           percentages for rows without their own; default: the\n"
    "                           values in data.json, as the window reads them\n"
    "  --columna-coste NOMBRE   the column that holds the unit cost\n"
    "  --separador ';'|','|tab  the field separator, when the list's own is unclear\n"
    "  --decimal coma|punto     the decimal mark, when the list's own is unclear\n"
    "  --rfc4180                plain output: ',' between fields, decimal point\n"
    "  --hoja NOMBRE|N          the sheet of a workbook to price, by name or place;\n"
    "                           default: the first\n"
    "Each row that cannot be priced is reported on standard error as FILE:LINE: reason,\n"
    "or FILE: hoja \"NAME\", fila N, columna C: reason for a workbook.\n"
    "Exit status: 0 every row priced, 1 some rows not priced, 2 usage or file error.\n"
    "\n"
    "The percentages are kept in data.json in the current directory.\n"
    "See tarvello(1) for the environment it honours and its exit status.\n";

Command usage_error(std::string problem)
{
    return {CommandAction::usage_error, std::move(problem) + "; try 'tarvello --help'"};
}

bool is_session_option(std::string_view argument)
{
    return argument == "-session" || argument == "--session";
}

// Whether one entry of QT_QPA_PLATFORM, "name" or "name:options", has what it draws on.
bool platform_has_display(std::string_view entry, const DisplayEnvironment& environment)
{
    const std::string_view name = entry.substr(0, entry.find(':'));
    if (name == "xcb")
        return !environment.display.empty();
    if (name.starts_with("wayland"))
        return !environment.wayland_display.empty();
    return !name.empty();
}

std::string_view environment_value(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

void report_no_window(std::string_view reason)
{
    std::cerr << "tarvello: cannot open the window: " << reason << std::endl;
}

// Qt's warnings and infos while the application is built, passed on when it is.
struct HeldMessage {
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};
std::vector<HeldMessage> held_messages;
QtMessageHandler qt_handler = nullptr;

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
    std::fflush(stdout);
    report_no_window(reason.simplified().toStdString());
    std::_Exit(1);
}

bool is_list_command(std::span<const std::string_view> arguments)
{
    return std::ranges::any_of(arguments, [](std::string_view argument) {
        return argument == "--lista" || argument.starts_with("--lista=");
    });
}

}  // namespace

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
            list_window = std::string();
            if (i + 1 < arguments.size() && !arguments[i + 1].starts_with('-'))
                list_window = std::string(arguments[++i]);
        } else if (argument == "--ventana-precio") {
            sale_price_window = true;
        } else if (is_session_option(argument)) {
            if (++i == arguments.size())
                return usage_error("option '" + std::string(argument) + "' needs a session id");
        } else if (is_list_option(argument)) {
            return usage_error("option '" + std::string(argument) + "' goes with --lista FICHERO");
        } else if (argument.starts_with('-')) {
            return usage_error("unknown option '" + std::string(argument) + "'");
        } else {
            return usage_error("unexpected argument '" + std::string(argument) + "'");
        }
    }
    if (help)
        return {CommandAction::help, {}};
    if (version)
        return {CommandAction::version, {}};
    return {CommandAction::run, {}, {}, std::move(list_window), sale_price_window};
}

std::optional<std::string> missing_display(const DisplayEnvironment& environment)
{
    std::string_view platforms = environment.qt_qpa_platform;
    if (platforms.empty()) {
        if (environment.display.empty() && environment.wayland_display.empty())
            return "no display: DISPLAY and WAYLAND_DISPLAY are not set";
        return std::nullopt;
    }
    while (!platforms.empty()) {
        const std::size_t end = platforms.find(';');
        if (platform_has_display(platforms.substr(0, end), environment))
            return std::nullopt;
        platforms = end == std::string_view::npos ? std::string_view() : platforms.substr(end + 1);
    }
    return "no display for QT_QPA_PLATFORM='" + std::string(environment.qt_qpa_platform)
        + "': xcb needs DISPLAY, wayland needs WAYLAND_DISPLAY";
}

StartUp answer_command_line(int argc, const char* const* argv)
{
    // argv[0] is the program's name, when there is one at all.
    const int first = argc > 0 ? 1 : 0;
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
        return {run_price_list(command.list)};
    case CommandAction::run:
        break;
    }
    const std::optional<std::string> problem = missing_display({
        environment_value("QT_QPA_PLATFORM"),
        environment_value("DISPLAY"),
        environment_value("WAYLAND_DISPLAY"),
    });
    if (problem) {
        report_no_window(*problem);
        return {1};
    }
    return {std::nullopt, command.list_window, command.sale_price_window};
}

void begin_start_up_guard()
{
    qt_handler = qInstallMessageHandler(hold_or_report);
}

void end_start_up_guard()
{
    qInstallMessageHandler(qt_handler);
    for (const HeldMessage& message : held_messages) {
        const QMessageLogContext context(message.file.constData(), message.line,
                                         message.function.constData(),
                                         message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    held_messages.clear();
}

}  // namespace tarvello
