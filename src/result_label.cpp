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

} // namespace tarvello
