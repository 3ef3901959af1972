#include "gui/main_window.h"

#include "core/number_text.h"
#include "core/pricing.h"
#include "gui/accessibility.h"
#include "gui/edit_trigger.h"
#include "gui/inflacion.h"
#include "gui/precio_venta.h"
#include "gui/price_list/window.h"
#include "gui/result_announcer.h"
#include "gui/result_label.h"
#include "gui/screen_fit.h"
#include "gui/widget_style.h"
#include "settings/settings.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <iostream>
#include <optional>
#include <utility>

namespace tarvello {

namespace {

// The constructor puts the results in the Tab chain after the fields and the button.
ResultLabel* make_result_label(QWidget* parent, const char* name, const QFont& font)
{
    auto* label = named(new ResultLabel(parent), name);
    label->setFont(font);
    set_colours(label, palette::white, palette::black);
    return label;
}

} // namespace

MainWindow::MainWindow(std::unique_ptr<SettingsWriter> writer)
    : settings_writer(std::move(writer))
{
    expose_with_role(staticMetaObject, QAccessible::Window);
    setObjectName(QStringLiteral("ventana"));
    setWindowTitle(QStringLiteral("QOR - Tarvello"));
    set_background(this, palette::white);

    auto* grid = bare_grid(this);
    grid->setColumnStretch(0, 1);
    // At least 780 x 500, wider for a long price, but never beyond the screen.
    fit_to_screen(this, {780, 500});
    place(grid, make_header(), 0, 0, {});
    place(grid, make_inputs(), 1, 0, Qt::AlignLeft, {15, 15, 15, 15});

    prefill_percentages();

    place(grid, make_first_results_row(), 2, 0, Qt::AlignLeft, {15, 10, 15, 10});
    margen_de_ganancia = make_result_label(this, "margen_de_ganancia", arial(13));
    margen_sobre_costo = make_result_label(this, "margen_sobre_costo", arial(13));
    margen_iva = make_result_label(this, "margen_iva", arial(13));
    place(grid, margen_de_ganancia, 3, 0, Qt::AlignLeft, {15, 5, 15, 5});
    place(grid, margen_sobre_costo, 4, 0, Qt::AlignLeft, {15, 5, 15, 5});
    place(grid, margen_iva, 5, 0, Qt::AlignLeft, {15, 5, 15, 5});

    // The price and the credit share one cell: the price at the left, the credit at the right.
    total = make_result_label(this, "total", arial(17, Weight::Bold));
    auto* by_me = named(new QLabel(QStringLiteral("From tarvello.example"), this), "by_me");
    by_me->setFont(arial(10));
    set_default_background(by_me);
    // A price too long for the screen is cut short of the credit rather than under it.
    const int credit_room = 15 + by_me->sizeHint().width() + 15;
    place(grid, total, 6, 0, Qt::AlignLeft, {15, 15, credit_room, 15});
    place(grid, by_me, 6, 0, Qt::AlignRight, {15, 15, 15, 15});
    grid->setRowStretch(7, 1);  // extra height goes below the results
    announcer = new ResultAnnouncer(this);

    auto* edits = new EditTrigger(this);
    for (QLineEdit* field : {costo_unitario, comision, iva, descuento})
        edits->watch(field);
    connect(edits, &EditTrigger::triggered, this, &MainWindow::calc);

    // The user starts with the cost; Tab then walks the fields before the header button,
    // and then the results in reading order, so a keyboard user can reach and copy them.
    set_tab_order({costo_unitario, comision, iva, descuento, open_inflation, margen_descuento,
                   ganancia, subtotal, margen_de_ganancia, margen_sobre_costo, margen_iva,
                   total});
    costo_unitario->setFocus();
    add_price_list_ways_in();
    add_sale_price_way_in();
}

QWidget* MainWindow::make_header()
{
    auto* header = named(new QWidget(this), "header");
    set_colours(header, palette::black, palette::white);
    auto* grid = bare_grid(header);
    grid->setColumnStretch(0, 1);  // the logo takes the slack; button and version sit right

    auto* logo = named(new QLabel(QStringLiteral("QOR"), header), "logo");
    set_colours(logo, palette::black, palette::yellow);
    logo->setFont(default_family(17, Weight::Bold));
    place(grid, logo, 0, 0, Qt::AlignLeft, {15, 15, 15, 15});

    open_inflation = named(new QPushButton(QStringLiteral("Inflación"), header), "open_inflation");
    open_inflation->setFont(arial(13, Weight::Bold));
    set_colours(open_inflation, palette::black, palette::white);
    place(grid, open_inflation, 0, 1, Qt::AlignCenter, {15, 15, 15, 15});
    connect(open_inflation, &QPushButton::clicked, this, [this] { inflacion(this); });

    auto* version = named(new QLabel(QStringLiteral("Version 1.0.0"), header), "version");
    set_colours(version, palette::black, palette::white);
    place(grid, version, 0, 2, Qt::AlignRight, {15, 15, 15, 15});
    return header;
}

QWidget* MainWindow::make_inputs()
{
    auto* frame_inputs = named(new QWidget(this), "frame_inputs");
    set_background(frame_inputs, palette::white);
    auto* grid = bare_grid(frame_inputs);
    costo_unitario = add_input_group(grid, 0, 0, "costo", QStringLiteral("Costo Unitario"), 0);
    comision = add_input_group(grid, 0, 1, "comision", QStringLiteral("Comisión %"), 20);
    iva = add_input_group(grid, 0, 2, "iva", QStringLiteral("IVA (impuesto) %"), 20);
    descuento = add_input_group(grid, 1, 0, "descuento", QStringLiteral("Descuento %"), 20);
    return frame_inputs;
}

// One caption above one entry field, in a box of the default background colour.
// The widgets are named frame_<name>, label_<entry> and <entry>, where the entry of the
// cost group is costo_unitario and the others share the group's name.
QLineEdit* MainWindow::add_input_group(QGridLayout* grid, int row, int column, const char* name,
                                       const QString& caption, int padding)
{
    const QString group_name = QLatin1StringView(name);
    const QString entry_name =
        group_name == QLatin1StringView("costo") ? QStringLiteral("costo_unitario") : group_name;

    auto* group = new QWidget(grid->parentWidget());
    group->setObjectName(QStringLiteral("frame_") + group_name);
    set_default_background(group);
    auto* column_box = new QVBoxLayout(group);
    column_box->setContentsMargins(0, 0, 0, 0);
    column_box->setSpacing(0);

    auto* label = new QLabel(caption, group);
    label->setObjectName(QStringLiteral("label_") + entry_name);
    label->setFont(arial(14));
    column_box->addWidget(label, 0, Qt::AlignLeft);

    auto* entry = new QLineEdit(group);
    entry->setObjectName(entry_name);
    entry->setFont(arial(13));
    settle_caret(entry);
    column_box->addSpacing(5);
    column_box->addWidget(entry, 0, Qt::AlignLeft);
    name_by_caption(label, entry);
    column_box->addSpacing(5);

    place(grid, group, row, column, Qt::AlignLeft, {padding, 0, padding, 0});
    return entry;
}

QWidget* MainWindow::make_first_results_row()
{
    auto* frame_total = named(new QWidget(this), "frame_total");
    set_background(frame_total, palette::white);
    auto* grid = bare_grid(frame_total);
    margen_descuento = make_result_label(frame_total, "margen_descuento", arial(15));
    ganancia = make_result_label(frame_total, "ganancia", arial(15));
    subtotal = make_result_label(frame_total, "subtotal", arial(15, Weight::Bold));
    place(grid, margen_descuento, 0, 0, Qt::AlignLeft);
    place(grid, ganancia, 0, 1, Qt::AlignLeft, {15, 0, 15, 0});
    place(grid, subtotal, 0, 2, Qt::AlignLeft);
    return frame_total;
}

void MainWindow::calc()
{
    PriceInputs inputs{};
    try {
        inputs = read_price_inputs(costo_unitario->text(), comision->text(), iva->text(),
                                   descuento->text());
    } catch (const InvalidNumber&) {
        clear_results();
        return;
    }
    const std::optional<PriceResult> outcome = price(inputs);
    if (!outcome) {
        announcer->cancel();
        return;  // out of range: the last results stay, and nothing new is said
    }
    show_results(*outcome);
    settings_writer->hand_over({inputs.comision_deseada, inputs.impuesto, inputs.desc});
}

void MainWindow::prefill_percentages()
{
    const LoadedSettings loaded = load_settings();
    if (loaded.file_missing) {
        std::cout << "No existe el Json" << std::endl;
        return;
    }
    if (!loaded.problem.isEmpty())
        std::cerr << qPrintable(loaded.problem) << std::endl;
    comision->setText(loaded.comision.value_or(QString()));
    iva->setText(loaded.iva.value_or(QString()));
    descuento->setText(loaded.descuento.value_or(QString()));
}

void MainWindow::show_results(const PriceResult& outcome)
{
    subtotal->show_text(outcome.subtotal);
    margen_descuento->show_text(outcome.margen_descuento);
    ganancia->show_text(outcome.ganancia);
    if (outcome.loss) {
        set_colours(ganancia, palette::loss_red, palette::white);
        ganancia->setFont(arial(15, Weight::Bold));
    } else {
        set_colours(ganancia, palette::white, palette::black);
        ganancia->setFont(arial(15));
    }
    margen_de_ganancia->show_text(outcome.margen_de_ganancia);
    margen_sobre_costo->show_text(outcome.margen_sobre_costo);
    total->show_text(outcome.total);
    margen_iva->show_text(outcome.margen_iva);
    announcer->announce(outcome.total + QStringLiteral(", ") + outcome.ganancia);
}

void MainWindow::clear_results()
{
    // Only the texts: a loss's red stays around the empty earning label.
    for (ResultLabel* label : {subtotal, ganancia, margen_de_ganancia, margen_sobre_costo,
                               total, margen_iva, margen_descuento})
        label->show_text(QString());
    announcer->withdraw();
}

// The price-list window opens from Ctrl+O and from a file dropped on this window; the
// header stays as it is, so readers learn the shortcut from the window's description.
void MainWindow::add_price_list_ways_in()
{
    auto* shortcut = new QShortcut(QKeySequence::Open, this);
    connect(shortcut, &QShortcut::activated, this, [this] { open_price_list(); });
    setAccessibleDescription(QStringLiteral("Control+O abre una lista de precios"));
    setAcceptDrops(true);
}

// The sale-price window opens from Ctrl+P, told to readers after the list's shortcut.
void MainWindow::add_sale_price_way_in()
{
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    connect(shortcut, &QShortcut::activated, this, &MainWindow::open_sale_price);
    setAccessibleDescription(accessibleDescription() +
                             QStringLiteral("; Control+P, el precio de venta"));
}

void MainWindow::open_sale_price()
{
    precio_venta(this, {costo_unitario, comision, iva, descuento});
}

void MainWindow::open_price_list(const QString& path)
{
    PriceListWindow* window =
        open_price_list_window(this, {comision->text(), iva->text(), descuento->text()});
    if (path.isEmpty())
        window->choose_file();
    else
        window->open_file(path);
}

namespace {

QString dropped_file(const QMimeData* data)
{
    const QList<QUrl> urls = data->urls();
    return urls.size() == 1 && urls.front().isLocalFile() ? urls.front().toLocalFile() : QString();
}

} // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!dropped_file(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QString path = dropped_file(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    open_price_list(path);
}

} // namespace tarvello
