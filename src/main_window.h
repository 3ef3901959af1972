#pragma once

// The main window. Its constructor builds the window from the top down: the black header
// with the button that opens inflation windows, the four entry fields, the prefill of the
// three percentages from the settings file, and the result labels. Every key release in an
// entry field runs calc(), which reads the fields through the price calculation, writes the
// seven labels and, after a complete update, queues a save of the percentages that runs
// once the labels are painted. A complete update also hands the price and the earning to
// the announcer, which speaks them to a screen reader once typing pauses.

#include "settings.h"

#include <QWidget>

#include <optional>

class QEvent;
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
    MainWindow();
    ~MainWindow() override;  // saves an update still queued when the window goes

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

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
    void queue_save(const PriceInputs& inputs);
    void save_queued();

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

    // The percentages of the latest complete update not yet written; set while a save is queued.
    std::optional<Percentages> unsaved;
};

} // namespace tarvello
