#pragma once

// The price-list window, "Lista de precios": the user opens a product list (CSV), sees
// every row priced with the engine behind the command line, sets the default commission,
// VAT and discount for rows without their own, and saves the priced list.
//
// The window only shows and asks: the list's rows live in a PriceListModel, and reading,
// pricing and saving run on the PriceListLoader's thread, which hands the rows over in
// blocks, so typing and scrolling never wait for a long list. The loader says which
// request is under way; the window keeps no state of its own about it. The three fields
// (fields.h) start from the main window's values and never write back to it or to
// data.json; every edit in them, and in the commercial controls below them
// (commercial_controls.h), reprices the list. A field that cannot be used leaves the
// table as it was, and a line over the table says which percentages its prices are for;
// "Guardar como…" then refuses with the field's reason. A list that needs a default the
// fields do not give waits, and opens as soon as they give it. A list that cannot be
// priced as it stands brings up the column choices (choices_dialog.h), and is read again
// with what the user chose there; the list shown keeps those options for the next choices.

#include "gui/price_list/commercial_controls.h"
#include "gui/price_list/errors.h"
#include "gui/price_list/fields.h"
#include "gui/price_list/loader.h"
#include "gui/price_list/model.h"
#include "gui/price_list/row_sorter.h"
#include "gui/price_list/row_view.h"

#include <QString>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class QTableView;

namespace tarvello {

class FindBar;
class ResultAnnouncer;

class PriceListWindow : public QWidget {
    Q_OBJECT

public:
    PriceListWindow(QWidget* main_window, const PercentageTexts& start);

    // Asks for a list with a file dialog showing CSV files, then opens it.
    void choose_file();
    // Reads and prices the list at path, as read says (by default the header on the first
    // line, the columns found by their names); the list shown so far comes back if the new
    // one cannot be read to its end or its reading is cancelled.
    void open_file(const QString& path, const pricelist::ReadOptions& read = {});
    // The column choices (choices_dialog.h) for the list shown, or for the last one that
    // could not be read for its columns; problem says why they are offered, if they are.
    void choose_columns(const QString& problem = {});
    // Asks where to save with a file dialog, then saves.
    void choose_save_file();
    // Writes the priced list to path, asking first when path is the opened list; refuses,
    // saying why, while a field holds a value the list cannot be priced with.
    void save_to(const QString& path);

    // As wide as the opened list's columns, once its first rows are in.
    QSize sizeHint() const override;

private:
    QWidget* make_buttons();
    QWidget* make_table_tools();
    QTableView* make_table();
    void sort_by(int column, Qt::SortOrder order);
    QListView* make_error_list(QLayout* column);
    void connect_loader();

    void reprice_from_fields();
    QString fields_problem() const;
    void open_waiting_list();
    void show_prices_note();
    void ask_decimals(const pricelist::AmbiguousDecimals& decimals);
    void offer_columns_if_nothing_priced();
    void write(const QString& path);
    void cancel();

    void show_busy();
    void show_idle();
    void forget_unfinished_list();
    void show_message(const QString& message);
    void show_summary();
    void select_error_row(const QModelIndex& entry);
    void fit_columns(bool whole_list);
    void place_results();

    PriceListModel* model_;
    RowView* view_;                 // the rows of model_ the table shows, in its order
    PriceListErrors* error_model_;  // what errores_ shows
    PriceListLoader* loader_;
    RowSorter* sorter_;

    QPushButton* abrir_ = nullptr;
    QPushButton* guardar_ = nullptr;
    QPushButton* columnas_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QProgressBar* progreso_ = nullptr;
    PercentageFields* fields_ = nullptr;
    CommercialControls* commercial_ = nullptr;
    QLabel* mensaje_ = nullptr;
    QLabel* resumen_ = nullptr;
    QLabel* precios_anteriores_ = nullptr;  // the table's prices are not the fields'
    QLabel* errores_titulo_ = nullptr;
    QComboBox* filtro_ = nullptr;
    FindBar* buscar_ = nullptr;
    QTableView* tabla_ = nullptr;
    QListView* errores_ = nullptr;
    ResultAnnouncer* announcer_ = nullptr;

    QString requested_path_;  // the list being opened, or the last one asked for
    QString opened_path_;     // the list shown
    QString previous_path_;   // the list shown before the one being read
    // A list that waits for the fields to give the defaults it needs, and the percentages
    // it was refused with.
    QString waiting_path_;
    std::optional<pricelist::DefaultPercentages> refused_defaults_;
    pricelist::ReadOptions requested_read_;  // how the list being opened is read
    // The list the column choices are for, and how it was read: the list shown, or one
    // that failed for its columns since.
    QString columns_path_;
    pricelist::ReadOptions columns_read_;
    int wide_enough_ = 0;                  // width that shows every column of the first rows
    bool defaults_problem_shown_ = false;  // the message line says why the fields cannot be used
};

// Opens a new price-list window over main_window, shows it and returns it.
PriceListWindow* open_price_list_window(QWidget* main_window, const PercentageTexts& start);

} // namespace tarvello
