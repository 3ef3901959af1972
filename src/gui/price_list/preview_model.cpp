/*
 * Holds a preview of a list for a table view and answers the view's questions about cells, fonts
 * and headers from it. set_preview replaces the lines and works out the column count;
 * set_header_row and set_roles then change only how those lines are presented, and tell the view
 * which part to redraw. Nothing is cached per cell: data cuts the text through preview_text each
 * time it is asked.
 */
#include "gui/price_list/preview_model.h"

#include "gui/price_list/column_role_text.h"

#include <QFont>

#include <algorithm>

namespace tarvello {

QString preview_text(const std::string& field)
{
    constexpr qsizetype shown_characters = 80;
    QString text = QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size()));
    if (text.size() > shown_characters)
        text = text.first(shown_characters) + QStringLiteral("…");
    return text;
}

ListPreviewModel::ListPreviewModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void ListPreviewModel::set_preview(pricelist::ListPreview preview)
{
    beginResetModel();
    preview_ = std::move(preview);
    columns_ = 0;
    // The widest line sets the count, up to preview_columns: lines of 3, 5 and 1000 fields give
    // 200 columns. The limit is applied before the cast, so a huge count never reaches int.
    for (const pricelist::PreviewLine& line : preview_.lines)
        columns_ = std::max(columns_, static_cast<int>(std::min<std::size_t>(line.fields.size(), preview_columns)));
    // Both described the lines just replaced, so a caller sets them again after set_preview, not
    // before.
    header_row_.reset();
    roles_.reset();
    endResetModel();
}

void ListPreviewModel::set_header_row(std::optional<int> row)
{
    header_row_ = row;
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, std::max(columns_ - 1, 0)), {Qt::FontRole});
}

void ListPreviewModel::set_roles(std::optional<pricelist::ColumnRoles> roles)
{
    roles_ = roles;
    if (columns_ > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
}

int ListPreviewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(preview_.lines.size());
}

int ListPreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_;
}

QVariant ListPreviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const auto& fields = preview_.lines[static_cast<std::size_t>(index.row())].fields;
    switch (role) {
    case Qt::DisplayRole: {
        // Lines may be shorter than the widest one; past a line's end the cell is empty.
        const auto column = static_cast<std::size_t>(index.column());
        return column < fields.size() ? preview_text(fields[column]) : QString();
    }
    case Qt::FontRole:
        // With header row 2, rows 0 and 1 are in italics, row 2 is bold and row 3 on keep the
        // view's font.
        if (header_row_ && index.row() <= *header_row_) {
            QFont font;
            font.setBold(index.row() == *header_row_);
            font.setItalic(index.row() < *header_row_);
            return font;
        }
        return {};
    default:
        return {};
    }
}

QVariant ListPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return QString::number(preview_.lines[static_cast<std::size_t>(section)].line);
    const QString number = QString::number(section + 1);
    const QString name = roles_ ? column_role_name(*roles_, static_cast<std::size_t>(section)) : QString();
    return name.isEmpty() ? number : number + QStringLiteral(" · ") + name;
}

} // namespace tarvello
