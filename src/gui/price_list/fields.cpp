#include "gui/price_list/fields.h"

#include "core/number_text.h"
#include "core/pricing.h"
#include "gui/accessibility.h"
#include "gui/edit_trigger.h"
#include "gui/widget_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tarvello {

PercentageFields::PercentageFields(const PercentageTexts& start, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    fields_ = {add_field("lista_comision", QStringLiteral("Comisión %"), start.comision),
               add_field("lista_iva", QStringLiteral("IVA (impuesto) %"), start.iva),
               add_field("lista_descuento", QStringLiteral("Descuento %"), start.descuento)};
    row->addStretch(1);
    auto* trigger = new EditTrigger(this);
    for (QLineEdit* field : fields_)
        trigger->watch(field);
    connect(trigger, &EditTrigger::triggered, this, &PercentageFields::edited);
}

QLineEdit* PercentageFields::add_field(const char* name, const QString& caption, const QString& text)
{
    auto* group = new QWidget(this);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(caption, group);
    label->setFont(arial(14));
    auto* field = named(new QLineEdit(group), name);
    field->setFont(arial(13));
    settle_caret(field);
    field->setText(text);
    name_by_caption(label, field);
    column->addWidget(label);
    column->addWidget(field);
    layout()->addWidget(group);
    return field;
}

std::optional<pricelist::DefaultPercentages> PercentageFields::read() const
{
    pricelist::DefaultPercentages defaults;
    std::optional<double>* values[] = {&defaults.comision, &defaults.iva, &defaults.descuento};
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const QString text = fields_[i]->text();
        if (text.trimmed().isEmpty())
            continue;
        *values[i] = read_rounded(text);
        if (!*values[i])
            return std::nullopt;
    }
    return defaults;
}

std::optional<pricelist::DefaultPercentages> PercentageFields::usable() const
{
    const std::optional<pricelist::DefaultPercentages> defaults = read();
    // A cost that passes its own gate, so only the fields given are judged.
    if (!defaults
        || check_price_gates({1, defaults->comision.value_or(0), defaults->iva.value_or(0),
                              defaults->descuento.value_or(0)})
               != PriceGate::passed)
        return std::nullopt;
    return defaults;
}

} // namespace tarvello
