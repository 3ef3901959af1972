/*
 * Runs a window that rounds the main window's price to the nearest candidates below and above it,
 * and works out the same figures for a price typed as a target. Each edit or choice ends in
 * update(), which reads all the fields afresh, so the only results kept between runs are the texts
 * and colours of the labels. update() calculates the price in floating point, then lets
 * show_candidates() and show_target() fill their blocks of labels from amounts in whole cents. The
 * constructor creates every field and label before it connects a signal, because update() uses
 * them all. The main window's four fields are read here but stay its own.
 */
#include "gui/precio_venta.h"

#include "core/number_text.h"
#include "core/price_ending.h"
#include "core/pricing.h"
#include "core/shopper_price.h"
#include "gui/accessibility.h"
#include "gui/edit_trigger.h"
#include "gui/result_announcer.h"
#include "gui/result_label.h"
#include "gui/rule_choices.h"
#include "gui/screen_fit.h"
#include "gui/widget_style.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace tarvello {

namespace {

QFont line_font(Weight weight = Weight::Normal)
{
    return arial(12, weight);
}

// Why the main window has no price: its calculation refused its fields.
QString no_price(PriceGate gate)
{
    // There is no default case, so a compiler that checks switches over enums can point out a gate
    // added later.
    switch (gate) {
    case PriceGate::costo:
        return QStringLiteral("Sin precio: el costo unitario no es mayor que cero");
    case PriceGate::comision:
        return QStringLiteral("Sin precio: la comisión está fuera de 0 a 99");
    case PriceGate::impuesto:
        return QStringLiteral("Sin precio: el IVA es negativo");
    case PriceGate::descuento:
        return QStringLiteral("Sin precio: el descuento es negativo");
    case PriceGate::passed:
        break;
    }
    // Reached for passed, which has no reason to give; update() asks only after compute_price()
    // has returned nothing.
    return {};
}

// Gathers a block's labels in reading order, which sets both their cells in make_block() and their
// place in the Tab chain. The commission and highest-cost labels are skipped where the block has
// none, so the result holds eight labels or six.
std::vector<ResultLabel*> labels_of(const SalePriceWindow::Block& block)
{
    std::vector<ResultLabel*> labels;
    for (ResultLabel* label : {block.pvp, block.base_imponible, block.cuota_iva, block.ganancia,
                               block.margen, block.comision, block.coste_maximo, block.aviso}) {
        if (label)
            labels.push_back(label);
    }
    return labels;
}

// The flag in text on its own colours; no flag, no text and the window's colours.
void show_flag(ResultLabel* aviso, PriceFlag flag, const QString& text)
{
    aviso->show_text(text);
    if (flag == PriceFlag::loss) {
        set_colours(aviso, palette::loss_red, palette::white);
    } else if (flag == PriceFlag::below_minimum) {
        set_colours(aviso, palette::amber, palette::black);
    } else {
        // The label is reused from one price to the next, so the colours of an earlier flag have
        // to be undone. A default palette sets no colour of its own, which lets the label inherit
        // the window's again.
        aviso->setAutoFillBackground(false);
        aviso->setPalette(QPalette());
    }
}

// Goes through show_flag() as well, since emptying the text alone would leave a loss's or a low
// margin's colours on the label.
void clear_block(const SalePriceWindow::Block& block)
{
    for (ResultLabel* label : labels_of(block))
        label->show_text(QString());
    show_flag(block.aviso, PriceFlag::none, QString());
}

// One price's lines, headed by what the price is; `chosen` marks the one the direction picks.
void show_block(const SalePriceWindow::Block& block, const QString& heading,
                const std::optional<ShopperFigures>& figures, bool chosen = false)
{
    // Clearing first keeps the early return below from leaving the previous price's lines under
    // the new heading.
    clear_block(block);
    if (!figures) {
        // Reached when there is no candidate or no figures could be worked out for it: the heading
        // "Por debajo" then reads "Por debajo: ninguno", in the normal weight even if the last
        // price was bold.
        block.pvp->show_text(heading + QStringLiteral(": ninguno"));
        block.pvp->setFont(line_font());
        return;
    }
    const ShopperLines lines = shopper_lines(*figures);
    block.pvp->show_text(heading + QStringLiteral(", ") + lines.pvp +
                         (chosen ? QStringLiteral(" (elegido)") : QString()));
    block.pvp->setFont(line_font(chosen ? Weight::Bold : Weight::Normal));  // in text too
    block.base_imponible->show_text(lines.base_imponible);
    block.cuota_iva->show_text(lines.cuota_iva);
    block.ganancia->show_text(lines.ganancia);
    block.margen->show_text(lines.margen);
    // One test serves for both labels, because make_block() creates the two together or not at
    // all.
    if (block.comision) {
        block.comision->show_text(lines.comision);
        block.coste_maximo->show_text(lines.coste_maximo);
    }
    show_flag(block.aviso, figures->aviso, lines.aviso);
}

// What a reader hears of a block: its price, its margin and its flag.
QString spoken(const SalePriceWindow::Block& block)
{
    QString text = block.pvp->text();
    for (const ResultLabel* label : {block.margen, block.aviso}) {
        // Empty lines are left out so that no stray comma is read; a block with no price is spoken
        // as its first line alone.
        if (!label->text().isEmpty())
            text += QStringLiteral(", ") + label->text();
    }
    return text;
}

} // namespace

