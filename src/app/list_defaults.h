#pragma once

// The commission, VAT and discount for rows that do not carry their own: from the command
// line, else from data.json in the working directory, read as the window reads it at
// start-up and then as it reads its fields (parse_number, then round2).

#include "app/list_options.h"

#include <optional>
#include <string>

namespace tarvello {

struct ListDefaults {
    std::optional<double> comision;
    std::optional<double> iva;
    std::optional<double> descuento;
    // Why data.json gave no value, for the error when a row needs one that is missing:
    // "data.json no existe", or the settings reader's own line and each value it holds that
    // cannot be read, joined by "; ". Empty when it gave all.
    std::string settings_problem;
};

// data.json is read only when an option is missing, and never written.
ListDefaults read_list_defaults(const ListOptions& options);

}  // namespace tarvello
