/*
 * Shows the first records of a list, lets the user mark the header record, the cost and percentage
 * columns and the two separators, and hands the result back as read options. Data flows one way:
 * read_preview loads the records into the model, show_header_row marks one of them, fill_columns
 * offers its fields in the combos, and show_roles marks the chosen columns and enables the accept
 * button. When the header line or the delimiter changes, the choices travel as header names,
 * because the column numbers belong to the old split. Programmatic changes to the widgets are made
 * with their signals blocked, so only the user's own edits start this chain.
 */
#include "gui/price_list/choices_dialog.h"

#include "gui/price_list/preview_model.h"
#include "gui/screen_fit.h"
#include "gui/widget_style.h"
#include "listio/list_input.h"
#include "listio/list_records.h"
#include "pricelist/price_list_error.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace tarvello {

namespace {

// The most records the preview asks for; a header line further down cannot be picked here, and
// row_of_line takes it to the last record shown.
constexpr std::size_t preview_lines = 40;
// In pixels, the cap fit_preview_columns puts on each column.
constexpr int widest_column = 240;

// The list's first lines split by the delimiter (0: as sniffed), or why they cannot be read.
std::pair<pricelist::ListPreview, QString> preview_of(const QString& path, char delimiter)
{
    // Both ways of failing, a file that does not open and one that cannot be split, end as an
    // empty preview with the reason in the second member, so a caller has only that text to test.
    ListInput input;
    if (auto problem = open_list_input(QFile::encodeName(path).toStdString(), input))
        return {{}, QString::fromStdString(*problem)};
    try {
        return {preview_list_input(input, delimiter, preview_lines), {}};
    } catch (const pricelist::PriceListError& error) {
        return {{}, QString::fromUtf8(error.what())};
    }
}

// The position in this array is the index in the separator combo, so it must keep the order of
// delimiter_names: index 2 is the comma in both. A delimiter is added at the same place in the two
// arrays.
constexpr char delimiters[] = {0, ';', ',', '\t', '|'};
const char* const delimiter_names[] = {"automático", "; (punto y coma)", ", (coma)", "tabulador",
                                       "| (barra)"};
// Paired by position with decimal_names, as the delimiters are with theirs.
constexpr pricelist::DecimalChoice decimal_choices[] = {
    pricelist::DecimalChoice::automatic, pricelist::DecimalChoice::comma,
    pricelist::DecimalChoice::point};
const char* const decimal_names[] = {"automático", "coma decimal", "punto decimal"};
// In the order of porcentajes_ and Wanted::percentages, which fill_columns walks with the same
// index.
constexpr pricelist::ColumnRole percentage_roles[] = {
    pricelist::ColumnRole::comision, pricelist::ColumnRole::iva, pricelist::ColumnRole::descuento};

// A value that is not in the table gives 0, which is the automatic entry of both tables: a
// starting delimiter of ':' shows as "automático".
template <typename Value, std::size_t n>
int index_of(const Value (&values)[n], Value value)
{
    for (std::size_t i = 0; i < n; ++i)
        if (values[i] == value)
            return static_cast<int>(i);
    return 0;
}

// The column a combo holds, or none ("ninguna", or nothing chosen).
std::optional<std::size_t> chosen_column(const QComboBox* combo)
{
    // An item's data is its column in the header line, or -1 for "ninguna". With no current item
    // the data is invalid and toInt gives 0, which would pass for the first column; the test of
    // currentIndex rules that out.
    const int column = combo->currentData().toInt();
    return combo->currentIndex() >= 0 && column >= 0 ? std::optional(static_cast<std::size_t>(column))
                                                     : std::nullopt;
}

// The row of the record that holds a line: a quoted field may span several lines.
int row_of_line(const std::vector<pricelist::PreviewLine>& lines, std::uint64_t line)
{
    int row = 0;
    while (row + 1 < static_cast<int>(lines.size()) && lines[static_cast<std::size_t>(row + 1)].line <= line)
        ++row;
    return row;
}

// The header line the list was opened with, else the first line that names a cost column
// (a banner above it), else the first line.
int first_header_row(const std::vector<pricelist::PreviewLine>& lines, std::uint64_t header_line)
{
    // A header_line of 0 means that none was given, since file lines count from 1.
    if (header_line != 0)
        return row_of_line(lines, header_line);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& fields = lines[i].fields;
        if (std::any_of(fields.begin(), fields.end(), [](const std::string& field) {
                return pricelist::role_of(field) == pricelist::ColumnRole::costo;
            }))
            return static_cast<int>(i);
    }
    return 0;
}

} // namespace

