/*
 * Turns the arguments into a ListOptions or stops at the first problem with one line of Spanish.
 * parse_list_options walks the arguments once: long_name_of recognises each, the loop finds its
 * value and store converts it according to the long name. The small readers return nullopt for
 * text they cannot read, and store makes the message from that. Rules that tie two options
 * together wait until the walk ends, because either may come first. The caller sees to it that
 * --lista is present.
 */
#include "app/list_options.h"

#include "core/number_text.h"

#include <QString>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace tarvello {

namespace {

struct OptionName {
    std::string_view long_name;
    std::string_view short_name;
};

// The position of an entry matters only as its index into seen, so the order is free. Keep the
// size equal to the number of entries: a spare one would have an empty long name and match an
// empty argument.
constexpr std::array<OptionName, 19> option_names{{
    {"--lista", ""},
    {"--salida", "-o"},
    {"--comision", ""},
    {"--iva", ""},
    {"--descuento", ""},
    {"--columna-coste", ""},
    {"--fila-cabecera", ""},
    {"--columna-comision", ""},
    {"--columna-iva", ""},
    {"--columna-descuento", ""},
    {"--separador", ""},
    {"--decimal", ""},
    {"--rfc4180", ""},
    {"--terminacion", ""},
    {"--multiplo", ""},
    {"--sentido", ""},
    {"--margen-minimo", ""},
    {"--precio-objetivo", ""},
    {"--hoja", ""},
}};

// The option's long name, or empty for anything else.
std::string_view long_name_of(std::string_view argument)
{
    // Without an '=' find gives npos and substr keeps the whole argument, so "--iva" and
    // "--iva=21" both yield "--iva".
    const std::string_view name = argument.substr(0, argument.find('='));
    for (const OptionName& option : option_names) {
        // The short name is compared with the whole argument, so "-o" is known but "-o=x.csv" is
        // not. The emptiness check keeps an empty argument from matching the options that have no
        // short name.
        if (name == option.long_name || (!option.short_name.empty() && argument == option.short_name))
            return option.long_name;
    }
    return {};
}

std::optional<char> read_separator(std::string_view text)
{
    if (text == ";" || text == ",")
        return text.front();
    if (text == "tab" || text == "\t")
        return '\t';
    return std::nullopt;
}

// A line number: decimal digits only, from 1.
std::optional<std::uint64_t> read_line_number(std::string_view text)
{
    std::uint64_t line = 0;
    // from_chars stops at the first character that is not a digit and reports overflow, so "12x"
    // fails on end, "-3" and a number too large on error, and 0 on the last test.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), line);
    if (error != std::errc() || end != text.data() + text.size() || line == 0)
        return std::nullopt;
    return line;
}

// "ninguna" sets the column aside; anything else is its name.
pricelist::ColumnChoice read_column_choice(std::string_view text)
{
    using Mode = pricelist::ColumnChoice::Mode;
    // A column really called "ninguna" cannot be chosen by name because of this word.
    if (text == "ninguna")
        return {Mode::none, {}};
    return {Mode::named, std::string(text)};
}

// An option or argument as a message quotes it.
std::string quoted(std::string_view text)
{
    return '"' + std::string(text) + '"';
}

std::optional<DecimalMark> read_decimal(std::string_view text)
{
    if (text == "coma")
        return DecimalMark::coma;
    if (text == "punto")
        return DecimalMark::punto;
    return std::nullopt;
}

std::optional<Direction> read_direction(std::string_view text)
{
    for (const Direction direction : {Direction::up, Direction::down, Direction::nearest}) {
        if (direction_name(direction).toStdString() == text)
            return direction;
    }
    return std::nullopt;
}

// The rule of --terminacion or --multiplo, or why the amount cannot be one.
std::optional<std::string> store_rule(ListOptions& options, std::string_view name, std::string_view value)
{
    // Only the two rule options reach this, so whatever is not --terminacion is --multiplo.
    const RuleKind kind = name == "--terminacion" ? RuleKind::ending : RuleKind::multiple;
    try {
        options.rule = parse_rule(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())), kind);
    } catch (const InvalidAmount& refused) {
        return "la opción " + quoted(name) + ": " + refused.what();
    }
    return std::nullopt;
}

