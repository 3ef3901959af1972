/*
 * Reads the default commission, VAT and discount from three text fields and explains under each
 * field why its text cannot be used. reading() does the judging for one field, and read(),
 * usable(), problem() and show_problems() are built on it, so the messages and the values handed
 * out cannot disagree. The index 0, 1, 2 means the same percentage in fields_, problems_ and the
 * pointer tables, and must stay in step across them.
 */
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

namespace {

// The main window's gate for percentage i alone: a cost that passes its own gate and the
// other percentages at zero, which passes theirs.
bool passes_gate(std::size_t i, double value)
{
    PriceInputs inputs{1, 0, 0, 0};
    // Slot order follows the field index. For i = 1 and value -1, the tax alone is negative, so a
    // refusal can come from nothing but that field.
    double* slots[] = {&inputs.comision_deseada, &inputs.impuesto, &inputs.desc};
    *slots[i] = value;
    return check_price_gates(inputs) == PriceGate::passed;
}

} // namespace

PercentageFields::PercentageFields(const PercentageTexts& start, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    add_field(0, "lista_comision", QStringLiteral("Comisión %"), start.comision);
    add_field(1, "lista_iva", QStringLiteral("IVA (impuesto) %"), start.iva);
    add_field(2, "lista_descuento", QStringLiteral("Descuento %"), start.descuento);
    row->addStretch(1);
    // Judges the starting texts too, so a bad one is explained before any edit. It walks all the
    // fields and so must come after the last add_field().
    show_problems();
    auto* trigger = new EditTrigger(this);
    for (QLineEdit* field : fields_)
        trigger->watch(field);
    connect(trigger, &EditTrigger::triggered, this, [this] {
        // The lines are refreshed before edited() goes out, so a listener finds them up to date.
        show_problems();
        Q_EMIT edited();
    });
}

void PercentageFields::add_field(std::size_t i, const char* name, const QString& caption,
                                 const QString& text)
{
    auto* group = new QWidget(this);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* label = new QLabel(caption, group);
    label->setFont(arial(14));
    auto* field = named(new QLineEdit(group), name);
    field->setFont(arial(13));
    settle_caret(field);
    field->setText(text);
    name_by_caption(label, field);
    // The reason a value cannot be used; its room is kept while it is hidden, so the table
    // below does not move as a value goes out of range and back.
    auto* problem = new QLabel(group);
    problem->setObjectName(QLatin1StringView(name) + QStringLiteral("_aviso"));
    problem->setFont(arial(11));
    QSizePolicy keeps_room = problem->sizePolicy();
    keeps_room.setRetainSizeWhenHidden(true);
    problem->setSizePolicy(keeps_room);
    column->addWidget(label);
    column->addWidget(field);
    column->addWidget(problem);
    // Goes into the row layout that the constructor set on this widget, so that layout must exist
    // before the first call.
    layout()->addWidget(group);
    fields_[i] = field;
    problems_[i] = problem;
}

void PercentageFields::show_problems()
{
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const QString problem = reading(i).problem;
        QLabel* line = problems_[i];
        line->setText(problem);
        // The label's accessible name carries the field's name, as the reason alone would not tell
        // a screen reader which field it belongs to.
        line->setAccessibleName(fields_[i]->accessibleName() + QStringLiteral(": ") + problem);
        line->setVisible(!problem.isEmpty());
        fields_[i]->setAccessibleDescription(problem);
    }
}

PercentageFields::Reading PercentageFields::reading(std::size_t i) const
{
    const QString text = fields_[i]->text();
    // Blank text gives neither a value nor a problem, which is how read() tells "no default" from
    // text it cannot read.
    if (text.trimmed().isEmpty())
        return {};
    const std::optional<double> value = read_rounded_either_mark(text);
    if (!value)
        return {std::nullopt, QStringLiteral("no es un número")};
    // The value is kept beside the problem: 150 as the commission gives both 150 and "fuera de 0 a
    // 99". read() accepts such a field, while usable() does not.
    if (!passes_gate(i, *value))
        return {value, i == 0 ? QStringLiteral("fuera de 0 a 99") : QStringLiteral("no puede ser negativo")};
    return {value, {}};
}

std::optional<pricelist::DefaultPercentages> PercentageFields::read() const
{
    pricelist::DefaultPercentages defaults;
    // Same order as fields_, so that reading i lands in its own default.
    std::optional<double>* values[] = {&defaults.comision, &defaults.iva, &defaults.descuento};
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const Reading field = reading(i);
        // One unreadable field withholds all three defaults; a blank field passes and leaves its
        // own default unset.
        if (!field.value && !field.problem.isEmpty())
            return std::nullopt;
        *values[i] = field.value;
    }
    return defaults;
}

std::optional<pricelist::DefaultPercentages> PercentageFields::usable() const
{
    // Any problem stops here, range problems included, so read() below meets just blank fields and
    // values that passed their gates.
    if (!problem().isEmpty())
        return std::nullopt;
    return read();
}

QString PercentageFields::problem() const
{
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (const QString why = reading(i).problem; !why.isEmpty())
            return fields_[i]->accessibleName() + QStringLiteral(": ") + why;
    }
    return {};
}

} // namespace tarvello