void ask_list_columns(QWidget* parent, const QString& path, const QString& problem,
                      const pricelist::ReadOptions& start, const ReadOptionsAnswer& answer)
{
    // Built before deciding whether to show it: the constructor reads the preview, and has_lines
    // depends on that.
    auto* dialog = new ListColumnsDialog(parent, path, problem, start);
    if (!problem.isEmpty() && !dialog->has_lines()) {
        delete dialog;  // an empty list: nothing to choose from, and the window says why
        return;
    }
    // From here on the dialog frees itself when it closes, whether accepted or cancelled; nobody
    // else holds it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // The connection keeps its own copy of answer, so the caller's may go at once, but whatever it
    // captures by reference must outlive the dialog.
    QObject::connect(dialog, &ListColumnsDialog::chosen, dialog, answer);
    // open returns immediately; the answer comes later, from the event loop.
    dialog->open();
}

// The order matters: the widgets first, then the connections, then the first read, header row and
// fill, each of which needs what the one before it set up.
ListColumnsDialog::ListColumnsDialog(QWidget* parent, const QString& path, const QString& problem,
                                     const pricelist::ReadOptions& start)
    : QDialog(parent),
      path_(path),
      start_(start),
      model_(new ListPreviewModel(this))
{
    setObjectName(QStringLiteral("lista_columnas_dialogo"));
    setWindowTitle(QStringLiteral("Columnas de la lista"));
    auto* column = new QVBoxLayout(this);

    // A reason that lists a header of thousands of columns is cut: the preview shows them.
    constexpr qsizetype longest_reason = 300;
    auto* why = named(new QLabel(problem.size() > longest_reason
                                     ? problem.first(longest_reason) + QStringLiteral("…")
                                     : problem,
                                 this),
                      "lista_columnas_problema");
    why->setWordWrap(true);
    why->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont bold = why->font();
    bold.setBold(true);
    why->setFont(bold);
    why->setVisible(!problem.isEmpty());
    column->addWidget(why);

    auto* caption = new QLabel(QStringLiteral("Primeras líneas de %1: elija la &línea de la cabecera y las columnas.")
                                   .arg(QFileInfo(path).fileName()),
                               this);
    caption->setWordWrap(true);
    column->addWidget(caption);
    aviso_ = named(new QLabel(this), "lista_columnas_aviso");
    aviso_->setWordWrap(true);
    aviso_->hide();
    column->addWidget(aviso_);

    vista_ = named(new QTableView(this), "lista_columnas_vista");
    // Comes before the connection to selectionModel() further down, because setModel gives the
    // view a new selection model and a connection to the earlier one would hear nothing.
    vista_->setModel(model_);
    vista_->setSelectionBehavior(QAbstractItemView::SelectRows);
    vista_->setSelectionMode(QAbstractItemView::SingleSelection);
    vista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the next control instead of walking through its cells, which the
    // tab order set below relies on.
    vista_->setTabKeyNavigation(false);
    vista_->setWordWrap(false);
    vista_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    vista_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Makes the caption's mnemonic move the focus to the preview.
    caption->setBuddy(vista_);
    vista_->setAccessibleName(QStringLiteral("Primeras líneas de la lista"));
    vista_->setAccessibleDescription(QStringLiteral("La línea elegida es la cabecera"));
    column->addWidget(vista_, 1);

    // Creates the spin box and the separator combo that read_preview uses, so it must run before
    // the first read.
    column->addLayout(make_choices(start));

    auto* buttons = new QDialogButtonBox(this);
    abrir_ = named(buttons->addButton(QStringLiteral("&Abrir con estas columnas"), QDialogButtonBox::AcceptRole),
                   "lista_columnas_abrir");
    abrir_->setDefault(true);
    auto* cancelar = named(buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole),
                           "lista_columnas_cancelar");
    column->addWidget(buttons);

    // The options are collected and handed over before accept closes the dialog, while its widgets
    // still hold the choices. Rejecting emits nothing.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Q_EMIT chosen(options());
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // activated comes only from the user, not from setCurrentIndex, so setting the combo in code
    // never reads the file again.
    connect(separador_, &QComboBox::activated, this, [this] {
        // The names and the row are taken before read_preview, which replaces the lines that
        // current_choices looks the names up in.
        const Wanted wanted = current_choices();
        const std::optional<int> row = header_row();
        read_preview();
        // Another delimiter may give fewer records: row 7 of a preview that now has 5 becomes row
        // 4. With no records the result is -1, which show_header_row ignores.
        show_header_row(std::min(row.value_or(0), model_->rowCount() - 1));
        fill_columns(wanted);
    });
    connect(vista_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    take_header_row(current.row());
            });
    connect(cabecera_, &QSpinBox::valueChanged, this, [this](int line) {
        take_header_row(row_of_line(model_->preview().lines, static_cast<std::uint64_t>(line)));
    });
    for (QComboBox* combo : {coste_, porcentajes_[0], porcentajes_[1], porcentajes_[2]})
        connect(combo, &QComboBox::currentIndexChanged, this, &ListColumnsDialog::show_roles);

    read_preview();
    // The clamp turns row 0 into -1 when the preview is empty.
    show_header_row(std::min(first_header_row(model_->preview().lines, start.header_line),
                             model_->rowCount() - 1));
    fill_columns({start.cost_column, {start.comision_column, start.iva_column, start.descuento_column}});

    set_tab_order({vista_, cabecera_, separador_, coste_, decimal_, porcentajes_[0], porcentajes_[1],
                   porcentajes_[2], abrir_, cancelar});
    fit_to_screen(this, {620, 460});
    // The arrow keys choose the header line straight away.
    vista_->setFocus();
}

