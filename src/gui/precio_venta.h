#pragma once

// The sale-price window, "Precio de venta": for the product in the main window, the
// commercial prices on either side of its price for a chosen rounding and direction, and
// the figures at a price the user types as the one the shopper should pay.
//
// The window reads the main window's four fields as the main window's calculation does
// (read_price_inputs, compute_price) whenever the user edits one of them or one of its own
// fields or choices, and says why when there is no price. Every figure comes from the
// core (price_ending.h, shopper_price.h); the window only picks and shows. A flag reads
// as text ("Aviso: pérdida", "Aviso: bajo el margen mínimo") on colours of its own.

#include <QWidget>

#include <optional>

class QComboBox;
class QGridLayout;
class QLineEdit;

namespace tarvello {

struct PriceInputs;
struct ShopperFigures;
class ResultAnnouncer;
class ResultLabel;

// The main window's entry fields, in the order read_price_inputs takes them.
struct PriceFields {
    QLineEdit* costo;
    QLineEdit* comision;
    QLineEdit* iva;
    QLineEdit* descuento;
};

// A top-level window over the main window that closes with it and frees itself when
// closed; it watches the main window's fields for as long as it lives.
class SalePriceWindow : public QWidget {
    Q_OBJECT

public:
    SalePriceWindow(QWidget* main_window, const PriceFields& fields);

    // The labels of one price and its figures, top down; a candidate's block has no
    // commission and no highest cost.
    struct Block {
        ResultLabel* pvp = nullptr;
        ResultLabel* base_imponible = nullptr;
        ResultLabel* cuota_iva = nullptr;
        ResultLabel* ganancia = nullptr;
        ResultLabel* margen = nullptr;
        ResultLabel* comision = nullptr;
        ResultLabel* coste_maximo = nullptr;
        ResultLabel* aviso = nullptr;
    };

private:
    QWidget* make_choices();
    QLineEdit* add_field(QGridLayout* grid, int row, int column, const char* name,
                         const QString& caption);
    void add_captioned(QGridLayout* grid, int row, int column, const char* name,
                       const QString& caption, QWidget* field);
    QWidget* make_block(const char* prefix, Block& block, bool with_commission);

    // Reads everything and shows every line again.
    void update();
    // The candidates' blocks; returns the one the direction picks, or null after showing
    // why there are none.
    const Block* show_candidates(const PriceInputs& inputs, double valor_final,
                                 std::optional<double> margen_minimo);
    void show_target(const PriceInputs& inputs, std::optional<double> margen_minimo);

    PriceFields fields_;
    QComboBox* redondeo_ = nullptr;
    QLineEdit* importe_ = nullptr;
    QComboBox* sentido_ = nullptr;
    QLineEdit* margen_minimo_ = nullptr;
    QLineEdit* objetivo_ = nullptr;
    ResultLabel* actual_ = nullptr;    // the main window's price, or why there is none
    ResultLabel* problema_ = nullptr;  // why this window's own choices cannot be used
    Block debajo_, encima_, meta_;     // below and above the price, and at the target price
    ResultAnnouncer* announcer_ = nullptr;
};

// Shows the sale-price window over main_window, reading its fields: the one already open,
// raised, or a new one. Returns at once.
SalePriceWindow* precio_venta(QWidget* main_window, const PriceFields& fields);

} // namespace tarvello
