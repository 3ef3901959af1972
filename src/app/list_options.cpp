#include "app/list_options.h"

#include "core/number_text.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvello {

namespace {

struct OptionName {
    std::string_view long_name;
    std::string_view short_name;
};

constexpr std::array<OptionName, 14> option_names{{
    {"--lista", ""},
    {"--salida", "-o"},
    {"--comision", ""},
    {"--iva", ""},
    {"--descuento", ""},
    {"--columna-coste", ""},
    {"--separador", ""},
    {"--decimal", ""},
    {"--rfc4180", ""},
    {"--terminacion", ""},
    {"--multiplo", ""},
    {"--sentido", ""},
    {"--margen-minimo", ""},
    {"--precio-objetivo", ""},
}};

// The option's long name, or empty for anything else.
std::string_view long_name_of(std::string_view argument)
{
    const std::string_view name = argument.substr(0, argument.find('='));
    for (const OptionName& option : option_names) {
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
    const RuleKind kind = name == "--terminacion" ? RuleKind::ending : RuleKind::multiple;
    try {
        options.rule = parse_rule(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())), kind);
    } catch (const InvalidAmount& refused) {
        return "option '" + std::string(name) + "': " + refused.what();
    }
    return std::nullopt;
}

// Stores value for the option; one line saying why not when it cannot be read.
std::optional<std::string> store(ListOptions& options, std::string_view name, std::string_view value)
{
    const auto invalid = [&](std::string_view expected) {
        return "option '" + std::string(name) + "': '" + std::string(value) + "' is not "
               + std::string(expected);
    };
    if (name == "--lista") {
        options.input = value;
    } else if (name == "--salida") {
        options.output = std::string(value);
    } else if (name == "--columna-coste") {
        options.cost_column = std::string(value);
    } else if (name == "--separador") {
        if (!(options.separator = read_separator(value)))
            return invalid("';', ',' or 'tab'");
    } else if (name == "--decimal") {
        if (!(options.decimal = read_decimal(value)))
            return invalid("'coma' or 'punto'");
    } else if (name == "--terminacion" || name == "--multiplo") {
        return store_rule(options, name, value);
    } else if (name == "--sentido") {
        if (!(options.direction = read_direction(value)))
            return "option '--sentido': '" + std::string(value) + "' no es arriba, abajo ni cercano";
    } else if (name == "--margen-minimo") {
        options.margen_minimo = read_rounded_either_mark(
            QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
        if (!options.margen_minimo || !std::isfinite(*options.margen_minimo))
            return "option '--margen-minimo': '" + std::string(value)
                   + "' no es un porcentaje como 25 o 25,5";
    } else if (name == "--precio-objetivo") {
        options.target_column = std::string(value);
    } else {
        std::optional<double>& percentage = name == "--comision" ? options.comision
                                            : name == "--iva"    ? options.iva
                                                                 : options.descuento;
        if (!(percentage = read_rounded_utf8(value)))
            return invalid("a number (write decimals with a point)");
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
            if (argument.starts_with('-') && argument != "-")
                return "unknown option '" + std::string(argument) + "'";
            return "unexpected argument '" + std::string(argument) + "'";
        }
        const auto index = static_cast<std::size_t>(
            std::ranges::find(option_names, name, &OptionName::long_name) - option_names.begin());
        if (std::exchange(seen[index], true))
            return "option '" + std::string(name) + "' given twice";
        if (name == "--rfc4180") {
            if (argument != name)
                return "option '--rfc4180' takes no value";
            options.rfc4180 = true;
            continue;
        }
        std::string_view value;
        if (const std::size_t equals = argument.find('='); equals != std::string_view::npos)
            value = argument.substr(equals + 1);
        else if (++i < arguments.size())
            value = arguments[i];
        else
            return "option '" + std::string(argument) + "' needs a value";
        if (value.empty())
            return "option '" + std::string(name) + "' needs a value";
        if (auto problem = store(options, name, value))
            return *problem;
    }
    const auto given = [&](std::string_view name) {
        return seen[static_cast<std::size_t>(
            std::ranges::find(option_names, name, &OptionName::long_name) - option_names.begin())];
    };
    if (given("--terminacion") && given("--multiplo"))
        return std::string("--terminacion y --multiplo no van juntas: elija una regla");
    if (options.direction && !options.rule)
        return std::string("--sentido necesita --terminacion o --multiplo");
    return options;
}

}  // namespace tarvello
