/*
 * Builds the row of rounding and minimum-margin controls and turns their state into
 * CommercialOptions on request. The combo boxes hold no data of their own: their indexes point
 * into rule_choices and direction_choices, so the entries must be added in the order of those
 * arrays. A change of choice first settles which controls are enabled and then emits edited();
 * read() works from the current state each time, so nothing is cached between edits.
 */
#include "gui/price_list/commercial_controls.h"

#include "core/number_text.h"
#include "gui/accessibility.h"
#include "gui/edit_trigger.h"
#include "gui/rule_choices.h"
#include "gui/widget_style.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

namespace tarvello {

namespace {

// The first entry of "Redondeo" sets no rule; the rest are rule_choices in order.
constexpr int no_rounding = 0;

// Puts field under its caption, which names it for readers, into the row.
template <typename Field>
Field* captioned(QWidget* parent, const char* name, const QString& caption, Field* field)
{
    // The field arrives without a parent and is handed to the group, which then owns it. The
    // parent must already have its layout, since the group is added to it at the end.
    auto* group = new QWidget(parent);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(caption, group);
    label->setFont(arial(14));
    field->setParent(group);
    named(field, name)->setFont(arial(13));
    name_by_caption(label, field);
    column->addWidget(label);
    column->addWidget(field);
    parent->layout()->addWidget(group);
    return field;
}

} // namespace

CommercialControls::CommercialControls(QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);

    redondeo_ = captioned(this, "lista_redondeo", QStringLiteral("Redondeo"), new QComboBox);
    redondeo_->addItem(QStringLiteral("Sin redondeo"));
    for (const RuleChoice& choice : rule_choices)
        redondeo_->addItem(QString::fromUtf8(choice.caption));
    importe_ = captioned(this, "lista_importe", QStringLiteral("Importe"), new QLineEdit);
    settle_caret(importe_);
    sentido_ = captioned(this, "lista_sentido", QStringLiteral("Sentido"), new QComboBox);
    for (const Direction direction : direction_choices)
        sentido_->addItem(direction_name(direction));
    margen_minimo_ =
        captioned(this, "lista_margen_minimo", QStringLiteral("Margen mínimo %"), new QLineEdit);
    settle_caret(margen_minimo_);
    row->addStretch(1);
    controls_ = {redondeo_, importe_, sentido_, margen_minimo_};
    // Sets the starting state by hand, as the choice connections below do not exist yet. It needs
    // all the controls it touches to be created.
    enable_for_choice();

    auto* trigger = new EditTrigger(this);
    for (QLineEdit* field : {importe_, margen_minimo_})
        trigger->watch(field);
    connect(trigger, &EditTrigger::triggered, this, &CommercialControls::edited);
    for (QComboBox* choice : {redondeo_, sentido_}) {
        // Connected after the entries were added, so filling the boxes emits no edited(). The
        // enabled state is updated first, so whoever hears edited() finds the controls already
        // settled.
        connect(choice, &QComboBox::currentIndexChanged, this, [this] {
            enable_for_choice();
            Q_EMIT edited();
        });
    }
}

// "Importe" only for an amount of the user's own, "Sentido" only with a rounding.
void CommercialControls::enable_for_choice()
{
    const int index = redondeo_->currentIndex();
    const bool rounding = index != no_rounding;
    // Entry 1 of the box is rule_choices[0], hence index - 1. Testing `rounding` first keeps entry
    // 0 from indexing the array with -1. A null amount marks the choices whose amount is typed by
    // the user.
    importe_->setEnabled(rounding && rule_choices[static_cast<std::size_t>(index - 1)].amount == nullptr);
    sentido_->setEnabled(rounding);
}

std::optional<pricelist::CommercialOptions> CommercialControls::read(QString& problem) const
{
    // With "Sin redondeo" the rule and the direction keep their defaults, whatever "Importe" and
    // "Sentido" still show. `problem` is written only on the paths that return nothing.
    pricelist::CommercialOptions options;
    const int index = redondeo_->currentIndex();
    if (index != no_rounding) {
        try {
            options.rule = rule_of(rule_choices[static_cast<std::size_t>(index - 1)], importe_->text());
        } catch (const InvalidAmount& refused) {
            problem = QStringLiteral("Importe: ") + QString::fromUtf8(refused.what());
            return std::nullopt;
        }
        options.direction = direction_choices[static_cast<std::size_t>(sentido_->currentIndex())];
    }
    const QString margin = margen_minimo_->text();
    if (!margin.trimmed().isEmpty()) {
        options.margen_minimo = read_rounded_either_mark(margin);
        // Text that cannot be read gives an empty optional; the finite test also turns away an
        // infinity or a NaN before it can reach the pricing.
        if (!options.margen_minimo || !std::isfinite(*options.margen_minimo)) {
            problem = QStringLiteral("Margen mínimo %: «") + margin.trimmed()
                + QStringLiteral("» no es un porcentaje como 25 o 25,5");
            return std::nullopt;
        }
    }
    return options;
}

} // namespace tarvello
