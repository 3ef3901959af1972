#include "gui/price_list/focus_frame.h"

#include <QPainter>
#include <QPen>

namespace tarvello {

void FocusFrameDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    if (!(option.state & QStyle::State_HasFocus))
        return QStyledItemDelegate::paint(painter, option, index);
    QStyleOptionViewItem plain = option;
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    // On a selected row the highlight is the background: the frame takes the text's colour.
    painter->setPen(QPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Highlight), 2));
    painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
    painter->restore();
}

} // namespace tarvello