// Stores value for the option; one line saying why not when it cannot be read.
std::optional<std::string> store(ListOptions& options, std::string_view name, std::string_view value)
{
    const auto invalid = [&](std::string_view expected) {
        return "la opción " + quoted(name) + ": " + quoted(value) + " no es " + std::string(expected);
    };
    if (name == "--lista") {
        options.input = value;
    } else if (name == "--salida") {
        options.output = std::string(value);
    } else if (name == "--hoja") {
        options.sheet = std::string(value);
    } else if (name == "--columna-coste") {
        options.cost_column = std::string(value);
    } else if (name == "--fila-cabecera") {
        // The assignment stores the result and tests it at once. A refused value leaves the field
        // empty, which does no harm as the caller then drops the whole ListOptions.
        if (!(options.header_line = read_line_number(value)))
            return invalid("un número de línea (1, 2, 3…)");
    } else if (name == "--columna-comision") {
        options.comision_column = read_column_choice(value);
    } else if (name == "--columna-iva") {
        options.iva_column = read_column_choice(value);
    } else if (name == "--columna-descuento") {
        options.descuento_column = read_column_choice(value);
    } else if (name == "--separador") {
        if (!(options.separator = read_separator(value)))
            return invalid("\";\", \",\" ni \"tab\"");
    } else if (name == "--decimal") {
        if (!(options.decimal = read_decimal(value)))
            return invalid("\"coma\" ni \"punto\"");
    } else if (name == "--terminacion" || name == "--multiplo") {
        return store_rule(options, name, value);
    } else if (name == "--sentido") {
        if (!(options.direction = read_direction(value)))
            return invalid("arriba, abajo ni cercano");
    } else if (name == "--margen-minimo") {
        options.margen_minimo = read_rounded_either_mark(
            QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
        if (!options.margen_minimo || !std::isfinite(*options.margen_minimo))
            return invalid("un porcentaje como 25 o 25,5");
    } else if (name == "--precio-objetivo") {
        options.target_column = std::string(value);
    } else {
        // What remains here is --comision, --iva or --descuento, since --rfc4180 is dealt with
        // before store is called. A new option needs a branch of its own above, or its value would
        // end up in descuento.
        std::optional<double>& percentage = name == "--comision" ? options.comision
                                            : name == "--iva"    ? options.iva
                                                                 : options.descuento;
        if (!(percentage = read_rounded_either_mark(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())))))
            return invalid("un número (decimales con coma o con punto, sin separar los miles)");
    }
    return std::nullopt;
}

}  // namespace

bool is_list_option(std::string_view argument)
{
    return !long_name_of(argument).empty();
}

std::variant<ListOptions, std::string> parse_list_options(std::span<const std::string_view> arguments)
{
    ListOptions options;
    std::array<bool, option_names.size()> seen{};
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const std::string_view name = long_name_of(argument);
        if (name.empty()) {
            // A lone "-" counts as an extra argument, not as an unknown option; as the value of
            // --lista it never gets this far.
            if (argument.starts_with('-') && argument != "-")
                return "opción desconocida " + quoted(argument);
            return "argumento de más " + quoted(argument);
        }
        const auto index = static_cast<std::size_t>(
            std::ranges::find(option_names, name, &OptionName::long_name) - option_names.begin());
        // The index comes from the long name, so "-o a.csv --salida b.csv" is refused as a repeat
        // too.
        if (std::exchange(seen[index], true))
            return "la opción " + quoted(name) + " se dio dos veces";
        // The one option without a value must leave the loop here, or the code below would swallow
        // the next argument as its value.
        if (name == "--rfc4180") {
            if (argument != name)
                return "la opción \"--rfc4180\" no lleva valor";
            options.rfc4180 = true;
            continue;
        }
        std::string_view value;
        // The first '=' splits, so "--columna-coste=a=b" names the column "a=b". Otherwise the
        // next argument is taken as it stands, even one that looks like an option, and ++i keeps
        // the loop from reading it again.
        if (const std::size_t equals = argument.find('='); equals != std::string_view::npos)
            value = argument.substr(equals + 1);
        else if (++i < arguments.size())
            value = arguments[i];
        else
            return "la opción " + quoted(argument) + " necesita un valor";
        if (value.empty())
            return "la opción " + quoted(name) + " necesita un valor";
        if (auto problem = store(options, name, value))
            return *problem;
    }
    const auto given = [&](std::string_view name) {
        return seen[static_cast<std::size_t>(
            std::ranges::find(option_names, name, &OptionName::long_name) - option_names.begin())];
    };
    // This asks seen because options.rule holds just the later of the two and cannot tell that
    // both were given.
    if (given("--terminacion") && given("--multiplo"))
        return std::string("--terminacion y --multiplo no van juntas: elija una regla");
    if (options.direction && !options.rule)
        return std::string("--sentido necesita --terminacion o --multiplo");
    return options;
}

}  // namespace tarvello
