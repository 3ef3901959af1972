#include "result_label.h"

#include <QFocusEvent>
#include <QPainter>
#include <QStyle>

namespace tarvello {

ResultLabel::ResultLabel(QWidget* parent)
    : QLabel(parent)
{
    set_selectable(false);
}

void ResultLabel::show_text(const QString& text)
{
    if (textInteractionFlags() & Qt::TextSelectableByKeyboard) {
        setText(text);  // focused: the selection needs the document anyway
        return;
    }
    // A label that cannot take the focus gets no document with its new text.
    setFocusPolicy(Qt::NoFocus);
    setText(text);
    setFocusPolicy(Qt::StrongFocus);
}

void ResultLabel::focusInEvent(QFocusEvent* event)
{
    set_selectable(true);
    QLabel::focusInEvent(event);
}

void ResultLabel::focusOutEvent(QFocusEvent* event)
{
    QLabel::focusOutEvent(event);
    // Qt keeps the selection while a context menu or another window has the focus, and
    // clears it otherwise; the label follows, so Copy in its context menu still works.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
        set_selectable(false);
}

void ResultLabel::set_selectable(bool selectable)
{
    setTextInteractionFlags(selectable
                                ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                : Qt::NoTextInteraction);
    // The flags come with a focus policy of their own, click focus at most; a keyboard user
    // reaches the label with Tab, and a screen reader reads it there.
    setFocusPolicy(Qt::StrongFocus);
}

QSize ResultLabel::sizeHint() const
{
    return one_line_high(QLabel::sizeHint());
}

QSize ResultLabel::minimumSizeHint() const
{
    return one_line_high(QLabel::minimumSizeHint());
}

// QLabel makes an empty or a selectable text one leading taller than a plain one (20
// against 19 px in Arial 13); a full line spacing fits all three.
QSize ResultLabel::one_line_high(QSize hint) const
{
    const QMargins margins = contentsMargins();
    hint.setHeight(fontMetrics().lineSpacing() + margins.top() + margins.bottom() + 2 * margin());
    return hint;
}

void ResultLabel::paintEvent(QPaintEvent* event)
{
    // The text fits, or the label has the focus and draws its selection over the text.
    const QRect room = contentsRect();
    if (QLabel::sizeHint().width() <= width() || textInteractionFlags() != Qt::NoTextInteraction) {
        QLabel::paintEvent(event);
        return;
    }
    const Qt::Alignment edge = QStyle::visualAlignment(layoutDirection(), alignment());
    QPainter painter(this);
    style()->drawItemText(&painter, room, static_cast<int>(edge.toInt()), palette(), isEnabled(),
                          fontMetrics().elidedText(text(), Qt::ElideRight, room.width()),
                          foregroundRole());
}

} // namespace tarvello