// The header line's spin box and the six combos, two to a row, captions before them.
QGridLayout* ListColumnsDialog::make_choices(const pricelist::ReadOptions& start)
{
    auto* grid = new QGridLayout;
    cabecera_ = named(new QSpinBox(this), "lista_columnas_cabecera");
    auto* cabecera_caption = new QLabel(QStringLiteral("Línea de la ca&becera"), this);
    grid->addWidget(cabecera_caption, 0, 0);
    grid->addWidget(cabecera_, 0, 1);
    name_by_caption(cabecera_caption, cabecera_);
    cabecera_->setAccessibleName(QStringLiteral("Línea de la cabecera"));
    separador_ = add_choice(grid, 0, 2, QStringLiteral("&Separador de campos"), "lista_columnas_separador");
    for (const char* name : delimiter_names)
        separador_->addItem(QString::fromUtf8(name));
    separador_->setCurrentIndex(index_of(delimiters, start.delimiter));
    coste_ = add_choice(grid, 1, 0, QStringLiteral("C&oste"), "lista_columnas_coste");
    // Seen while the combo's index is -1, that is, while no cost column is chosen.
    coste_->setPlaceholderText(QStringLiteral("elija una columna"));
    decimal_ = add_choice(grid, 1, 2, QStringLiteral("Separador &decimal"), "lista_columnas_decimal");
    for (const char* name : decimal_names)
        decimal_->addItem(QString::fromUtf8(name));
    decimal_->setCurrentIndex(index_of(decimal_choices, start.decimal));
    // The order has to match percentage_roles, and options and show_roles read these by fixed
    // index.
    porcentajes_ = {add_choice(grid, 2, 0, QStringLiteral("Co&misión %"), "lista_columnas_comision"),
                    add_choice(grid, 2, 2, QStringLiteral("&IVA %"), "lista_columnas_iva"),
                    add_choice(grid, 3, 0, QStringLiteral("Desc&uento %"), "lista_columnas_descuento")};
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return grid;
}

// Takes two grid cells, the caption at column and the combo at column + 1, so callers pass 0 or 2
// and the stretch goes to columns 1 and 3.
QComboBox* ListColumnsDialog::add_choice(QGridLayout* grid, int row, int column, const QString& caption,
                                         const char* name)
{
    auto* label = new QLabel(caption, this);
    auto* combo = named(new QComboBox(this), name);
    // Keeps a long header name from widening the combo, and with it the dialog, each time the
    // items are replaced.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(12);
    grid->addWidget(label, row, column);
    grid->addWidget(combo, row, column + 1);
    name_by_caption(label, combo);
    combo->setAccessibleName(QString(caption).remove(u'&'));
    return combo;
}

