#include "result_label.h"

#include <QFocusEvent>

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

} // namespace tarvello
