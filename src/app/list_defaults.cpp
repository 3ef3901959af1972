/*
 * Starts with the percentages given as options and goes to the settings for the gaps. An absent or
 * unreadable setting is not an error here: the value stays empty and the reason gathers in
 * settings_problem, which the caller shows only when pricing needs a percentage nobody gave.
 */
#include "app/list_defaults.h"

#include "core/number_text.h"
#include "settings/settings.h"

namespace tarvello {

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
    // An option's value wins before its setting is parsed, so an unreadable "iva" in the file goes
    // unmentioned when --iva was given.
    const auto fill = [&](std::optional<double>& value, const char* name,
                          const std::optional<QString>& text) {
        if (value)
            return;
        value = text ? read_rounded(*text) : std::nullopt;
        // A value the window's field would show but could not read, as "21,5".
        if (!value && text)
            defaults.settings_problem += std::string(defaults.settings_problem.empty() ? "" : "; ")
                                         + settings_file_name.toString().toStdString() + ": \""
                                         + name + "\" no se puede leer \"" + text->toStdString() + '"';
    };
    fill(defaults.comision, "comision", loaded.comision);
    fill(defaults.iva, "iva", loaded.iva);
    fill(defaults.descuento, "descuento", loaded.descuento);
    return defaults;
}

}  // namespace tarvello
