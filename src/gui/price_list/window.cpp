#include "gui/price_list/window.h"

#include "core/number_text.h"
#include "gui/accessibility.h"
#include "gui/price_list/choices_dialog.h"
#include "gui/price_list/column_fit.h"
#include "gui/price_list/dialogs.h"
#include "gui/price_list/find_bar.h"
#include "gui/price_list/focus_frame.h"
#include "gui/price_list/row_copy.h"
#include "gui/result_announcer.h"
#include "gui/screen_fit.h"
#include "gui/widget_style.h"
#include "listio/list_input.h"
#include "listio/list_records.h"
#include "pricelist/price_list_writer.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStringList>
#include <QTableView>
#include <QVBoxLayout>

#include <iterator>
#include <utility>

namespace tarvello {

namespace {

// The window's own smallest size; also the width past which a list's own columns push its
// results out of view.
constexpr QSize own_minimum{780, 500};

QString rows(std::uint64_t count, const char* what)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" fila ") : QStringLiteral(" filas "))
        + QString::fromUtf8(what);
}

} // namespace

PriceListWindow::PriceListWindow(QWidget* main_window, const PercentageTexts& start)
    : QWidget(main_window, Qt::Window),
      model_(new PriceListModel(this)),
      view_(new RowView(model_, this)),
      error_model_(new PriceListErrors(model_)),
      loader_(new PriceListLoader(this)),
      sorter_(new RowSorter(this))
{
    expose_with_role(staticMetaObject, QAccessible::Window);
    setObjectName(QStringLiteral("lista_precios"));
    setWindowTitle(QStringLiteral("Lista de precios"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(10);
    column->addWidget(make_buttons());
    fields_ = new PercentageFields(start, this);
    connect(fields_, &PercentageFields::edited, this, &PriceListWindow::reprice_from_fields);
    column->addWidget(fields_);
    commercial_ = new CommercialControls(this);
    connect(commercial_, &CommercialControls::edited, this, &PriceListWindow::reprice_from_fields);
    column->addWidget(commercial_);

    mensaje_ = named(new QLabel(this), "lista_mensaje");
    mensaje_->setWordWrap(true);
    mensaje_->setFont(arial(13, Weight::Bold));
    mensaje_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    mensaje_->hide();
    column->addWidget(mensaje_);

    resumen_ = named(new QLabel(QStringLiteral("Ninguna lista abierta."), this), "lista_resumen");
    resumen_->setFont(arial(13));
    resumen_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(resumen_);

    precios_anteriores_ = named(new QLabel(this), "lista_precios_anteriores");
    precios_anteriores_->setWordWrap(true);
    precios_anteriores_->setFont(arial(13, Weight::Bold));
    precios_anteriores_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    precios_anteriores_->hide();
    column->addWidget(precios_anteriores_);

    make_table();
    column->addWidget(make_table_tools());
    column->addWidget(tabla_, 1);
    errores_ = make_error_list(column);

    announcer_ = new ResultAnnouncer(this);
    connect_loader();
    fit_to_screen(this, own_minimum);
    const auto& fields = fields_->fields();
    const auto& controls = commercial_->controls();
    set_tab_order({abrir_, guardar_, columnas_, cancelar_, fields[0], fields[1], fields[2],
                   controls[0], controls[1], controls[2], controls[3], filtro_, buscar_->field(),
                   tabla_, errores_});
    abrir_->setFocus();
}

QWidget* PriceListWindow::make_buttons()
{
    auto* row = new QWidget(this);
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);

    abrir_ = named(new QPushButton(QStringLiteral("Abrir lista…"), row), "lista_abrir");
    abrir_->setShortcut(QKeySequence::Open);
    connect(abrir_, &QPushButton::clicked, this, &PriceListWindow::choose_file);
    guardar_ = named(new QPushButton(QStringLiteral("Guardar como…"), row), "lista_guardar");
    guardar_->setShortcut(QKeySequence::Save);
    guardar_->setEnabled(false);
    connect(guardar_, &QPushButton::clicked, this, &PriceListWindow::choose_save_file);
    columnas_ = named(new QPushButton(QStringLiteral("Columnas…"), row), "lista_columnas");
    columnas_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    columnas_->setToolTip(QStringLiteral("La línea de la cabecera y las columnas de la lista (Ctrl+L)"));
    columnas_->setEnabled(false);
    connect(columnas_, &QPushButton::clicked, this, [this] { choose_columns(); });
    progreso_ = named(new QProgressBar(row), "lista_progreso");
    progreso_->setAccessibleName(QStringLiteral("Progreso"));
    progreso_->setRange(0, 1000);
    progreso_->setTextVisible(false);
    progreso_->hide();
    cancelar_ = named(new QPushButton(QStringLiteral("Cancelar"), row), "lista_cancelar");
    cancelar_->setEnabled(false);
    connect(cancelar_, &QPushButton::clicked, this, &PriceListWindow::cancel);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] {
        if (loader_->job() != PriceListLoader::Job::none)
            cancel();
        else if (buscar_->isAncestorOf(focusWidget()))
            buscar_->close_bar();
    });

    for (QPushButton* button : {abrir_, guardar_, columnas_})
        button->setFont(arial(13, Weight::Bold));
    box->addWidget(abrir_);
    box->addWidget(guardar_);
    box->addWidget(columnas_);
    box->addStretch(1);
    box->addWidget(progreso_, 2);
    box->addWidget(cancelar_);
    return row;
}

