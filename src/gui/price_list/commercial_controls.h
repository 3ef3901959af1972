#pragma once

// The list window's commercial prices, beside its percentage fields: "Redondeo" (none, the
// windows' rule choices, or an ending or a multiple typed in "Importe"), "Sentido" (only
// with a rounding) and "Margen mínimo %". They make the CommercialOptions the list is
// priced and saved with, the same that the command's --terminacion or --multiplo,
// --sentido and --margen-minimo make.

#include "pricelist/row_pricing.h"

#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class QComboBox;
class QLineEdit;

namespace tarvello {

class CommercialControls : public QWidget {
    Q_OBJECT

public:
    explicit CommercialControls(QWidget* parent);

    // The options chosen; nothing when "Importe" or "Margen mínimo %" cannot be used, with
    // why in `problem` ("Importe: la terminación debe ser mayor que 0 y menor que 1000",
    // "Margen mínimo %: «x» no es un porcentaje como 25 o 25,5"). An empty minimum sets none;
    // either decimal mark is read in both fields.
    std::optional<pricelist::CommercialOptions> read(QString& problem) const;

    // The controls in their order on screen, for the window's Tab order.
    const std::array<QWidget*, 4>& controls() const { return controls_; }

Q_SIGNALS:
    // Once for every edit the user makes to a text field (edit_trigger.h) and every change
    // of a choice.
    void edited();

private:
    void enable_for_choice();

    QComboBox* redondeo_ = nullptr;
    QLineEdit* importe_ = nullptr;
    QComboBox* sentido_ = nullptr;
    QLineEdit* margen_minimo_ = nullptr;
    std::array<QWidget*, 4> controls_{};
};

} // namespace tarvello
