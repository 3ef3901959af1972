// Which header names give a column its role: whole names only, ignoring case, accents and
// spaces, and never a selling price as the cost.

#include "pricelist/column_roles.h"
#include "pricelist/price_list_error.h"
#include "pricelist/price_list_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvello::pricelist;

namespace {

// Checks how a header's text is matched to a column role, and how a whole header row is searched
// for the columns a list needs. role_of judges one name by itself; find_column_roles goes over all
// the names and gives the index of each role's column, or throws when there is no cost column. A
// cost column named by the caller is looked up by that name and not by its role.
struct RoleCase {
    const char* header;
    ColumnRole role;
};

// The whole name must match once case, accents and spaces are evened out: doubled, outer and
// no-break spaces make no difference, but a longer name such as "IVA incluido" or a plural such as
// "costes" has no role.
TEST(ColumnRoles, WholeNamesIgnoringCaseAccentsAndSpaces)
{
    const RoleCase rows[] = {
        {"coste", ColumnRole::costo},
        {" COSTO ", ColumnRole::costo},
        {"Precio  de Compra", ColumnRole::costo},
        {"precio de coste", ColumnRole::costo},
        {"Precio\u00A0de\u00A0compra", ColumnRole::costo},  // no-break spaces, as spreadsheets write
        {"\u00A0Coste \u00A0", ColumnRole::costo},
        {"Cost", ColumnRole::costo},
        {"Comisión", ColumnRole::comision},
        {"COMISIÓN", ColumnRole::comision},
        {"comision", ColumnRole::comision},
        {"Margen", ColumnRole::comision},
        {"IVA", ColumnRole::iva},
        {"Descuento", ColumnRole::descuento},
        {"Dto.", ColumnRole::descuento},
        {"dto", ColumnRole::descuento},
        {"PVP", ColumnRole::none},             // a selling price is never the cost
        {"Precio", ColumnRole::none},
        {"precio de venta", ColumnRole::none},
        {"tipoiva", ColumnRole::none},         // whole names only
        {"IVA incluido", ColumnRole::none},
        {"costes", ColumnRole::none},
        {"descuento máximo", ColumnRole::none},
        {"", ColumnRole::none},
    };
    for (const RoleCase& row : rows) {
        SCOPED_TRACE(row.header);
        EXPECT_EQ(role_of(row.header), row.role);
    }
}

// Several results are named close to an input, such as IVA % and IVA, or Descuento % and
// Descuento. If one had a role, a list that already holds results could take an old figure as a
// rate.
TEST(ColumnRoles, TheEnginesOwnResultColumnsHaveNoRole)
{
    for (const std::string_view header : all_result_headers) {
        SCOPED_TRACE(std::string(header));
        EXPECT_EQ(role_of(header), ColumnRole::none);
    }
}

TEST(ColumnRoles, FirstColumnOfEachRoleOrTheNamedCostColumn)
{
    const std::vector<std::string> headers = {"Producto", "PVP", "Coste", "costo", "IVA", "Dto."};
    const ColumnRoles found = find_column_roles(headers, "");
    // Indexes count from 0. Both "Coste" and "costo" fit the role, and the first, at 2, is taken.
    EXPECT_EQ(found.costo, 2u);
    EXPECT_EQ(found.iva, 4u);
    EXPECT_EQ(found.descuento, 5u);
    EXPECT_FALSE(found.comision);
    // PVP has no role by itself, but a caller may name it as the cost; the name is matched
    // ignoring case and outer spaces.
    EXPECT_EQ(find_column_roles(headers, " pvp ").costo, 1u);
}

TEST(ColumnRoles, NoCostColumnNamesTheColumnsThereAre)
{
    const std::vector<std::string> headers = {"Producto", "PVP", "IVA"};
    // Returns the error's text, or "no error" when nothing is thrown, so a search that wrongly
    // succeeds shows up as a plain text mismatch.
    const auto message = [&headers](std::string_view cost_column) {
        try {
            find_column_roles(headers, cost_column);
        } catch (const PriceListError& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message(""), "no hay columna de coste (coste, costo, precio de compra…); "
                           "columnas: \"Producto\", \"PVP\", \"IVA\"");
    // A named column that is absent gives its own message, with the name as the caller wrote it.
    EXPECT_EQ(message("Compra"), "no hay columna \"Compra\"; columnas: \"Producto\", \"PVP\", \"IVA\"");
    // Its own type, so that a caller can say how to name the cost column.
    EXPECT_THROW(find_column_roles(headers, ""), MissingColumn);
    EXPECT_THROW(find_column_roles(headers, "Compra"), MissingColumn);
}

} // namespace