// "Mostrar" and its filters, and the find bar Ctrl+F opens.
QWidget* PriceListWindow::make_table_tools()
{
    auto* row = named(new QWidget(this), "lista_herramientas");
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    auto* caption = named(new QLabel(QStringLiteral("Mostrar:"), row), "lista_filtro_titulo");
    caption->setFont(arial(13));
    filtro_ = named(new QComboBox(row), "lista_filtro");
    filtro_->setFont(arial(13));
    for (const RowFilter& filter : row_filters)
        filtro_->addItem(QString::fromUtf8(filter.name));
    name_by_caption(caption, filtro_);
    connect(filtro_, &QComboBox::currentIndexChanged, this,
            [this](int filter) { view_->set_filter(static_cast<std::size_t>(filter)); });
    buscar_ = new FindBar(tabla_, row);
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, buscar_, &FindBar::open);
    box->addWidget(caption);
    box->addWidget(filtro_);
    box->addSpacing(20);
    box->addWidget(buscar_, 1);
    box->addStretch(0);
    return row;
}

QTableView* PriceListWindow::make_table()
{
    tabla_ = named(new QTableView(this), "lista_tabla");
    tabla_->setModel(view_);
    tabla_->setItemDelegate(new FocusFrameDelegate(tabla_));
    tabla_->setAccessibleName(QStringLiteral("Productos con precio"));
    tabla_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabla_->setWordWrap(false);
    tabla_->setTabKeyNavigation(false);  // arrows move between cells; Tab goes on to the errors
    // Rows of one height and columns sized once: a million rows scroll without measuring.
    tabla_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tabla_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    QHeaderView* header = tabla_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    // A click on a header sorts by that column, once the whole list is in; the order is
    // worked out by the sorter's thread and shown when it comes.
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    connect(header, &QHeaderView::sortIndicatorChanged, this, &PriceListWindow::sort_by);
    connect(sorter_, &RowSorter::sorted, this, [this](RowOrder order, int column, Qt::SortOrder direction) {
        const QHeaderView* shown = tabla_->horizontalHeader();
        if (shown->sortIndicatorSection() == column && shown->sortIndicatorOrder() == direction)
            view_->set_order(std::move(order));
    });
    // A new list, or the one before it back, comes in the file's order.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        sorter_->cancel();
        const QSignalBlocker quiet(tabla_->horizontalHeader());
        tabla_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    });
    add_row_copy(tabla_);
    return tabla_;
}

// "Filas sin precio" and its list; choosing an entry selects its row in the table.
QListView* PriceListWindow::make_error_list(QLayout* column)
{
    auto* caption = named(new QLabel(QStringLiteral("Filas sin precio"), this), "lista_errores_titulo");
    caption->setFont(arial(13));
    column->addWidget(caption);
    errores_titulo_ = caption;
    auto* list = named(new QListView(this), "lista_errores");
    list->setModel(error_model_);
    list->setUniformItemSizes(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setMaximumHeight(6 * fontMetrics().height());
    name_by_caption(caption, list);
    column->addWidget(list);
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { select_error_row(current); });
    connect(list, &QListView::activated, this,
            [this](const QModelIndex& entry) { select_error_row(entry); });
    // The list and its caption take no room while every row has its price.
    const auto show_if_any = [this, caption, list] {
        const bool any = error_model_->rowCount() > 0;
        caption->setVisible(any);
        list->setVisible(any);
    };
    connect(error_model_, &QAbstractItemModel::rowsInserted, this, show_if_any);
    connect(error_model_, &QAbstractItemModel::modelReset, this, show_if_any);
    show_if_any();
    return list;
}

