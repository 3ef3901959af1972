#pragma once

// The first lines of a list as the column choices show them: one row per record, numbered
// by its line in the file, one column per field. The header line is bold and the lines
// above it (a banner) in italics; each column's header gives its number and the role chosen
// for it ("3 · coste"). Fonts only, never colours, so it reads under any palette.

#include "pricelist/column_roles.h"
#include "pricelist/list_preview.h"

#include <QAbstractTableModel>

#include <optional>

namespace tarvello {

class ListPreviewModel : public QAbstractTableModel {
public:
    explicit ListPreviewModel(QObject* parent = nullptr);

    void set_preview(pricelist::ListPreview preview);
    const pricelist::ListPreview& preview() const { return preview_; }
    // The row taken as the header, or none.
    void set_header_row(std::optional<int> row);
    std::optional<int> header_row() const { return header_row_; }
    // The roles chosen, by column; none while no cost column is chosen.
    void set_roles(std::optional<pricelist::ColumnRoles> roles);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    pricelist::ListPreview preview_;
    int columns_ = 0;
    std::optional<int> header_row_;
    std::optional<pricelist::ColumnRoles> roles_;
};

// A field as the preview shows it: cut after 80 characters, with "…" (the whole of it is in
// the file). preview_text("Coste") == "Coste"
QString preview_text(const std::string& field);

// At most this many columns are shown and offered, so that a line of a million fields
// costs no more than one of a few.
inline constexpr int preview_columns = 200;

} // namespace tarvello