// fields holds pointers to the main window's entry fields, which must stay alive as long as this
// window does, since every update reads them.
SalePriceWindow::SalePriceWindow(QWidget* main_window, const PriceFields& fields)
    : QWidget(main_window, Qt::Window)
    , fields_(fields)
{
    expose_with_role(staticMetaObject, QAccessible::Window);
    setObjectName(QStringLiteral("precio_venta"));
    // Closing frees the window along with what was typed in it, so the next call of precio_venta()
    // builds a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Precio de venta"));

    auto* grid = bare_grid(this);
    grid->setColumnStretch(0, 1);
    actual_ = named(new ResultLabel(this), "venta_actual");
    actual_->setFont(arial(13, Weight::Bold));
    place(grid, actual_, 0, 0, Qt::AlignLeft, {15, 15, 15, 5});
    place(grid, make_choices(), 1, 0, Qt::AlignLeft, {15, 5, 15, 0});
    problema_ = named(new ResultLabel(this), "venta_problema");
    problema_->setFont(line_font(Weight::Bold));
    place(grid, problema_, 2, 0, Qt::AlignLeft, {15, 0, 15, 5});

    // The candidates below and above the price side by side, in halves of the width, so
    // the one above stays put when the one below changes.
    auto* candidates = named(new QWidget(this), "venta_candidatos");
    auto* sides = bare_grid(candidates);
    sides->setColumnStretch(0, 1);
    sides->setColumnStretch(1, 1);
    place(sides, make_block("venta_debajo", debajo_, false), 0, 0, Qt::AlignLeft | Qt::AlignTop,
          {0, 0, 30, 0});
    place(sides, make_block("venta_encima", encima_, false), 0, 1, Qt::AlignLeft | Qt::AlignTop);
    place(grid, candidates, 3, 0, {}, {15, 5, 15, 5});

    auto* target = named(new QWidget(this), "venta_frame_objetivo");
    objetivo_ =
        add_field(bare_grid(target), 0, 0, "venta_objetivo", QStringLiteral("PVP objetivo"));
    place(grid, target, 4, 0, Qt::AlignLeft, {15, 10, 15, 0});
    place(grid, make_block("venta_meta", meta_, true), 5, 0, Qt::AlignLeft, {15, 0, 15, 10});
    grid->setRowStretch(6, 1);  // extra height goes below the last lines

    announcer_ = new ResultAnnouncer(this);
    auto* edits = new EditTrigger(this);
    // The main window's fields are watched too, so typing there refreshes this window at once. The
    // main window has an EditTrigger of its own on them; neither filter swallows an event, so both
    // see every key.
    for (QLineEdit* field : {fields_.costo, fields_.comision, fields_.iva, fields_.descuento,
                             importe_, margen_minimo_, objetivo_})
        edits->watch(field);
    connect(edits, &EditTrigger::triggered, this, &SalePriceWindow::update);
    // Connected only after the boxes are filled: adding the first item to an empty box already
    // changes its index, and update() would then run before the labels exist.
    for (QComboBox* choice : {redondeo_, sentido_})
        connect(choice, &QComboBox::currentIndexChanged, this, &SalePriceWindow::update);

    // Tab walks the choices and fields, then the lines that hold text in reading order.
    std::vector<QWidget*> chain = {redondeo_, importe_, sentido_, margen_minimo_, objetivo_,
                                   actual_, problema_};
    for (const Block* block : {&debajo_, &encima_, &meta_}) {
        for (ResultLabel* label : labels_of(*block))
            chain.push_back(label);
    }
    set_tab_order(chain);

    // At least 600 x 520, wider for a long price, but never beyond the screen.
    fit_to_screen(this, {600, 520});
    // Fills the lines from what the main window holds now; without it they would stay empty until
    // the first edit.
    update();
    redondeo_->setFocus();
}