void ListColumnsDialog::read_preview()
{
    auto [preview, problem] = preview_of(path_, delimiters[separador_->currentIndex()]);
    // The warning is set on each read, so a successful one clears what an earlier failure left.
    aviso_->setText(problem.isEmpty() ? QString() : QStringLiteral("No se pueden ver sus líneas: ") + problem);
    aviso_->setVisible(!problem.isEmpty());
    model_->set_preview(std::move(preview));
    const auto& lines = model_->preview().lines;
    // A new range can move the value, and valueChanged would then choose a header line in the
    // middle of the reload.
    const QSignalBlocker quiet(cabecera_);
    // Runs from the line where the first record starts to the line where the last one starts:
    // records at 1, 2 and 5 give 1 to 5. An empty preview gives 0 to 0.
    cabecera_->setRange(lines.empty() ? 0 : static_cast<int>(lines.front().line),
                        lines.empty() ? 0 : static_cast<int>(lines.back().line));
}

bool ListColumnsDialog::has_lines() const
{
    return model_->rowCount() > 0;
}

std::optional<int> ListColumnsDialog::header_row() const
{
    return model_->header_row();
}

// A header line the user chose: the combos are filled from it, keeping what they held
// where it has the same names.
void ListColumnsDialog::take_header_row(int row)
{
    if (row == header_row())
        return;
    // Taken before show_header_row, since header_field looks names up in whichever line is the
    // header at that moment.
    const Wanted wanted = current_choices();
    show_header_row(row);
    fill_columns(wanted);
}

