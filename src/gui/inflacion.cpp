#include "gui/inflacion.h"

#include "core/inflation.h"
#include "core/number_text.h"
#include "gui/accessibility.h"
#include "gui/edit_trigger.h"
#include "gui/result_announcer.h"
#include "gui/result_label.h"
#include "gui/screen_fit.h"
#include "gui/widget_style.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace tarvello {

namespace {

// The background of a result whose price went up.
const QColor rise_red{0xce, 0x00, 0x00};

// The font of a result, from the first one on.
QFont result_font()
{
    return default_family(15, Weight::Bold);
}

} // namespace

InflationWindow::InflationWindow(QWidget* main_window)
    : QWidget(main_window, Qt::Window)
{
    expose_with_role(staticMetaObject, QAccessible::Window);
    setObjectName(QStringLiteral("page"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Calcular inflación"));

    auto* grid = bare_grid(this);
    grid->setColumnStretch(0, 1);
    // At least 440 x 600, wider for a long result, but never beyond the screen.
    fit_to_screen(this, {440, 600});

    auto* label = new QLabel(QStringLiteral("Calculadora de inflación"), this);
    label->setObjectName(QStringLiteral("label"));
    label->setFont(arial(18));
    place(grid, label, 0, 0, Qt::AlignHCenter, {15, 30, 15, 30});

    auto* label_precio_actual = new QLabel(QStringLiteral("Valor Actual"), this);
    label_precio_actual->setObjectName(QStringLiteral("label_precio_actual"));
    label_precio_actual->setFont(default_family(15));
    place(grid, label_precio_actual, 1, 0, Qt::AlignLeft, {15, 10, 15, 5});

    precio_actual_ = new QLineEdit(this);
    precio_actual_->setObjectName(QStringLiteral("precio_actual"));
    precio_actual_->setFont(arial(13));
    precio_actual_->setFrame(false);
    settle_caret(precio_actual_);
    place(grid, precio_actual_, 2, 0, Qt::AlignLeft, {15, 0, 15, 20});

    auto* label_precio_anterior = new QLabel(QStringLiteral("Valor Anterior"), this);
    label_precio_anterior->setObjectName(QStringLiteral("label_precio_anterior"));
    label_precio_anterior->setFont(default_family(15));
    place(grid, label_precio_anterior, 3, 0, Qt::AlignLeft, {15, 10, 15, 5});

    precio_anterior_ = new QLineEdit(this);
    precio_anterior_->setObjectName(QStringLiteral("precio_anterior"));
    precio_anterior_->setFont(arial(13));
    precio_anterior_->setFrame(false);
    settle_caret(precio_anterior_);
    place(grid, precio_anterior_, 4, 0, Qt::AlignLeft, {15, 0, 15, 30});

    name_by_caption(label_precio_actual, precio_actual_);
    name_by_caption(label_precio_anterior, precio_anterior_);

    auto* frame_main = new QWidget(this);
    frame_main->setObjectName(QStringLiteral("frame_main"));
    place(grid, frame_main, 5, 0, Qt::AlignLeft, {20, 10, 20, 10});

    // The two result labels side by side from the left; the 50 px on either side of the
    // result belong to the box, so the result's colours cover only its text.
    auto* results = new QHBoxLayout(frame_main);
    results->setContentsMargins(0, 0, 0, 0);
    results->setSpacing(0);

    markup_ = new ResultLabel(frame_main);
    markup_->setObjectName(QStringLiteral("markup"));
    markup_->setFont(default_family(14));
    results->addWidget(markup_);

    result_ = new ResultLabel(frame_main);
    result_->setObjectName(QStringLiteral("result"));
    result_->set_spoken_caption(QStringLiteral("Diferencia: "));
    results->addSpacing(50);
    results->addWidget(result_);
    results->addSpacing(50);
    results->addStretch(1);
    // As high from the start as the first result makes the row, so the percentage beside
    // it does not move when that result comes.
    frame_main->setMinimumHeight(QFontMetrics(result_font()).lineSpacing());

    // The rows keep to the top; any extra height goes below the last one.
    grid->setRowStretch(6, 1);
    announcer_ = new ResultAnnouncer(this);

    auto* edits = new EditTrigger(this);
    edits->watch(precio_actual_);
    edits->watch(precio_anterior_);
    connect(edits, &EditTrigger::triggered, this, &InflationWindow::inflation);

    // Tab walks the two prices, then the results, which can be selected and copied.
    set_tab_order({precio_actual_, precio_anterior_, markup_, result_});
    // Typing right after the window opens goes into the current price.
    precio_actual_->setFocus();
}

void InflationWindow::inflation()
{
    double actual = 0;
    double anterior = 0;
    try {
        actual = parse_number(precio_actual_->text());
        anterior = parse_number(precio_anterior_->text());
    } catch (const InvalidNumber&) {
        // The yellow stays for the window's life; the result keeps its colours.
        markup_->show_text(QString());
        set_background(markup_, palette::yellow);
        result_->show_text(QString());
        announcer_->withdraw();
        return;
    }

    const std::optional<Inflation> change = compute_inflation(actual, anterior);
    if (!change) {
        announcer_->cancel();  // nothing changes, and nothing new is said
        return;
    }

    markup_->show_text(QStringLiteral("Inflación: %") + format_fixed2(change->percent));

    // Sign and colour follow the rounded percentage, so a rise too small to show in it
    // reads as no rise.
    const QString difference = format_fixed2(change->difference);
    if (change->percent > 0) {
        result_->show_text(QStringLiteral("+") + difference);
        set_colours(result_, rise_red, palette::white);
    } else {
        result_->show_text(difference);
        set_colours(result_, palette::green, palette::white);
    }
    result_->setFont(result_font());
    announcer_->announce(markup_->text() + QStringLiteral(", ") + result_->accessibleName());
}

InflationWindow* inflacion(QWidget* main_window)
{
    auto* page = new InflationWindow(main_window);
    page->show();
    return page;
}

} // namespace tarvello
