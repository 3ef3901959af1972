/*
 * Turns the column numbers in a list's ColumnRoles into Spanish words, and those words into header
 * data. The empty name is the signal between the two functions: a column without a role gets no
 * data at all.
 */
#include "gui/price_list/column_role_text.h"

#include <QFont>

namespace tarvello {

QString column_role_name(const pricelist::ColumnRoles& roles, std::size_t column)
{
    if (column == roles.costo)
        return QStringLiteral("coste");
    if (roles.comision == column)
        return QStringLiteral("comisión");
    if (roles.iva == column)
        return QStringLiteral("IVA");
    if (roles.descuento == column)
        return QStringLiteral("descuento");
    return {};
}

QVariant column_role_header_data(const pricelist::ListLayout& layout, int section, int role)
{
    // The list's own columns end at headers.size(): with 5 headers, section 4 is the last one
    // looked up and section 5 gets an empty QVariant.
    if (section < 0 || static_cast<std::size_t>(section) >= layout.headers.size())
        return {};
    const QString name = column_role_name(layout.roles, static_cast<std::size_t>(section));
    if (name.isEmpty())
        return {};
    switch (role) {
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        return QStringLiteral("Se usa como %1").arg(name);
    case Qt::FontRole: {
        QFont bold;
        bold.setBold(true);  // only the weight: the rest comes from the header's font
        return bold;
    }
    default:
        return {};
    }
}

} // namespace tarvello
