#include "gui/widget_style.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QComboBox>
#include <QLabel>
#include <QWidget>

namespace tarvello {

QFont arial(int point_size, Weight weight)
{
    QFont font(QStringLiteral("Arial"), point_size);
    font.setBold(weight == Weight::Bold);
    return font;
}

QFont default_family(int point_size, Weight weight)
{
    QFont font = QApplication::font();
    font.setPointSize(point_size);
    font.setBold(weight == Weight::Bold);
    return font;
}

void set_colours(QWidget* widget, const QColor& background, const QColor& foreground)
{
    // Starts from the widget's current palette so its other roles keep their colours; the two
    // roles are asked of the widget because they differ between kinds of widget.
    QPalette colours = widget->palette();
    colours.setColor(widget->backgroundRole(), background);
    colours.setColor(widget->foregroundRole(), foreground);
    widget->setPalette(colours);
    // Without this a plain child widget leaves its background unpainted and the parent shows
    // through.
    widget->setAutoFillBackground(true);
}

void set_background(QWidget* widget, const QColor& background)
{
    set_colours(widget, background, palette::black);
}

void set_default_background(QWidget* widget)
{
    const QPalette defaults = QApplication::palette();
    set_colours(widget, defaults.color(QPalette::Window), defaults.color(QPalette::WindowText));
}

QGridLayout* bare_grid(QWidget* owner)
{
    auto* grid = new QGridLayout(owner);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    return grid;
}

void place(QGridLayout* grid, QWidget* widget, int row, int column, Qt::Alignment edge,
           QMargins padding)
{
    // A box around the widget carries the padding as its margins, so the padding is the
    // parent's area and a coloured widget does not spill into it.
    auto* cell = new QVBoxLayout;
    cell->setContentsMargins(padding);
    cell->setSpacing(0);
    cell->addWidget(widget, 0, edge);
    grid->addLayout(cell, row, column);
}

void name_by_caption(QLabel* caption, QWidget* field)
{
    caption->setBuddy(field);
    field->setAccessibleName(caption->text());
    // Orca says a Qt combo box's caption and role but not its current choice, which Qt
    // does not hand it; as the description, the choice is said after them.
    if (auto* combo = qobject_cast<QComboBox*>(field)) {
        const auto describe = [combo] { combo->setAccessibleDescription(combo->currentText()); };
        describe();
        QObject::connect(combo, &QComboBox::currentTextChanged, combo, describe);
    }
}

void set_tab_order(std::initializer_list<QWidget*> chain)
{
    set_tab_order(std::span<QWidget* const>(chain.begin(), chain.size()));
}

void set_tab_order(std::span<QWidget* const> chain)
{
    QWidget* previous = nullptr;
    for (QWidget* widget : chain) {
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

} // namespace tarvello
