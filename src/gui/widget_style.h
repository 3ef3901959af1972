#pragma once

// The look shared by the program's windows: its palette, its two kinds of font, and
// placement of a widget in a grid cell with padding outside the widget.

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QString>
#include <Qt>

#include <initializer_list>
#include <span>

class QGridLayout;
class QLabel;
class QWidget;

namespace tarvello {

namespace palette {
inline const QColor black{0x00, 0x00, 0x00};
inline const QColor yellow{0xff, 0xd9, 0x00};
inline const QColor green{0x3b, 0x9c, 0x34};
inline const QColor white{0xff, 0xff, 0xff};
// Behind a loss, in bold white text: the earning in the main window, a row in a price list.
inline const QColor loss_red{0xdb, 0x1d, 0x1d};
// Behind a margin below the minimum, in bold black text.
inline const QColor amber{0xff, 0xa8, 0x00};
} // namespace palette

enum class Weight { Normal, Bold };

// "Arial" at a point size; fonts-liberation2 supplies a metric-compatible face.
QFont arial(int point_size, Weight weight = Weight::Normal);

// The application font's family at a point size.
QFont default_family(int point_size, Weight weight = Weight::Normal);

// Paints the widget's own background and text in these colours. A background always comes
// with its text colour, so a dark desktop's light text never lands on a light background.
void set_colours(QWidget* widget, const QColor& background, const QColor& foreground);

// Paints the widget's background in this colour and its text black.
void set_background(QWidget* widget, const QColor& background);

// Paints the widget's background and text in the toolkit's default window colours,
// whatever colours its parent passes down.
void set_default_background(QWidget* widget);

// A grid on owner with no margins or spacing of its own, so that all room between widgets
// is their padding.
QGridLayout* bare_grid(QWidget* owner);

// Puts widget into a cell of grid, aligned to the given edge, with padding around it that
// belongs to the parent: the parent's background shows there, not the widget's.
void place(QGridLayout* grid, QWidget* widget, int row, int column, Qt::Alignment edge,
           QMargins padding = {});

// Makes caption the name of field: its mnemonic, if any, focuses the field, and screen
// readers read its text as the field's name; a combo box's current choice is its
// description, which screen readers say after the name.
void name_by_caption(QLabel* caption, QWidget* field);

// Tab walks the widgets in this order.
void set_tab_order(std::initializer_list<QWidget*> chain);
void set_tab_order(std::span<QWidget* const> chain);

// Gives a widget its objectName, by which tests, styling and screen readers find it, and
// hands it back: named(new QLabel(this), "subtotal").
template <typename Widget>
Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QLatin1StringView(name));
    return widget;
}

} // namespace tarvello