void PriceListWindow::sort_by(int column, Qt::SortOrder order)
{
    if (column < 0 || !model_->layout() || !model_->complete()) {
        sorter_->cancel();
        const QSignalBlocker quiet(tabla_->horizontalHeader());
        tabla_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        view_->set_order(nullptr);
        return;
    }
    sorter_->sort(model_->blocks(), model_->layout(), model_->defaults(), model_->commercial(), column,
                  order);
}

void PriceListWindow::connect_loader()
{
    connect(loader_, &PriceListLoader::failed, this, [this](const QString& message) {
        forget_unfinished_list();  // a read that broke off: its rows are no list
        show_idle();
        show_message(message);
        show_summary();
        reprice_from_fields();  // the list still shown takes what was typed meanwhile
    });
    connect(loader_, &PriceListLoader::defaults_refused, this,
            [this](const QString& message, pricelist::DefaultPercentages defaults) {
                show_idle();
                show_message(message);
                waiting_path_ = requested_path_;
                refused_defaults_ = defaults;
                open_waiting_list();  // the fields may give it already
            });
    connect(loader_, &PriceListLoader::columns_unclear, this, [this](const QString& message) {
        columns_path_ = requested_path_;
        columns_read_ = requested_read_;
        columnas_->setEnabled(loader_->job() == PriceListLoader::Job::none);
        choose_columns(message);
    });
    connect(loader_, &PriceListLoader::ambiguous, this,
            [this](std::shared_ptr<const pricelist::AmbiguousDecimals> decimals) {
                show_idle();
                ask_decimals(*decimals);
            });
    connect(loader_, &PriceListLoader::list_started, this,
            [this](pricelist::SharedLayout layout, pricelist::DefaultPercentages defaults,
                   pricelist::CommercialOptions commercial) {
                show_message({});
                previous_path_ = model_->complete() ? opened_path_ : QString();
                model_->start(std::move(layout), defaults, commercial);
                opened_path_ = requested_path_;
                columns_path_ = requested_path_;
                columns_read_ = requested_read_;
                show_summary();
            });
    connect(loader_, &PriceListLoader::rows_ready, this,
            [this](std::shared_ptr<const pricelist::RowBatch> batch) {
                const bool first = model_->rowCount() == 0;
                model_->append(*batch);
                if (first)
                    fit_columns(false);
            });
    connect(loader_, &PriceListLoader::list_read, this, [this] {
        model_->finish();
        fit_columns(true);  // values further down the list may be wider
        show_idle();
        show_summary();
        announcer_->announce(resumen_->text());
        reprice_from_fields();  // the fields may have changed while the list was read
        offer_columns_if_nothing_priced();
    });
    connect(loader_, &PriceListLoader::repriced, this,
            [this](pricelist::SharedMarks marks, pricelist::DefaultPercentages defaults,
                   pricelist::CommercialOptions commercial) {
                const int columns = model_->columnCount();
                model_->replace_marks(*marks, defaults, commercial);
                if (model_->columnCount() != columns) {
                    fit_columns(true);
                    place_results();
                }
                // The results have new values: a table sorted by one is sorted again.
                const QHeaderView* header = tabla_->horizontalHeader();
                if (static_cast<std::size_t>(header->sortIndicatorSection()) >= model_->layout()->headers.size())
                    sort_by(header->sortIndicatorSection(), header->sortIndicatorOrder());
                show_idle();
                show_summary();
                reprice_from_fields();  // typing went on during the pricing
            });
    connect(loader_, &PriceListLoader::saved, this, [this](const QString& path) {
        show_idle();
        show_message(QStringLiteral("Guardada en %1").arg(QFileInfo(path).fileName()));
        reprice_from_fields();  // the fields may have changed while the list was written
    });
    connect(loader_, &PriceListLoader::progress, this, [this](int permille) {
        if (permille < 0)
            progreso_->setRange(0, 0);  // busy until the length is known
        else {
            progreso_->setRange(0, 1000);
            progreso_->setValue(permille);
        }
    });
}

