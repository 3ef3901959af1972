#pragma once

// The price calculation behind the main window's results: from a unit cost and three
// percentages to the seven result texts. The commission is a margin on the selling price:
// the price before discount is the one of which the commission is the given share.

#include <QString>
#include <QStringView>

#include <optional>

namespace tarvello {

// The four entry fields, each read with parse_number and rounded with round2.
struct PriceInputs {
    double costo;             // unit cost
    double comision_deseada;  // desired commission, percent of the price
    double impuesto;          // VAT, percent
    double desc;              // discount, percent
};

// Reads the four entry texts in order; throws InvalidNumber at the first unreadable one.
PriceInputs read_price_inputs(QStringView costo, QStringView comision, QStringView iva,
                              QStringView descuento);

// The range tests on the rounded inputs, in the order they are made: the first that fails.
enum class PriceGate {
    passed,
    costo,      // the cost is not above zero (NaN included)
    comision,   // the commission is outside [0, 99] (NaN included)
    impuesto,   // the VAT is below zero (NaN passes)
    descuento,  // the discount is below zero (NaN passes)
};

// check_price_gates({100, 30, 21, -1}) == PriceGate::descuento
PriceGate check_price_gates(const PriceInputs& inputs);

// Every step of the calculation, as doubles.
struct PriceFigures {
    double pas1, pas2, pas3, pas4, pas5;  // the steps towards the subtotal
    double result;                        // subtotal: discounted price before VAT
    double earning;                       // subtotal minus cost; negative for a loss
    double t;                             // VAT amount
    double valor_final;                   // subtotal plus VAT
    double margin_earning;                // earning as a percentage of the subtotal
    double margin_cost;                   // final price as a percentage gain on the cost
    double gobierno;                      // final price as a percentage gain on the subtotal

    bool loss;  // earning < 0: the window shows "Pérdida" in white on red
};

// The numbers behind every price shown or written: nothing when a gate fails, else each
// step as one double operation in a fixed order (the exact results depend on it). A
// discount of 100 makes the subtotal zero; the margins then follow IEEE division (-inf, nan).
// compute_price({100, 30, 21, 0})->valor_final == 172.857142857142...
std::optional<PriceFigures> compute_price(const PriceInputs& inputs);

// The figures and the texts of the seven result labels.
struct PriceResult : PriceFigures {
    QString subtotal;
    QString margen_descuento;
    QString ganancia;
    QString margen_de_ganancia;
    QString margen_sobre_costo;
    QString total;
    QString margen_iva;
};

// compute_price with the label texts, or nothing when an input is out of range: a cost not above zero,
// a commission outside [0, 99], or a negative VAT or discount (NaN fails the first two and
// passes the last). A discount of 100 makes the subtotal zero; the margins then follow
// IEEE division and show -inf and nan.
// price({100, 30, 21, 0})->total == "Precio: 172.86"
std::optional<PriceResult> price(const PriceInputs& inputs);

} // namespace tarvello
