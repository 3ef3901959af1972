#pragma once

// "Columnas de la lista" ("lista_columnas_dialogo"): the first lines of a list and the
// choices the list command's options make, for a list that cannot be priced as it stands
// and for any list opened: the header line (a click on a line of the preview, or the spin
// box "lista_columnas_cabecera"; the lines above it are written back as a banner), the cost
// column ("lista_columnas_coste"), the commission, VAT and discount columns or "ninguna",
// so that the field's default applies to every row ("lista_columnas_comision", "_iva",
// "_descuento"), the field delimiter and the decimal mark, both "automático" by default
// ("lista_columnas_separador", "lista_columnas_decimal").
//
// The combos offer the named fields of the chosen header line (a name given twice is
// offered once: the list takes its first column) and start from the options the list was
// opened with, or from the columns the usual names find. The preview is read on the GUI
// thread, straight from the file: the sniffer's 64 KiB sample and the first 40 records,
// each bounded at 16 MiB, so it takes no longer than a glance at the file.
//
// Window-modal like the window's other questions (dialogs.h): "Abrir con estas columnas"
// ("lista_columnas_abrir", the default button, enabled once a cost column is chosen) calls
// answer with the options; "Cancelar" calls nothing.

#include "pricelist/list_layout.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <string>

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;

namespace tarvello {

class ListPreviewModel;

using ReadOptionsAnswer = std::function<void(const pricelist::ReadOptions& read)>;

// Opens the choices over parent for the list at path; problem, when not empty, is why the
// list could not be priced, shown above the preview. With a problem and no line to show
// (an empty list), nothing opens.
void ask_list_columns(QWidget* parent, const QString& path, const QString& problem,
                      const pricelist::ReadOptions& start, const ReadOptionsAnswer& answer);

class ListColumnsDialog : public QDialog {
    Q_OBJECT

public:
    ListColumnsDialog(QWidget* parent, const QString& path, const QString& problem,
                      const pricelist::ReadOptions& start);

    // The options as chosen: those the dialog started from, with its choices in place.
    pricelist::ReadOptions options() const;
    // The preview holds a line at least.
    bool has_lines() const;

Q_SIGNALS:
    void chosen(const pricelist::ReadOptions& read);

private:
    // A column choice as the combos hold it: the header's name, or none.
    struct Wanted {
        std::string cost;
        std::array<pricelist::ColumnChoice, 3> percentages;  // commission, VAT, discount
    };

    QGridLayout* make_choices(const pricelist::ReadOptions& start);
    QComboBox* add_choice(QGridLayout* grid, int row, int column, const QString& caption,
                          const char* name);
    void read_preview();
    void take_header_row(int row);
    void show_header_row(int row);
    void fill_columns(const Wanted& wanted);
    Wanted current_choices() const;
    // The field of the header line in this column, which a combo offers.
    std::string header_field(std::size_t column) const;
    void show_roles();
    void fit_preview_columns();
    std::optional<int> header_row() const;

    QString path_;
    pricelist::ReadOptions start_;
    ListPreviewModel* model_;
    QLabel* aviso_ = nullptr;
    QTableView* vista_ = nullptr;
    QSpinBox* cabecera_ = nullptr;
    QComboBox* coste_ = nullptr;
    std::array<QComboBox*, 3> porcentajes_{};  // commission, VAT, discount
    QComboBox* separador_ = nullptr;
    QComboBox* decimal_ = nullptr;
    QPushButton* abrir_ = nullptr;
};

} // namespace tarvello
