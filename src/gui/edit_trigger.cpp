#include "gui/edit_trigger.h"

#include <QEvent>
#include <QLineEdit>

#include <utility>

namespace tarvello {

EditTrigger::EditTrigger(QObject* parent)
    : QObject(parent)
{
}

void EditTrigger::watch(QLineEdit* field)
{
    field->installEventFilter(this);
    // textEdited comes for the user's changes only, never for setText.
    connect(field, &QLineEdit::textEdited, this, &EditTrigger::user_edited);
}

bool EditTrigger::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        key_down = true;
        break;
    case QEvent::KeyRelease:
        // Every key counts, arrows and Shift included, and covers what it edited.
        key_down = false;
        edit_awaits_key = false;
        Q_EMIT triggered();
        break;
    case QEvent::FocusOut:
        // The release of a key still down goes to another widget, maybe to none watched.
        key_down = false;
        if (std::exchange(edit_awaits_key, false))
            Q_EMIT triggered();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void EditTrigger::user_edited()
{
    if (key_down)
        edit_awaits_key = true;
    else
        Q_EMIT triggered();
}

} // namespace tarvello
