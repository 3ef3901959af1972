#pragma once

// How the table's cell with the keyboard's focus is drawn: in its own colours with a frame
// round it in the palette's highlight colour, where the style would tint the whole cell,
// which takes white text on a loss row's red below a readable contrast.

#include <QStyledItemDelegate>

namespace tarvello {

class FocusFrameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace tarvello
