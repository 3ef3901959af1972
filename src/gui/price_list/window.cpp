#include "gui/price_list/window.h"

#include "gui/accessibility.h"
#include "gui/price_list/column_fit.h"
#include "gui/price_list/dialogs.h"
#include "gui/result_announcer.h"
#include "gui/screen_fit.h"
#include "gui/widget_style.h"
#include "listio/list_input.h"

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
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

namespace tarvello {

namespace {

QString rows(std::uint64_t count, const char* what)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" fila ") : QStringLiteral(" filas "))
        + QString::fromUtf8(what);
}

} // namespace

PriceListWindow::PriceListWindow(QWidget* main_window, const PercentageTexts& start)
    : QWidget(main_window, Qt::Window),
      model_(new PriceListModel(this)),
      error_model_(new PriceListErrors(model_)),
      loader_(new PriceListLoader(this))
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

    column->addWidget(make_table(), 1);
    errores_ = make_error_list(column);

    announcer_ = new ResultAnnouncer(this);
    connect_loader();
    fit_to_screen(this, {780, 500});
    const auto& fields = fields_->fields();
    set_tab_order({abrir_, guardar_, cancelar_, fields[0], fields[1], fields[2], tabla_, errores_});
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
    });

    for (QPushButton* button : {abrir_, guardar_})
        button->setFont(arial(13, Weight::Bold));
    box->addWidget(abrir_);
    box->addWidget(guardar_);
    box->addStretch(1);
    box->addWidget(progreso_, 2);
    box->addWidget(cancelar_);
    return row;
}

QTableView* PriceListWindow::make_table()
{
    tabla_ = named(new QTableView(this), "lista_tabla");
    tabla_->setModel(model_);
    tabla_->setAccessibleName(QStringLiteral("Productos con precio"));
    tabla_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabla_->setWordWrap(false);
    tabla_->setTabKeyNavigation(false);  // arrows move between cells; Tab goes on to the errors
    // Rows of one height and columns sized once: a million rows scroll without measuring.
    tabla_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tabla_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    tabla_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    return tabla_;
}

// "Filas sin precio" and its list; choosing an entry selects its row in the table.
QListView* PriceListWindow::make_error_list(QLayout* column)
{
    auto* caption = new QLabel(QStringLiteral("Filas sin precio"), this);
    caption->setFont(arial(13));
    column->addWidget(caption);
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
    return list;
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
    connect(loader_, &PriceListLoader::ambiguous, this,
            [this](std::shared_ptr<const pricelist::AmbiguousDecimals> decimals) {
                show_idle();
                ask_decimals(*decimals);
            });
    connect(loader_, &PriceListLoader::list_started, this,
            [this](pricelist::SharedLayout layout, pricelist::DefaultPercentages defaults) {
                show_message({});
                model_->start(std::move(layout), defaults);
                opened_path_ = requested_path_;
                show_summary();
            });
    connect(loader_, &PriceListLoader::rows_ready, this,
            [this](std::shared_ptr<const pricelist::RowBatch> batch) {
                const bool first = model_->rowCount() == 0;
                model_->append(*batch);
                if (first)
                    fit_columns();
            });
    connect(loader_, &PriceListLoader::list_read, this, [this] {
        model_->finish();
        show_idle();
        show_summary();
        announcer_->announce(resumen_->text());
        reprice_from_fields();  // the fields may have changed while the list was read
    });
    connect(loader_, &PriceListLoader::repriced, this,
            [this](pricelist::SharedMarks marks, pricelist::DefaultPercentages defaults) {
                model_->replace_marks(*marks, defaults);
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

} // namespace

// The same gates as the main window: a field that cannot be read, or a value out of range,
// changes nothing. A default the list needs and does not have is named in the message line.
void PriceListWindow::reprice_from_fields()
{
    // A list being read or saved is priced again once that is done.
    const PriceListLoader::Job job = loader_->job();
    if (!model_->layout() || job == PriceListLoader::Job::opening || job == PriceListLoader::Job::saving)
        return;
    const std::optional<pricelist::DefaultPercentages> defaults = fields_->usable();
    if (!defaults)
        return;
    try {
        pricelist::check_defaults(*model_->layout(), *defaults);
    } catch (const pricelist::PriceListError& error) {
        show_message(QString::fromUtf8(error.what()));
        defaults_problem_shown_ = true;
        return;
    }
    if (std::exchange(defaults_problem_shown_, false))
        show_message({});  // the fields are usable again; other messages stay
    if (same(*defaults, model_->defaults()) && job != PriceListLoader::Job::repricing)
        return;
    loader_->reprice(model_->blocks(), model_->layout(), *defaults);
    show_busy();
}

void PriceListWindow::choose_file()
{
    ask_list_to_open(this, QFileInfo(opened_path_).absolutePath(),
                     [this](const QString& path) { open_file(path); });
}

void PriceListWindow::open_file(const QString& path, pricelist::DecimalChoice decimal)
{
    const std::optional<pricelist::DefaultPercentages> defaults = fields_->read();
    if (!defaults) {
        show_message(QStringLiteral("Corrija los porcentajes: uno no se puede leer."));
        return;
    }
    requested_path_ = path;
    pricelist::ReadOptions read;
    read.decimal = decimal;
    loader_->open(path, read, *defaults);
    show_busy();
}

void PriceListWindow::ask_decimals(const pricelist::AmbiguousDecimals& decimals)
{
    ask_decimal_mark(this, decimals, [this, path = requested_path_](pricelist::DecimalChoice choice) {
        open_file(path, choice);
    });
}

void PriceListWindow::choose_save_file()
{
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
    loader_->save(path, model_->blocks(), model_->layout(), model_->defaults());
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
}

// Called once the loader ended its request.
void PriceListWindow::show_idle()
{
    progreso_->hide();
    cancelar_->setEnabled(false);
    guardar_->setEnabled(model_->layout() != nullptr && model_->complete());
}

// A list whose reading stopped before its last row is no list to show or save.
void PriceListWindow::forget_unfinished_list()
{
    if (!model_->layout() || model_->complete())
        return;
    model_->clear();
    opened_path_.clear();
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
    resumen_->setText(QStringLiteral("%1: %2, %3, %4")
                          .arg(name, rows(counts.priced, "con precio"),
                               rows(counts.not_priced, "sin precio"),
                               rows(counts.at_a_loss, "con pérdida")));
}

void PriceListWindow::fit_columns()
{
    const int table_width = fit_columns_to_first_rows(tabla_);
    // Wide enough to show every column; fit_to_screen keeps the window on the screen.
    wide_enough_ = width() - tabla_->width() + table_width;
    updateGeometry();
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
    tabla_->selectRow(row);
    tabla_->scrollTo(model_->index(row, 0), QAbstractItemView::PositionAtCenter);
}

PriceListWindow* open_price_list_window(QWidget* main_window, const PercentageTexts& start)
{
    auto* window = new PriceListWindow(main_window, start);
    window->show();
    return window;
}

} // namespace tarvello