namespace {

bool same(const pricelist::DefaultPercentages& a, const pricelist::DefaultPercentages& b)
{
    return a.comision == b.comision && a.iva == b.iva && a.descuento == b.descuento;
}

bool same(const pricelist::CommercialOptions& a, const pricelist::CommercialOptions& b)
{
    const auto rule = [](const pricelist::CommercialOptions& o) {
        return o.rule ? std::optional(std::pair(o.rule->kind, o.rule->cents)) : std::nullopt;
    };
    return rule(a) == rule(b) && (!a.rule || a.direction == b.direction)
        && a.margen_minimo == b.margen_minimo;
}

} // namespace

// The same gates as the main window: a field that cannot be read, or a value out of range,
// changes nothing, which the line over the table then says. A default the list needs and
// does not have is named in the message line.
void PriceListWindow::reprice_from_fields()
{
    open_waiting_list();
    // A list being read or saved is priced again once that is done.
    const PriceListLoader::Job job = loader_->job();
    if (!model_->layout() || job == PriceListLoader::Job::opening || job == PriceListLoader::Job::saving)
        return;
    const std::optional<pricelist::DefaultPercentages> defaults = fields_->usable();
    QString problem;
    const std::optional<pricelist::CommercialOptions> commercial = commercial_->read(problem);
    if (defaults && commercial) {
        try {
            pricelist::check_defaults(*model_->layout(), *defaults);
            if (std::exchange(defaults_problem_shown_, false))
                show_message({});  // the fields are usable again; other messages stay
            if (!same(*defaults, model_->defaults()) || !same(*commercial, model_->commercial())
                || job == PriceListLoader::Job::repricing) {
                loader_->reprice(model_->blocks(), model_->layout(), *defaults, *commercial);
                show_busy();
            }
        } catch (const pricelist::PriceListError& error) {
            show_message(QString::fromUtf8(error.what()));
            defaults_problem_shown_ = true;
        }
    } else if (!commercial) {
        show_message(problem);
        defaults_problem_shown_ = true;
    }
    show_prices_note();
}
// Why the fields cannot price the list shown: a field's own reason, or the default the
// list needs; empty when they can.
QString PriceListWindow::fields_problem() const
{
    if (QString problem = fields_->problem(); !problem.isEmpty())
        return problem;
    if (QString problem; !commercial_->read(problem))
        return problem;
    try {
        pricelist::check_defaults(*model_->layout(), *fields_->usable());
    } catch (const pricelist::PriceListError& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

// Opens the list that waits for a default once the fields give other percentages than the
// ones it was refused with; the loader says again if they still do not do.
void PriceListWindow::open_waiting_list()
{
    if (waiting_path_.isEmpty() || loader_->job() == PriceListLoader::Job::saving)
        return;
    const std::optional<pricelist::DefaultPercentages> defaults = fields_->read();
    if (!defaults || (refused_defaults_ && same(*defaults, *refused_defaults_)))
        return;
    if (QString problem; !commercial_->read(problem))
        return;
    open_file(QString(waiting_path_), pricelist::ReadOptions(requested_read_));  // copies: open_file clears them
}

// While no job is under way, says which percentages the table's prices are for when a
// field holds another value or one that cannot be used.
void PriceListWindow::show_prices_note()
{
    QStringList older;
    if (model_->layout() && loader_->job() == PriceListLoader::Job::none) {
        const pricelist::DefaultPercentages& shown = model_->defaults();
        const std::optional<double> used[] = {shown.comision, shown.iva, shown.descuento};
        const QString names[] = {QStringLiteral("la comisión anterior (%1)"),
                                 QStringLiteral("el IVA anterior (%1)"),
                                 QStringLiteral("el descuento anterior (%1)")};
        const QString none[] = {QStringLiteral("ninguna"), QStringLiteral("ninguno"),
                                QStringLiteral("ninguno")};
        for (std::size_t i = 0; i < std::size(used); ++i) {
            const PercentageFields::Reading field = fields_->reading(i);
            if (field.value == used[i] && (field.value || field.problem.isEmpty()))
                continue;
            older << names[i].arg(used[i] ? QString::fromStdString(number_in_mark(
                                                *used[i], NumberForm::shortest_trimmed,
                                                model_->layout()->decimal_mark))
                                          : none[i]);
        }
    }
    precios_anteriores_->setText(
        older.isEmpty() ? QString()
                        : QStringLiteral("Precios con %1, no con lo que dicen los campos.")
                              .arg(older.join(QStringLiteral(", "))));
    precios_anteriores_->setVisible(!older.isEmpty());
}

void PriceListWindow::choose_file()
{
    // In the folder of the last list asked for, opened or not.
    ask_list_to_open(this, requested_path_.isEmpty() ? QString() : QFileInfo(requested_path_).absolutePath(),
                     [this](const QString& path) { open_file(path); });
}

void PriceListWindow::open_file(const QString& path, const pricelist::ReadOptions& read)
{
    requested_path_ = path;
    requested_read_ = read;
    waiting_path_.clear();
    refused_defaults_.reset();
    const std::optional<pricelist::DefaultPercentages> defaults = fields_->read();
    if (!defaults) {
        // Opened once the field can be read.
        waiting_path_ = path;
        show_message(QStringLiteral("Para abrir %1, corrija %2.")
                         .arg(QFileInfo(path).fileName(), fields_->problem()));
        return;
    }
    QString problem;
    const std::optional<pricelist::CommercialOptions> commercial = commercial_->read(problem);
    if (!commercial) {
        waiting_path_ = path;
        show_message(QStringLiteral("Para abrir %1, corrija %2.").arg(QFileInfo(path).fileName(), problem));
        return;
    }
    loader_->open(path, read, *defaults, *commercial);
    show_busy();
}

void PriceListWindow::ask_decimals(const pricelist::AmbiguousDecimals& decimals)
{
    ask_decimal_mark(this, decimals, [this, path = requested_path_, read = requested_read_](
                                         pricelist::DecimalChoice choice) mutable {
        read.decimal = choice;
        open_file(path, read);
    });
}

void PriceListWindow::choose_columns(const QString& problem)
{
    if (columns_path_.isEmpty())
        return;
    ask_list_columns(this, columns_path_, problem, columns_read_,
                     [this, path = columns_path_](const pricelist::ReadOptions& read) { open_file(path, read); });
}

// A list of which no row could be priced was most likely read with the wrong columns (a
// VAT column holding a tax's name): the choices are offered with the first row's reason.
void PriceListWindow::offer_columns_if_nothing_priced()
{
    const PriceListModel::Counts counts = model_->counts();
    if (counts.priced > 0 || counts.not_priced == 0)
        return;
    const pricelist::RowError first = model_->error(model_->error_row(0));
    choose_columns(QStringLiteral("%1: ninguna fila tiene precio (%2)")
                       .arg(QFileInfo(opened_path_).fileName(),
                            QString::fromStdString(row_error_in_list(*model_->layout(), first))));
}

void PriceListWindow::choose_save_file()
{
    if (const QString problem = model_->layout() ? fields_problem() : QString(); !problem.isEmpty()) {
        show_message(QStringLiteral("No se guarda: %1.").arg(problem));
        return;
    }
    // A workbook is offered back as a workbook of its kind, anything else as CSV.
    const QFileInfo opened(opened_path_);
    const QString suffix = opened.suffix().toLower();
    const QString kind = suffix == QStringLiteral("xlsx") || suffix == QStringLiteral("ods") ? suffix
                                                                                           : QStringLiteral("csv");
    ask_where_to_save(this,
                      opened.dir().filePath(opened.completeBaseName() + QStringLiteral("-precios.") + kind),
                      [this](const QString& path) { save_to(path); });
}

void PriceListWindow::save_to(const QString& path)
{
    if (!model_->layout() || loader_->job() != PriceListLoader::Job::none)
        return;
    if (const QString problem = fields_problem(); !problem.isEmpty()) {
        show_message(QStringLiteral("No se guarda: %1.").arg(problem));
        return;
    }
    const QFileInfo target(path);
    if (!target.exists()) {
        write(path);
        return;
    }
    const bool over_list = same_file(QFile::encodeName(path).toStdString(),
                                     QFile::encodeName(opened_path_).toStdString());
    ask_to_replace(this, target.fileName(), over_list, [this, path] { write(path); });
}

void PriceListWindow::write(const QString& path)
{
    loader_->save(path, model_->blocks(), model_->layout(), model_->defaults(), model_->commercial());
    show_busy();
}

void PriceListWindow::cancel()
{
    const PriceListLoader::Job cancelled = loader_->cancel();
    forget_unfinished_list();
    show_idle();
    show_summary();
    switch (cancelled) {
    case PriceListLoader::Job::opening:
        show_message(QStringLiteral("Lectura cancelada."));
        break;
    case PriceListLoader::Job::saving:
        show_message(QStringLiteral("Guardado cancelado: no se escribió nada."));
        break;
    case PriceListLoader::Job::repricing:
        show_message(QStringLiteral("Cálculo cancelado: la lista sigue con los porcentajes anteriores."));
        break;
    case PriceListLoader::Job::none:
        break;
    }
}

// Called once a request was given to the loader.
void PriceListWindow::show_busy()
{
    progreso_->setValue(0);
    progreso_->show();
    cancelar_->setEnabled(true);
    guardar_->setEnabled(false);
    columnas_->setEnabled(false);
}

// Called once the loader ended its request.
void PriceListWindow::show_idle()
{
    progreso_->hide();
    cancelar_->setEnabled(false);
    guardar_->setEnabled(model_->layout() != nullptr && model_->complete());
    show_prices_note();
    columnas_->setEnabled(!columns_path_.isEmpty());
}

// A list whose reading stopped before its last row is no list to show or save: the list
// shown before it comes back.
void PriceListWindow::forget_unfinished_list()
{
    if (!model_->layout() || model_->complete())
        return;
    model_->restore_previous();
    opened_path_ = model_->layout() ? previous_path_ : QString();
}

void PriceListWindow::show_message(const QString& message)
{
    defaults_problem_shown_ = false;
    mensaje_->setText(message);
    mensaje_->setVisible(!message.isEmpty());
    if (!message.isEmpty())
        announcer_->announce(message);
}

void PriceListWindow::show_summary()
{
    if (!model_->layout()) {
        resumen_->setText(QStringLiteral("Ninguna lista abierta."));
        return;
    }
    const QString name = QFileInfo(opened_path_).fileName();
    // While rows arrive the line stays put: a line changing with every block would lay the
    // window out again each time.
    if (!model_->complete()) {
        resumen_->setText(name + QStringLiteral(": leyendo…"));
        return;
    }
    const PriceListModel::Counts counts = model_->counts();
    QString summary = QStringLiteral("%1: %2, %3, %4")
                          .arg(name, rows(counts.priced, "con precio"),
                               rows(counts.not_priced, "sin precio"),
                               rows(counts.at_a_loss, "con pérdida"));
    if (model_->commercial().margen_minimo)
        summary += QStringLiteral(", ") + rows(counts.below_minimum, "bajo el margen mínimo");
    resumen_->setText(summary);
}

// The first rows' widths as soon as they show, then widened by a sample of the whole list
// once it is in. A list whose own columns are wider than the window's smallest width shows
// its results after its first column (its reference), so they are in view without
// scrolling; copies follow what is shown.
void PriceListWindow::fit_columns(bool whole_list)
{
    // 64 rows each time: measuring a cell's text is most of the GUI thread's work here.
    constexpr int sample = 64;
    const int table_width = fit_columns_to_sample(tabla_, sample, whole_list);
    if (!whole_list)
        place_results();
    // Wide enough to show every column; fit_to_screen keeps the window on the screen.
    wide_enough_ = width() - tabla_->width() + table_width;
    updateGeometry();
}

// A list whose own columns are wider than the window's smallest width shows its results,
// the commercial ones included, after its first column; a narrower one in the file's order.
void PriceListWindow::place_results()
{
    QHeaderView* header = tabla_->horizontalHeader();
    const int inputs = static_cast<int>(model_->layout()->headers.size());
    int own_columns = 0;
    for (int column = 0; column < inputs; ++column)
        own_columns += tabla_->columnWidth(column);
    if (own_columns > own_minimum.width()) {
        for (int result = 0; inputs + result < header->count(); ++result)
            header->moveSection(header->visualIndex(inputs + result), 1 + result);
    } else {
        for (int column = 0; column < header->count(); ++column)  // the file's order again
            header->moveSection(header->visualIndex(column), column);
    }
}

QSize PriceListWindow::sizeHint() const
{
    return QWidget::sizeHint().expandedTo({wide_enough_, 0});
}

void PriceListWindow::select_error_row(const QModelIndex& entry)
{
    if (!entry.isValid())
        return;
    const int row = error_model_->table_row(entry);
    if (view_->place_of(row) < 0)
        filtro_->setCurrentIndex(0);  // the filter hides it: show every row
    const int place = view_->place_of(row);
    tabla_->selectRow(place);
    tabla_->scrollTo(view_->index(place, 0), QAbstractItemView::PositionAtCenter);
}

PriceListWindow* open_price_list_window(QWidget* main_window, const PercentageTexts& start)
{
    auto* window = new PriceListWindow(main_window, start);
    window->show();
    return window;
}

} // namespace tarvello
