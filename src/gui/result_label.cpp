#include "gui/result_label.h"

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
        follow_text();
        return;
    }
    // A label that cannot take the focus gets no document with its new text.
    setFocusPolicy(Qt::NoFocus);
    setText(text);
    follow_text();
}

void ResultLabel::set_spoken_caption(const QString& caption)
{
    spoken_caption = caption;
    follow_text();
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
    // The flags come with a focus policy of their own, click focus at most.
    follow_text();
}

void ResultLabel::follow_text()
{
    // A keyboard user reaches a result with Tab, and a screen reader reads it there; an
    // empty one has nothing to say. It keeps click focus, which Tab passes over, because
    // Qt leaves a widget without any focus out of the Tab order the window sets.
    setFocusPolicy(text().isEmpty() ? Qt::ClickFocus : Qt::StrongFocus);
    // Without a name of its own a label is read by its text.
    if (!spoken_caption.isEmpty())
        setAccessibleName(text().isEmpty() ? QString() : spoken_caption + text());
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
