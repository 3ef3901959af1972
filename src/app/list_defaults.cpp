#include "app/list_defaults.h"

#include "core/number_text.h"
#include "settings/settings.h"

namespace tarvello {

namespace {

std::optional<double> window_value(const std::optional<QString>& field_text)
{
    if (!field_text)
        return std::nullopt;
    try {
        return round2(parse_number(*field_text));
    } catch (const InvalidNumber&) {
        return std::nullopt;
    }
}

}  // namespace

ListDefaults read_list_defaults(const ListOptions& options)
{
    ListDefaults defaults{options.comision, options.iva, options.descuento, {}};
    if (defaults.comision && defaults.iva && defaults.descuento)
        return defaults;
    const LoadedSettings loaded = load_settings();
    if (loaded.file_missing) {
        defaults.settings_problem = settings_file_name.toString().toStdString() + " no existe";
        return defaults;
    }
    defaults.settings_problem = loaded.problem.toStdString();
    const auto fill = [](std::optional<double>& value, const std::optional<QString>& text) {
        if (!value)
            value = window_value(text);
    };
    fill(defaults.comision, loaded.comision);
    fill(defaults.iva, loaded.iva);
    fill(defaults.descuento, loaded.descuento);
    return defaults;
}

std::string missing_default_message(std::string_view name, const ListDefaults& defaults)
{
    const std::string_view spoken = name == "comision" ? "la comisión"
                                    : name == "iva"    ? "el IVA"
                                                       : "el descuento";
    std::string message = "falta " + std::string(spoken) + ": use --" + std::string(name) + " N";
    if (!defaults.settings_problem.empty())
        message += " (" + defaults.settings_problem + ")";
    else
        message += " (" + settings_file_name.toString().toStdString() + " no lo da)";
    return message;
}

}  // namespace tarvello
