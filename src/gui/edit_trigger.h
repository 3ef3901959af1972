#pragma once

// Tells a window when to work its results out again from its entry fields: at every key
// released in one of them, whether or not the key changed anything, and at every other
// change the user makes to a field's text, whatever makes it: the context menu's Paste,
// Cut, Delete, Undo and Redo, a paste with the middle mouse button, a drop. Text the
// program puts in a field itself (setText) is no user edit and triggers nothing.
//
// A key that edits (a digit, Backspace, Ctrl+V) changes the text while it is down; that
// change is left to the key's release, so one keystroke triggers once. So is an edit made
// with the mouse while a key (Shift, say) is held in the field. Should the focus leave the
// field before the release, the change triggers there and then.

#include <QObject>

class QEvent;
class QLineEdit;

namespace tarvello {

class EditTrigger : public QObject {
    Q_OBJECT

public:
    explicit EditTrigger(QObject* parent);

    // Watches field's key releases and edits from now on.
    void watch(QLineEdit* field);

Q_SIGNALS:
    // The text of a watched field may have changed: the results are due again.
    void triggered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void user_edited();

    bool key_down = false;         // pressed in a watched field, its release not seen yet
    bool edit_awaits_key = false;  // an edit made while that key was down
};

} // namespace tarvello
