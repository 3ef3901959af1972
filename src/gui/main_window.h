#pragma once

// The main window. Its constructor builds the window from the top down: the black header
// with the button that opens inflation windows, the four entry fields, the prefill of the
// three percentages from the settings file, and the result labels. Every key release in an
// entry field, and every other change the user makes to a field's text (EditTrigger), runs
// calc(), which reads the fields through the price calculation, writes the seven labels
// and, after a complete update, hands the percentages to the settings writer, which saves
// them on its own thread, and the price and the earning to the announcer, which speaks
// them to a screen reader once typing pauses.

#include "settings/settings_writer.h"

#include <QWidget>

#include <memory>

class QDragEnterEvent;
class QDropEvent;
class QGridLayout;
class QLineEdit;
class QPushButton;

namespace tarvello {

struct PriceInputs;
struct PriceResult;
class ResultAnnouncer;
class ResultLabel;

class MainWindow : public QWidget {
    Q_OBJECT

public:
    // The writer saves every complete update; the window's end waits for its last save.
    explicit MainWindow(std::unique_ptr<SettingsWriter> writer = std::make_unique<SettingsWriter>());

    // Opens a price-list window whose percentages start from this window's fields, and in
    // it the list at path, or a file dialog when path is empty.
    void open_price_list(const QString& path = {});

    // Shows the sale-price window over this one, following its fields (Ctrl+P).
    void open_sale_price();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QWidget* make_header();
    QWidget* make_inputs();
    QLineEdit* add_input_group(QGridLayout* grid, int row, int column, const char* name,
                               const QString& caption, int padding);
    QWidget* make_first_results_row();

    void calc();
    void show_results(const PriceResult& outcome);
    void clear_results();
    void prefill_percentages();
    void add_price_list_ways_in();
    void add_sale_price_way_in();

    QLineEdit* costo_unitario = nullptr;
    QLineEdit* comision = nullptr;
    QLineEdit* iva = nullptr;
    QLineEdit* descuento = nullptr;
    QPushButton* open_inflation = nullptr;

    ResultLabel* margen_descuento = nullptr;
    ResultLabel* ganancia = nullptr;
    ResultLabel* subtotal = nullptr;
    ResultLabel* margen_de_ganancia = nullptr;
    ResultLabel* margen_sobre_costo = nullptr;
    ResultLabel* margen_iva = nullptr;
    ResultLabel* total = nullptr;
    ResultAnnouncer* announcer = nullptr;  // speaks the price and the earning to readers

    const std::unique_ptr<SettingsWriter> settings_writer;
};

} // namespace tarvello
