#pragma once

// The price-list window, "Lista de precios": the user opens a product list (CSV), sees
// every row priced with the engine behind the command line, sets the default commission,
// VAT and discount for rows without their own, and saves the priced list.
//
// The window only shows and asks: the list's rows live in a PriceListModel, and reading,
// pricing and saving run on the PriceListLoader's thread, which hands the rows over in
// blocks, so typing and scrolling never wait for a long list. The three fields start from
// the main window's values and never write back to it or to data.json.

#include "gui/price_list_errors.h"
#include "gui/price_list_loader.h"
#include "gui/price_list_model.h"

#include <QString>
#include <QWidget>

#include <optional>

class QEvent;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QTableView;

namespace tarvello {

class ResultAnnouncer;

// The texts the three percentage fields start with.
struct PercentageTexts {
    QString comision, iva, descuento;
};

class PriceListWindow : public QWidget {
    Q_OBJECT

public:
    PriceListWindow(QWidget* main_window, const PercentageTexts& start);

    // Asks for a list with a file dialog showing CSV files, then opens it.
    void choose_file();
    // Reads and prices the list at path; the list shown so far stays until the new one is
    // known to be readable.
    void open_file(const QString& path,
                   pricelist::DecimalChoice decimal = pricelist::DecimalChoice::automatic);
    // Asks where to save with a file dialog, then saves.
    void choose_save_file();
    // Writes the priced list to path, asking first when path is the opened list.
    void save_to(const QString& path);

    // As wide as the opened list's columns, once its first rows are in.
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Task { none, opening, repricing, saving };

    QWidget* make_buttons();
    QWidget* make_fields(const PercentageTexts& start);
    QLineEdit* add_field(QWidget* row, const char* name, const QString& caption,
                         const QString& text);
    void connect_loader();

    std::optional<pricelist::DefaultPercentages> read_fields() const;
    void reprice_from_fields();
    void ask_decimals(const pricelist::AmbiguousDecimals& decimals);
    void write(const QString& path);
    void cancel();

    void begin(Task task);
    void end_task();
    void show_message(const QString& message);
    void show_summary();
    void select_error_row(const QModelIndex& entry);
    void fit_columns_to_first_rows();

    PriceListModel* model_;
    PriceListErrors* errors_;
    PriceListLoader* loader_;

    QPushButton* abrir_ = nullptr;
    QPushButton* guardar_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QProgressBar* progreso_ = nullptr;
    QLineEdit* comision_ = nullptr;
    QLineEdit* iva_ = nullptr;
    QLineEdit* descuento_ = nullptr;
    QLabel* mensaje_ = nullptr;
    QLabel* resumen_ = nullptr;
    QTableView* tabla_ = nullptr;
    QListView* errores_ = nullptr;
    ResultAnnouncer* announcer_ = nullptr;

    Task task_ = Task::none;
    QString requested_path_;  // the list being opened
    QString opened_path_;     // the list shown
    bool rows_arriving_ = false;
    int wide_enough_ = 0;                  // width that shows every column of the first rows
    bool defaults_problem_shown_ = false;  // the message line says a default is missing
};

// Opens a new price-list window over main_window, shows it and returns it.
PriceListWindow* open_price_list_window(QWidget* main_window, const PercentageTexts& start);

} // namespace tarvello