// The rounding and its typed amount on the first row, the direction and the minimum margin
// on the second, each under its caption.
QWidget* SalePriceWindow::make_choices()
{
    auto* choices = named(new QWidget(this), "venta_frame_redondeo");
    auto* grid = bare_grid(choices);
    // Items go in in the order of rule_choices, and likewise for direction_choices below, because
    // the box's current index is used directly as the array index. Sorting a box or adding an item
    // of another kind would pick the wrong entry, and an empty box would give index -1.
    redondeo_ = new QComboBox(choices);
    for (const RuleChoice& choice : rule_choices)
        redondeo_->addItem(QString::fromUtf8(choice.caption));
    sentido_ = new QComboBox(choices);
    for (const Direction direction : direction_choices)
        sentido_->addItem(direction_name(direction));

    add_captioned(grid, 0, 0, "venta_redondeo", QStringLiteral("Redondeo"), redondeo_);
    importe_ = add_field(grid, 0, 1, "venta_importe", QStringLiteral("Importe"));
    add_captioned(grid, 1, 0, "venta_sentido", QStringLiteral("Sentido"), sentido_);
    margen_minimo_ =
        add_field(grid, 1, 1, "venta_margen_minimo", QStringLiteral("Margen mínimo %"));
    return choices;
}

// A new entry field under its caption, as the main window's fields are.
QLineEdit* SalePriceWindow::add_field(QGridLayout* grid, int row, int column, const char* name,
                                      const QString& caption)
{
    auto* field = new QLineEdit(grid->parentWidget());
    settle_caret(field);
    add_captioned(grid, row, column, name, caption, field);
    return field;
}

// Names field, puts it under a caption that names it for readers, and both into the cell.
void SalePriceWindow::add_captioned(QGridLayout* grid, int row, int column, const char* name,
                                    const QString& caption, QWidget* field)
{
    auto* group = new QWidget(grid->parentWidget());
    auto* box = new QVBoxLayout(group);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(3);
    auto* label = new QLabel(caption, group);
    label->setObjectName(QStringLiteral("label_") + QLatin1StringView(name));
    label->setFont(arial(13));
    // Moves the field from the widget it was created in to the group, so that caption and field
    // share one cell and are freed together.
    field->setParent(group);
    field->setObjectName(QLatin1StringView(name));
    field->setFont(arial(13));
    name_by_caption(label, field);
    box->addWidget(label, 0, Qt::AlignLeft);
    box->addWidget(field, 0, Qt::AlignLeft);
    place(grid, group, row, column, Qt::AlignLeft, {0, 0, 20, 8});
}

