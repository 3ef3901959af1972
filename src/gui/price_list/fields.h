#pragma once

// The list window's three percentage fields, "Comisión %", "IVA (impuesto) %" and
// "Descuento %", each under its caption as in the main window: the defaults for the rows
// that have no percentage of their own. They start from the main window's texts and never
// write back to it or to data.json. A field whose text cannot be used says why on a line
// under it ("no es un número", "fuera de 0 a 99"), which a screen reader hears as the
// field's description.

#include "pricelist/row_pricing.h"

#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class QLabel;
class QLineEdit;

namespace tarvello {

// The texts the three fields start with.
struct PercentageTexts {
    QString comision, iva, descuento;
};

class PercentageFields : public QWidget {
    Q_OBJECT

public:
    // One field as it stands: its value (none when it holds nothing but spaces, so rows take
    // their own column) and why it cannot be used, empty when it can.
    struct Reading {
        std::optional<double> value;
        QString problem;
    };

    PercentageFields(const PercentageTexts& start, QWidget* parent);

    // Field i (0 comisión, 1 IVA, 2 descuento), read with either decimal mark and rounded
    // as the main window rounds its fields, then judged by the main window's range gates:
    // "10,5" gives 10.5; "12,,", "1.000,5" give "no es un número"; 150 as the commission
    // gives "fuera de 0 a 99"; -1 as the VAT or the discount "no puede ser negativo".
    Reading reading(std::size_t i) const;
    // The fields as defaults; nothing at all when a field cannot be read.
    std::optional<pricelist::DefaultPercentages> read() const;
    // read(), when every field also passes its range gate.
    std::optional<pricelist::DefaultPercentages> usable() const;
    // The first field that cannot be used, with its caption: "Comisión %: fuera de 0 a 99";
    // empty when all can.
    QString problem() const;

    // The fields in their order on screen, for the window's Tab order.
    const std::array<QLineEdit*, 3>& fields() const { return fields_; }

Q_SIGNALS:
    // Once for every edit the user makes to a field (edit_trigger.h): a key, a paste, a
    // cut, a drop, an undo; the lines under the fields already tell the new state.
    void edited();

private:
    void add_field(std::size_t i, const char* name, const QString& caption, const QString& text);
    void show_problems();

    std::array<QLineEdit*, 3> fields_{};  // comisión, IVA, descuento
    std::array<QLabel*, 3> problems_{};   // the line under each field
};

} // namespace tarvello
