#pragma once

// What the list window says about the columns a list is priced from: the role of each, in
// words, for the table's header and for the preview of the column choices.

#include "pricelist/column_roles.h"
#include "pricelist/list_layout.h"

#include <QString>
#include <QVariant>

#include <cstddef>

namespace tarvello {

// "coste", "comisión", "IVA" or "descuento" for a column that holds one of them; empty
// for any other column. column_role_name(roles, roles.costo) == "coste"
QString column_role_name(const pricelist::ColumnRoles& roles, std::size_t column);

// The header data that shows a column's role in the table, for roles other than the
// display text (which stays the list's own header, as it is copied and saved): a bold
// font, and "Se usa como coste" as tooltip and accessible description. Nothing for a
// column without a role, a result column or another data role.
QVariant column_role_header_data(const pricelist::ListLayout& layout, int section, int role);

} // namespace tarvello
