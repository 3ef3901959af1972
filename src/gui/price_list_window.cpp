/*
 * Runs the price list window, where a list is opened, shown, repriced as percentages are typed,
 * and saved. The work goes to the loader, whose signals bring rows, marks and results back to the
 * model and the labels. task_ holds the current job and is switched by begin and end_task, which
 * also set the buttons and the progress bar. rows_arriving_ marks a list whose rows are still
 * coming in, which must not be saved yet. Typing during a read or a save starts nothing; the
 * handlers that finish a job call reprice_from_fields to catch up with the fields.
 */
#include "gui/price_list_window.h"

#include "core/number_text.h"
#include "core/pricing.h"
#include "gui/accessibility.h"
#include "gui/price_list_dialogs.h"
#include "gui/result_announcer.h"
#include "gui/screen_fit.h"
#include "gui/widget_style.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace tarvello {

namespace {

QString rows(std::uint64_t count, const char* what)
{
    // Gives "1 fila con precio" but "0 filas con precio": only exactly one is singular.
    return QString::number(count) + (count == 1 ? QStringLiteral(" fila ") : QStringLiteral(" filas "))
        + QString::fromUtf8(what);
}

} // namespace

// errors_ is built on model_, so the model has to exist first. The loader's signals are connected
// after the widgets and the announcer are made, because the handlers use them, and the tab order
// comes last as it names widgets from every part of the window.
PriceListWindow::PriceListWindow(QWidget* main_window, const PercentageTexts& start)
    : QWidget(main_window, Qt::Window),
      model_(new PriceListModel(this)),
      errors_(new PriceListErrors(model_)),
      loader_(new PriceListLoader(this))
{
    expose_with_role(staticMetaObject, QAccessible::Window);
    setObjectName(QStringLiteral("lista_precios"));
    setWindowTitle(QStringLiteral("Lista de precios"));
    // Closing the window destroys it, together with the model and the loader, which are its
    // children.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(10);
    column->addWidget(make_buttons());
    column->addWidget(make_fields(start));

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
    column->addWidget(tabla_, 1);

    auto* errores_caption = new QLabel(QStringLiteral("Filas sin precio"), this);
    errores_caption->setFont(arial(13));
    column->addWidget(errores_caption);
    errores_ = named(new QListView(this), "lista_errores");
    errores_->setModel(errors_);
    errores_->setUniformItemSizes(true);
    errores_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    errores_->setMaximumHeight(6 * fontMetrics().height());
    name_by_caption(errores_caption, errores_);
    column->addWidget(errores_);
    // currentChanged follows the arrow keys and clicks on another entry; activated, connected
    // below, also brings back the row of the entry that is already current. Both need setModel to
    // come first, since it gives the view a new selection model.
    connect(errores_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { select_error_row(current); });
    connect(errores_, &QListView::activated, this,
            [this](const QModelIndex& entry) { select_error_row(entry); });

    announcer_ = new ResultAnnouncer(this);
    connect_loader();
    fit_to_screen(this, {780, 500});
    set_tab_order({abrir_, guardar_, cancelar_, comision_, iva_, descuento_, tabla_, errores_});
    abrir_->setFocus();
}

