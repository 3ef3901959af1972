#include "app/list_options.h"

#include "core/number_text.h"

#include <algorithm>
#include <array>

namespace tarvello {

namespace {

struct OptionName {
    std::string_view long_name;
    std::string_view short_name;
};

constexpr std::array<OptionName, 10> option_names{{
    {"--lista", ""},
    {"--salida", "-o"},
    {"--comision", ""},
    {"--iva", ""},
    {"--descuento", ""},
    {"--columna-coste", ""},
    {"--separador", ""},
    {"--decimal", ""},
    {"--rfc4180", ""},
    {"--hoja", ""},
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
    } else if (name == "--hoja") {
        options.sheet = std::string(value);
    } else if (name == "--columna-coste") {
        options.cost_column = std::string(value);
    } else if (name == "--separador") {
        if (!(options.separator = read_separator(value)))
            return invalid("';', ',' or 'tab'");
    } else if (name == "--decimal") {
        if (!(options.decimal = read_decimal(value)))
            return invalid("'coma' or 'punto'");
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
    return options;
}

}  // namespace tarvello