void ListColumnsDialog::show_header_row(int row)
{
    if (row < 0)
        return;
    {
        // Without the blockers, setting the row and the spin box would call take_header_row again
        // through their signals.
        const QSignalBlocker quiet_view(vista_->selectionModel());
        vista_->selectionModel()->setCurrentIndex(model_->index(row, 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        const QSignalBlocker quiet_spin(cabecera_);
        cabecera_->setValue(static_cast<int>(model_->preview().lines[static_cast<std::size_t>(row)].line));
    }
    // The view learns of a new current row from the signals blocked above, so it is repainted and
    // scrolled by hand.
    vista_->viewport()->update();
    vista_->scrollTo(model_->index(row, 0));
    model_->set_header_row(row);
}

// Needs a header row to be set and a column that line has; the columns held by the combos come
// from that same line.
std::string ListColumnsDialog::header_field(std::size_t column) const
{
    return model_->preview().lines[static_cast<std::size_t>(*header_row())].fields[column];
}

ListColumnsDialog::Wanted ListColumnsDialog::current_choices() const
{
    // An empty cost name means that no cost column is chosen.
    Wanted wanted;
    if (const std::optional<std::size_t> cost = chosen_column(coste_))
        wanted.cost = header_field(*cost);
    for (std::size_t i = 0; i < porcentajes_.size(); ++i) {
        const QComboBox* combo = porcentajes_[i];
        // Once filled, a percentage combo has at least "ninguna" selected, so an index below 0
        // means it has not been filled yet.
        if (combo->currentIndex() < 0)
            continue;  // automatic
        if (const std::optional<std::size_t> column = chosen_column(combo))
            wanted.percentages[i] = {pricelist::ColumnChoice::Mode::named, header_field(*column)};
        else
            wanted.percentages[i].mode = pricelist::ColumnChoice::Mode::none;
    }
    return wanted;
}

// Each combo offers the header line's named fields; the choice wanted is kept where the
// line has it, and a choice of a column by its usual name is made where it has not.
void ListColumnsDialog::fill_columns(const Wanted& wanted)
{
    const std::optional<int> row = header_row();
    // A named empty vector, so that fields has something to refer to for the whole function when
    // there is no header row.
    const std::vector<std::string> none;
    const std::vector<std::string>& fields =
        row ? model_->preview().lines[static_cast<std::size_t>(*row)].fields : none;
    std::vector<std::pair<std::string, int>> offered;  // header key, column
    for (std::size_t i = 0; i < fields.size() && i < static_cast<std::size_t>(preview_columns); ++i) {
        // Names are compared by their key. Fields whose keys are a, b, empty and b offer columns 0
        // and 1: the one without a key is left out, and so is the repeat.
        std::string key = pricelist::header_key(fields[i]);
        if (key.empty() || std::any_of(offered.begin(), offered.end(),
                                       [&](const auto& seen) { return seen.first == key; }))
            continue;
        offered.emplace_back(std::move(key), static_cast<int>(i));
    }
    // Returns a position in offered, not a column. If column 1 has no name, the field in column 2
    // is at position 1, and only the item's data holds the 2.
    const auto find = [&](const std::string& name) {
        const std::string key = pricelist::header_key(name);
        for (std::size_t i = 0; i < offered.size(); ++i)
            if (offered[i].first == key)
                return static_cast<int>(i);
        return -1;
    };
    // taken is also a position in offered, the one to pass over; -1 passes over nothing.
    const auto first_with_role = [&](pricelist::ColumnRole role, int taken) {
        for (std::size_t i = 0; i < offered.size(); ++i)
            if (static_cast<int>(i) != taken
                && pricelist::role_of(fields[static_cast<std::size_t>(offered[i].second)]) == role)
                return static_cast<int>(i);
        return -1;
    };
    const auto fill = [&](QComboBox* combo, bool with_none, int chosen) {
        // Clearing and refilling would otherwise call show_roles while some combos still hold the
        // old line's columns.
        const QSignalBlocker quiet(combo);
        combo->clear();
        if (with_none)
            combo->addItem(QStringLiteral("ninguna"), -1);
        for (const auto& [key, column] : offered)
            combo->addItem(preview_text(fields[static_cast<std::size_t>(column)]), column);
        // "ninguna" occupies index 0 where it is offered and shifts the rest by one: position 2
        // becomes index 3 in a percentage combo and stays 2 in the cost combo. Nothing found
        // selects "ninguna", or no item at all for the cost.
        combo->setCurrentIndex(chosen < 0 ? (with_none ? 0 : -1) : chosen + (with_none ? 1 : 0));
    };

    // The cost is settled first because the search by role for the percentages skips its column.
    int cost = wanted.cost.empty() ? -1 : find(wanted.cost);
    if (cost < 0)
        cost = first_with_role(pricelist::ColumnRole::costo, -1);
    fill(coste_, false, cost);
    for (std::size_t i = 0; i < porcentajes_.size(); ++i) {
        const pricelist::ColumnChoice& choice = wanted.percentages[i];
        int column = -1;
        if (choice.mode == pricelist::ColumnChoice::Mode::named)
            column = find(choice.name);
        // A named column that this line lacks falls back to the usual names, as an automatic
        // choice does; a choice of none stays none.
        if (column < 0 && choice.mode != pricelist::ColumnChoice::Mode::none)
            column = first_with_role(percentage_roles[i], cost);
        fill(porcentajes_[i], true, column);
    }
    // Called once here, after the last combo is filled, to stand in for the blocked signals.
    show_roles();
}

void ListColumnsDialog::show_roles()
{
    const std::optional<std::size_t> cost = chosen_column(coste_);
    // Reading a list needs a cost column, so without one there is nothing to accept and the
    // preview shows no roles.
    abrir_->setEnabled(cost.has_value());
    if (!cost) {
        model_->set_roles(std::nullopt);
        fit_preview_columns();
        return;
    }
    pricelist::ColumnRoles roles;
    roles.costo = *cost;
    roles.comision = chosen_column(porcentajes_[0]);
    roles.iva = chosen_column(porcentajes_[1]);
    roles.descuento = chosen_column(porcentajes_[2]);
    model_->set_roles(roles);
    fit_preview_columns();
}

// Once the header line's fonts and the roles' names are in. A few lines only: measuring
// every cell is quick; no column takes the whole width.
void ListColumnsDialog::fit_preview_columns()
{
    vista_->resizeColumnsToContents();
    // A column that needs 900 pixels gets 240, and one that needs 80 keeps its 80.
    for (int column = 0; column < model_->columnCount(); ++column)
        vista_->setColumnWidth(column, std::min(vista_->columnWidth(column), widest_column));
}

pricelist::ReadOptions ListColumnsDialog::options() const
{
    // Starts from the options received, so that any setting without a control here passes through
    // unchanged.
    pricelist::ReadOptions read = start_;
    read.delimiter = delimiters[separador_->currentIndex()];
    read.decimal = decimal_choices[decimal_->currentIndex()];
    const std::optional<int> row = header_row();
    // The record's line in the file, not its row in the preview, and taken from the model rather
    // than the spin box, which may stand on a later line of the same record. 0 stands for no
    // header line, as in first_header_row.
    read.header_line = row ? model_->preview().lines[static_cast<std::size_t>(*row)].line : 0;
    // The columns go out as header names, and a percentage set to "ninguna" as an explicit none.
    const Wanted wanted = current_choices();
    read.cost_column = wanted.cost;
    read.comision_column = wanted.percentages[0];
    read.iva_column = wanted.percentages[1];
    read.descuento_column = wanted.percentages[2];
    return read;
}

} // namespace tarvello