// A price's lines under one another; with the commission and the highest cost, in two
// columns of four, so the block stays low.
QWidget* SalePriceWindow::make_block(const char* prefix, Block& block, bool with_commission)
{
    auto* frame = named(new QWidget(this), prefix);
    auto* grid = bare_grid(frame);
    const auto line = [&](const char* part) {
        auto* label = new ResultLabel(frame);
        // Prefix and part make the object name: "venta_debajo" and "pvp" give "venta_debajo_pvp".
        label->setObjectName(QLatin1StringView(prefix) + QLatin1Char('_') +
                             QLatin1StringView(part));
        label->setFont(line_font());
        return label;
    };
    block.pvp = line("pvp");
    block.base_imponible = line("base");
    block.cuota_iva = line("cuota");
    block.ganancia = line("ganancia");
    block.margen = line("margen");
    // Without the commission these two pointers are left as they are, yet labels_of() and
    // show_block() still test them, so a Block must start out with them null.
    if (with_commission) {
        block.comision = line("comision");
        block.coste_maximo = line("coste_maximo");
    }
    block.aviso = line("aviso");
    block.aviso->setFont(line_font(Weight::Bold));

    const std::vector<ResultLabel*> labels = labels_of(block);
    // Eight labels give four rows: label 5, the commission, lands in row 5 % 4 = 1 and column 5 /
    // 4 = 1. Without the commission there are as many rows as labels, so all stay in column 0.
    const std::size_t rows = with_commission ? labels.size() / 2 : labels.size();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const int row = static_cast<int>(i % rows);
        const int column = static_cast<int>(i / rows);
        place(grid, labels[i], row, column, Qt::AlignLeft, {0, 2, column == 0 ? 20 : 0, 2});
    }
    return frame;
}

// Recalculates everything shown. The name hides QWidget::update(), so a bare update() in this
// class does this rather than ask for a repaint.
void SalePriceWindow::update()
{
    // The amount can be typed only for a rule that brings none of its own. A disabled field keeps
    // its text, which is there again when such a rule is chosen.
    importe_->setEnabled(rule_choices[static_cast<std::size_t>(redondeo_->currentIndex())].amount == nullptr);
    // This text also serves as the error state tested further down, so an old message has to go
    // first; left in place, it would keep the blocks empty on every later run.
    problema_->show_text(QString());

    // Used below only when figures holds a value, so the zeros left by a failed read never reach a
    // calculation.
    PriceInputs inputs{};
    std::optional<PriceFigures> figures;
    QString no_price_reason;
    try {
        inputs = read_price_inputs(fields_.costo->text(), fields_.comision->text(),
                                   fields_.iva->text(), fields_.descuento->text());
        figures = compute_price(inputs);
        // Two kinds of failure are told apart: numbers that were read but refused by a gate are
        // explained here, and text that could not be read is explained in the handler.
        if (!figures)
            no_price_reason = no_price(check_price_gates(inputs));
    } catch (const InvalidNumber&) {
        // A blank field takes precedence: if the IVA is blank and the cost is not a number, the
        // message speaks of the missing entry. Spaces alone count as blank.
        const std::initializer_list<QLineEdit*> main_fields = {
            fields_.costo, fields_.comision, fields_.iva, fields_.descuento};
        const bool missing = std::ranges::any_of(main_fields, [](const QLineEdit* field) {
            return field->text().trimmed().isEmpty();
        });
        no_price_reason =
            missing ? QStringLiteral("Sin precio: falta un dato en la ventana principal")
                    : QStringLiteral("Sin precio: un dato de la ventana principal no es un número");
    }
    actual_->show_text(figures ? QStringLiteral("Precio actual: ") +
                                     format_fixed2(figures->valor_final)
                               : no_price_reason);

    std::optional<double> margen_minimo;
    try {
        // A refused margin puts its message in problema_, which then empties both candidates and
        // target, as both are worked out with that margin.
        margen_minimo = parse_minimum_margin(margen_minimo_->text());
    } catch (const InvalidAmount& refused) {
        problema_->show_text(QStringLiteral("Margen mínimo %: ") +
                             QString::fromUtf8(refused.what()));
    }
    // Stays null when no candidate can be picked; the announcement then falls back on the message
    // in problema_ or, without one, on the line of the current price.
    const Block* chosen = nullptr;
    if (figures && problema_->text().isEmpty()) {
        chosen = show_candidates(inputs, figures->valor_final, margen_minimo);
        // Runs even if show_candidates() has just reported a problem, because the target depends
        // neither on the rounding rule nor on its amount.
        show_target(inputs, margen_minimo);
    } else {
        for (const Block* block : {&debajo_, &encima_, &meta_})
            clear_block(*block);
    }

    // Readers hear what the user is working on: the target price while in its field, else
    // the chosen candidate, else why there is none.
    if (objetivo_->hasFocus() && !meta_.pvp->text().isEmpty())
        announcer_->announce(spoken(meta_));
    else if (chosen)
        announcer_->announce(spoken(*chosen));
    else
        announcer_->announce(problema_->text().isEmpty() ? actual_->text() : problema_->text());
}