// Save and Cancel start disabled, as there is neither a list nor a job yet; begin and end_task
// switch them from then on.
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
    // Matches the loader's progress, which arrives in thousandths.
    progreso_->setRange(0, 1000);
    progreso_->setTextVisible(false);
    progreso_->hide();
    cancelar_ = named(new QPushButton(QStringLiteral("Cancelar"), row), "lista_cancelar");
    cancelar_->setEnabled(false);
    connect(cancelar_, &QPushButton::clicked, this, &PriceListWindow::cancel);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] {
        // Escape works anywhere in the window but acts only on a running job, so pressing it when
        // idle neither closes the window nor shows a message.
        if (task_ != Task::none)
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

QWidget* PriceListWindow::make_fields(const PercentageTexts& start)
{
    auto* row = new QWidget(this);
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(20);
    comision_ = add_field(row, "lista_comision", QStringLiteral("Comisión %"), start.comision);
    iva_ = add_field(row, "lista_iva", QStringLiteral("IVA (impuesto) %"), start.iva);
    descuento_ = add_field(row, "lista_descuento", QStringLiteral("Descuento %"), start.descuento);
    box->addStretch(1);
    return row;
}

// A caption above a field, as in the main window; the field reprices on every key release.
QLineEdit* PriceListWindow::add_field(QWidget* row, const char* name, const QString& caption,
                                      const QString& text)
{
    auto* group = new QWidget(row);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(caption, group);
    label->setFont(arial(14));
    auto* field = named(new QLineEdit(group), name);
    field->setFont(arial(13));
    settle_caret(field);
    field->setText(text);
    name_by_caption(label, field);
    // Sends the field's events through this window's eventFilter. The text set above causes no key
    // release, so filling the field does not reprice.
    field->installEventFilter(this);
    column->addWidget(label);
    column->addWidget(field);
    row->layout()->addWidget(group);
    return field;
}

// Handlers that finish a job call end_task before reprice_from_fields, which returns at once while
// task_ is still opening or saving.
void PriceListWindow::connect_loader()
{
    connect(loader_, &PriceListLoader::failed, this, [this](const QString& message) {
        if (rows_arriving_) {  // a read that broke off: its rows are no list
            model_->clear();
            opened_path_.clear();
        }
        end_task();
        show_message(message);
        show_summary();
        reprice_from_fields();  // the list still shown takes what was typed meanwhile
    });
    connect(loader_, &PriceListLoader::ambiguous, this,
            [this](std::shared_ptr<const pricelist::AmbiguousDecimals> decimals) {
                end_task();
                ask_decimals(*decimals);
            });
    connect(loader_, &PriceListLoader::list_started, this,
            [this](SharedLayout layout, pricelist::DefaultPercentages defaults) {
                show_message({});
                model_->start(std::move(layout), defaults);
                // The requested path becomes the opened one only here, together with the new
                // layout. An open that ends earlier, for instance because the decimals are
                // ambiguous, leaves the shown list with its own name.
                opened_path_ = requested_path_;
                rows_arriving_ = true;
                show_summary();
            });
    connect(loader_, &PriceListLoader::rows_ready, this,
            [this](std::shared_ptr<const RowBatch> batch) {
                // Read before append, which makes the count non-zero. Columns are fitted once, so
                // widths the user sets later are not undone by further batches.
                const bool first = model_->rowCount() == 0;
                model_->append(*batch);
                if (first)
                    fit_columns_to_first_rows();
            });
    connect(loader_, &PriceListLoader::list_read, this, [this] {
        // Must come before end_task and show_summary: the first keeps Save disabled and the second
        // keeps showing "leyendo…" while this is set.
        rows_arriving_ = false;
        end_task();
        show_summary();
        announcer_->announce(resumen_->text());
        reprice_from_fields();  // the fields may have changed while the list was read
    });
    connect(loader_, &PriceListLoader::repriced, this,
            [this](SharedMarks marks, pricelist::DefaultPercentages defaults) {
                // Stores the new defaults in the model before the fields are compared with them
                // below; otherwise the same percentages would be priced over and over.
                model_->replace_marks(*marks, defaults);
                end_task();
                show_summary();
                reprice_from_fields();  // typing went on during the pricing
            });
    connect(loader_, &PriceListLoader::saved, this, [this](const QString& path) {
        end_task();
        show_message(QStringLiteral("Guardada en %1").arg(QFileInfo(path).fileName()));
        reprice_from_fields();  // the fields may have changed while the list was written
    });
    connect(loader_, &PriceListLoader::progress, this, [this](int permille) {
        // An equal minimum and maximum of 0 is how Qt's bar shows work of unknown length; the
        // branch below restores the range once a figure arrives.
        if (permille < 0)
            progreso_->setRange(0, 0);  // busy until the length is known
        else {
            progreso_->setRange(0, 1000);
            progreso_->setValue(permille);
        }
    });
}

bool PriceListWindow::eventFilter(QObject* watched, QEvent* event)
{
    // By the release, the field already holds what the key press typed. Keys that change nothing
    // get here too and are stopped by the comparison in reprice_from_fields. The event is passed
    // on, so the field still handles it.
    if (event->type() == QEvent::KeyRelease)
        reprice_from_fields();
    return QWidget::eventFilter(watched, event);
}

// The three fields as defaults: an empty field gives none, so rows take their own column;
// nothing at all when a field cannot be read.
std::optional<pricelist::DefaultPercentages> PriceListWindow::read_fields() const
{
    pricelist::DefaultPercentages defaults;
    // Pairs each field with the member it fills, so one loop reads all three.
    const std::pair<QLineEdit*, std::optional<double>*> fields[] = {
        {comision_, &defaults.comision}, {iva_, &defaults.iva}, {descuento_, &defaults.descuento}};
    for (const auto& [field, value] : fields) {
        // Spaces alone count as empty. That differs from a typed 0, which is a default of zero and
        // not a missing one.
        if (field->text().trimmed().isEmpty())
            continue;
        try {
            *value = round2(parse_number(field->text()));
        } catch (const InvalidNumber&) {
            return std::nullopt;
        }
    }
    return defaults;
}

namespace {

bool same(const pricelist::DefaultPercentages& a, const pricelist::DefaultPercentages& b)
{
    // An unset value differs from 0 here, so clearing a field that held 0 does reprice the list,
    // even though pass_gates treats the two alike.
    return a.comision == b.comision && a.iva == b.iva && a.descuento == b.descuento;
}

// The main window's range gates on the fields given, with a cost that passes its own.
bool pass_gates(const pricelist::DefaultPercentages& defaults)
{
    // The cost of 1 only fills its place; a missing percentage is checked as 0.
    return check_price_gates({1, defaults.comision.value_or(0), defaults.iva.value_or(0),
                              defaults.descuento.value_or(0)})
        == PriceGate::passed;
}

} // namespace

// The same gates as the main window: a field that cannot be read, or a value out of range,
// changes nothing. A default the list needs and does not have is named in the message line.
void PriceListWindow::reprice_from_fields()
{
    // A list being read or saved is priced again once that is done.
    if (!model_->layout() || task_ == Task::opening || task_ == Task::saving)
        return;
    const std::optional<pricelist::DefaultPercentages> defaults = read_fields();
    if (!defaults || !pass_gates(*defaults))
        return;
    try {
        pricelist::check_defaults(*model_->layout(), *defaults);
    } catch (const pricelist::PriceListError& error) {
        show_message(QString::fromUtf8(error.what()));
        // Set after show_message, which clears the flag. It records that the visible message is
        // about the defaults, so that only this kind is removed once the fields are right.
        defaults_problem_shown_ = true;
        return;
    }
    if (std::exchange(defaults_problem_shown_, false))
        show_message({});  // the fields are usable again; other messages stay
    // Equal defaults need no work unless a repricing is running. If the model has 10, typing 12
    // starts a job, and going back to 10 must start another, because the running one is still
    // working with 12.
    if (same(*defaults, model_->defaults()) && task_ != Task::repricing)
        return;
    begin(Task::repricing);
    loader_->reprice(model_->blocks(), model_->layout(), *defaults);
}

void PriceListWindow::choose_file()
{
    // Starts in the folder of the open list. The chosen path goes to open_file without a decimal
    // choice; ask_decimals is what supplies one.
    ask_list_to_open(this, QFileInfo(opened_path_).absolutePath(),
                     [this](const QString& path) { open_file(path); });
}

void PriceListWindow::open_file(const QString& path, pricelist::DecimalChoice decimal)
{
    // The rows are priced while they are read, so an unreadable percentage stops the opening
    // before any job begins and the current list stays.
    const std::optional<pricelist::DefaultPercentages> defaults = read_fields();
    if (!defaults) {
        show_message(QStringLiteral("Corrija los porcentajes: uno no se puede leer."));
        return;
    }
    // Kept apart from opened_path_ until list_started; ask_decimals also needs it to open the same
    // file again.
    requested_path_ = path;
    begin(Task::opening);
    pricelist::ReadOptions read;
    read.decimal = decimal;
    loader_->open(path, read, *defaults);
}

void PriceListWindow::ask_decimals(const pricelist::AmbiguousDecimals& decimals)
{
    // The path is copied into the callback, so the answer applies to the file that was asked about
    // even if requested_path_ changes in the meantime.
    ask_decimal_mark(this, decimals, [this, path = requested_path_](pricelist::DecimalChoice choice) {
        open_file(path, choice);
    });
}

void PriceListWindow::choose_save_file()
{
    // Proposes a name beside the opened file: "lista.csv" gives "lista-precios.csv".
    // completeBaseName cuts only the last suffix, so "lista.2.csv" gives "lista.2-precios.csv".
    const QFileInfo opened(opened_path_);
    ask_where_to_save(this,
                      opened.dir().filePath(opened.completeBaseName() + QStringLiteral("-precios.csv")),
                      [this](const QString& path) { save_to(path); });
}

void PriceListWindow::save_to(const QString& path)
{
    // The path comes from a dialog's callback, so the list and the idle state are checked here and
    // not assumed from the button having been enabled.
    if (!model_->layout() || task_ != Task::none)
        return;
    const QFileInfo target(path);
    // Canonical paths resolve links and "..", so the opened list is recognised under another
    // spelling. They are empty for a missing file, which is why exists() is asked first.
    const bool over_list = target.exists()
        && target.canonicalFilePath() == QFileInfo(opened_path_).canonicalFilePath();
    if (!target.exists()) {
        write(path);
        return;
    }
    ask_to_replace(this, target.fileName(), over_list, [this, path] { write(path); });
}

void PriceListWindow::write(const QString& path)
{
    begin(Task::saving);
    // Saves with the model's defaults, not the fields' text, so the file is written with the
    // percentages the table is showing.
    loader_->save(path, model_->blocks(), model_->layout(), model_->defaults());
}

void PriceListWindow::cancel()
{
    // Copied first, because end_task resets task_ and the message below depends on what was
    // stopped.
    const Task cancelled = task_;
    loader_->cancel();
    // Once rows have begun to arrive the former list is already gone, so the partial one is
    // emptied. An opening cancelled before that leaves the former list as it was.
    if (cancelled == Task::opening && rows_arriving_) {
        model_->clear();
        opened_path_.clear();
    }
    // Cleared before end_task and show_summary, which both read it.
    rows_arriving_ = false;
    end_task();
    show_summary();
    if (cancelled == Task::opening)
        show_message(QStringLiteral("Lectura cancelada."));
    else if (cancelled == Task::saving)
        show_message(QStringLiteral("Guardado cancelado: no se escribió nada."));
    else if (cancelled == Task::repricing)
        show_message(QStringLiteral("Cálculo cancelado: la lista sigue con los porcentajes anteriores."));
}

void PriceListWindow::begin(Task task)
{
    // May replace a job that is already set, as when typing goes on during a repricing. Save is
    // disabled for every kind of job.
    task_ = task;
    progreso_->setValue(0);
    progreso_->show();
    cancelar_->setEnabled(true);
    guardar_->setEnabled(false);
}

void PriceListWindow::end_task()
{
    task_ = Task::none;
    progreso_->hide();
    cancelar_->setEnabled(false);
    // Save needs a list with all its rows, so callers must bring the model and rows_arriving_ up
    // to date before ending the task.
    guardar_->setEnabled(model_->layout() != nullptr && !rows_arriving_);
}

void PriceListWindow::show_message(const QString& message)
{
    // Any new message replaces the one about the defaults, so the flag drops here and
    // reprice_from_fields sets it again afterwards. An empty text hides the line and is not
    // announced.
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
    if (rows_arriving_) {
        resumen_->setText(name + QStringLiteral(": leyendo…"));
        return;
    }
    const PriceListModel::Counts counts = model_->counts();
    // Rows at a loss are also among the priced ones: 10 priced rows with 2 at a loss read "10
    // filas con precio" and "2 filas con pérdida". The texts go into a single arg call, so a file
    // name containing "%2" is not taken for a placeholder.
    resumen_->setText(QStringLiteral("%1: %2, %3, %4")
                          .arg(name, rows(counts.priced, "con precio"),
                               rows(counts.not_priced, "sin precio"),
                               rows(counts.at_a_loss, "con pérdida")));
}

// Qt's own fitting measures every row of the first block, pricing each row again per
// column; the first rows, measured row by row, show what the columns hold as well.
void PriceListWindow::fit_columns_to_first_rows()
{
    QFont bold = tabla_->font();
    bold.setBold(true);  // rows at a loss are bold
    const QFontMetrics metrics(bold);
    const int padding = 2 * tabla_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
    const int columns = model_->columnCount();
    std::vector<int> widths(static_cast<std::size_t>(columns));
    // Starting from the header's own hint keeps each title readable above short values, and gives
    // every column a width even if no row is measured.
    for (int column = 0; column < columns; ++column)
        widths[static_cast<std::size_t>(column)] = tabla_->horizontalHeader()->sectionSizeHint(column);
    // Rows on the outside, columns inside: the model caches one row, so 64 rows of 12 columns are
    // priced 64 times. The other way round, each cell would change the cached row and cost 768
    // pricings.
    for (int row = 0; row < std::min(model_->rowCount(), 64); ++row) {
        for (int column = 0; column < columns; ++column) {
            const QString text = model_->index(row, column).data().toString();
            int& width = widths[static_cast<std::size_t>(column)];
            width = std::max(width, metrics.horizontalAdvance(text) + padding);
        }
    }
    // Room beside the columns: the frame on both sides, the line numbers and the vertical scroll
    // bar.
    int table_width = 2 * tabla_->frameWidth() + tabla_->verticalHeader()->sizeHint().width()
        + tabla_->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < columns; ++column) {
        // A text needing 520 pixels gets 400, so one long description cannot push the other
        // columns out of view. The width is read back below because the header may enforce its own
        // limits.
        tabla_->setColumnWidth(column, std::min(widths[static_cast<std::size_t>(column)], 400));
        table_width += tabla_->columnWidth(column);
    }
    // Wide enough to show every column; fit_to_screen keeps the window on the screen.
    wide_enough_ = width() - tabla_->width() + table_width;
    updateGeometry();
}

QSize PriceListWindow::sizeHint() const
{
    // Only ever widens the usual hint; the 0 leaves the height to the layout.
    return QWidget::sizeHint().expandedTo({wide_enough_, 0});
}

void PriceListWindow::select_error_row(const QModelIndex& entry)
{
    // currentChanged passes an invalid index when no entry is current any more.
    if (!entry.isValid())
        return;
    // Entries list only the unpriced rows, so an entry's position has to be translated into its
    // row in the table before selecting it.
    const int row = errors_->table_row(entry);
    tabla_->selectRow(row);
    tabla_->scrollTo(model_->index(row, 0), QAbstractItemView::PositionAtCenter);
}

// The window deletes itself when closed, so the returned pointer must not be used after that.
PriceListWindow* open_price_list_window(QWidget* main_window, const PercentageTexts& start)
{
    auto* window = new PriceListWindow(main_window, start);
    window->show();
    return window;
}

} // namespace tarvello
