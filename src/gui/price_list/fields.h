#pragma once

// The list window's three percentage fields, "Comisión %", "IVA (impuesto) %" and
// "Descuento %", each under its caption as in the main window: the defaults for the rows
// that have no percentage of their own. They start from the main window's texts and never
// write back to it or to data.json.

#include "pricelist/row_pricing.h"

#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class QLineEdit;

namespace tarvello {

// The texts the three fields start with.
struct PercentageTexts {
    QString comision, iva, descuento;
};

class PercentageFields : public QWidget {
    Q_OBJECT

public:
    PercentageFields(const PercentageTexts& start, QWidget* parent);

    // The fields as defaults: a field holding nothing but spaces gives none, so rows take
    // their own column; nothing at all when a field cannot be read. Each value is rounded
    // as the main window rounds its fields.
    std::optional<pricelist::DefaultPercentages> read() const;
    // read(), when the values given also pass the main window's range gates.
    std::optional<pricelist::DefaultPercentages> usable() const;

    // The fields in their order on screen, for the window's Tab order.
    const std::array<QLineEdit*, 3>& fields() const { return fields_; }

Q_SIGNALS:
    // Once for every edit the user makes to a field (edit_trigger.h): a key, a paste, a
    // cut, a drop, an undo.
    void edited();

private:
    QLineEdit* add_field(const char* name, const QString& caption, const QString& text);

    std::array<QLineEdit*, 3> fields_{};  // comisión, IVA, descuento
};

} // namespace tarvello