// Shows both candidates and returns the block of the one the direction picks. On a refusal it
// returns null, with the reason in problema_ and both blocks empty.
const SalePriceWindow::Block* SalePriceWindow::show_candidates(const PriceInputs& inputs,
                                                              double valor_final,
                                                              std::optional<double> margen_minimo)
{
    const RuleChoice& choice = rule_choices[static_cast<std::size_t>(redondeo_->currentIndex())];
    const Direction direction = direction_choices[static_cast<std::size_t>(sentido_->currentIndex())];
    // Emptied before anything can be refused, so neither early return leaves the candidates of an
    // earlier price on show.
    clear_block(debajo_);
    clear_block(encima_);
    PriceRule rule{};
    try {
        rule = rule_of(choice, importe_->text());
    } catch (const InvalidAmount& refused) {
        problema_->show_text(QStringLiteral("Importe: ") + QString::fromUtf8(refused.what()));
        return nullptr;
    }
    // From here on prices are whole cents, which makes the comparisons with the chosen price
    // exact.
    const std::optional<std::int64_t> price_cents = fixed2_cents(valor_final);
    if (!price_cents) {
        problema_->show_text(QStringLiteral(
            "El precio actual no se puede redondear: es demasiado grande o no es un número"));
        return nullptr;
    }

    const RuleCandidates around = candidates_around(*price_cents, rule);
    const std::int64_t chosen = apply_rule(*price_cents, rule, direction);
    // There may be no candidate below. An empty optional compares unequal to any number, so a
    // missing candidate is never marked as chosen.
    show_block(debajo_, QStringLiteral("Por debajo"),
               around.below ? shopper_figures(*around.below, inputs, margen_minimo) : std::nullopt,
               around.below == chosen);
    show_block(encima_, QStringLiteral("Por encima"),
               shopper_figures(around.above, inputs, margen_minimo), around.above == chosen);
    // Counts on apply_rule() returning one of the two candidates, as anything other than the upper
    // one is taken for the lower. With 1190 and 1290 cents around the price and 1290 chosen, the
    // upper block is marked and returned.
    return around.above == chosen ? &encima_ : &debajo_;
}

void SalePriceWindow::show_target(const PriceInputs& inputs, std::optional<double> margen_minimo)
{
    // A blank target is no error. Its block stays empty, and update() takes that as the sign to
    // announce the candidate even while this field has the focus.
    if (objetivo_->text().trimmed().isEmpty()) {
        clear_block(meta_);
        return;
    }
    try {
        const std::int64_t pvp_cents = parse_shopper_price(objetivo_->text());
        show_block(meta_, QStringLiteral("Objetivo"),
                   shopper_figures(pvp_cents, inputs, margen_minimo));
    } catch (const InvalidAmount& refused) {
        // The parse fails before show_block() runs, so the last target's lines are still there and
        // must be cleared. The message goes into the block's own first line instead of problema_:
        // the candidates stay, and readers hear it while the user is in the field.
        clear_block(meta_);
        meta_.pvp->show_text(QStringLiteral("PVP objetivo: ") + QString::fromUtf8(refused.what()));
    }
}

// Keeps to one window for each main window: one that is already open is brought to the front with
// its entries intact, and fields is then ignored in favour of those it was built with.
SalePriceWindow* precio_venta(QWidget* main_window, const PriceFields& fields)
{
    // Looks by type among the direct children only, which finds the window because its constructor
    // makes main_window its parent.
    auto* window = main_window->findChild<SalePriceWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window)
        window = new SalePriceWindow(main_window, fields);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace tarvello
