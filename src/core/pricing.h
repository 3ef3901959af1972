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

// Every step of the calculation and the texts of the seven result labels.
struct PriceResult {
    double pas1, pas2, pas3, pas4, pas5;  // the steps towards the subtotal
    double result;                        // subtotal: discounted price before VAT
    double earning;                       // subtotal minus cost; negative for a loss
    double t;                             // VAT amount
    double valor_final;                   // subtotal plus VAT
    double margin_earning;                // earning as a percentage of the subtotal
    double margin_cost;                   // final price as a percentage gain on the cost
    double gobierno;                      // final price as a percentage gain on the subtotal

    bool loss;  // earning < 0: the window shows "Pérdida" in white on red

    QString subtotal;
    QString margen_descuento;
    QString ganancia;
    QString margen_de_ganancia;
    QString margen_sobre_costo;
    QString total;
    QString margen_iva;
};

// Works out the results, or nothing when an input is out of range: a cost not above zero,
// a commission outside [0, 99], or a negative VAT or discount (NaN fails the first two and
// passes the last). A discount of 100 makes the subtotal zero; the margins then follow
// IEEE division and show -inf and nan.
// price({100, 30, 21, 0})->total == "Precio: 172.86"
std::optional<PriceResult> price(const PriceInputs& inputs);

} // namespace tarvello
