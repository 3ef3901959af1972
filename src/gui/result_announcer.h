#pragma once

// Speaks a window's new results through a screen reader while the user keeps typing in a
// field. Readers speak the focused widget, and a label changing elsewhere in the window is
// not spoken; what they do speak, wherever the focus is, is a notification that appears.
// The announcer is such a notification: a widget of no size, not a Tab stop, hidden until
// it speaks, that takes the text as its accessible name and is shown again. Nothing on
// screen changes.
//
// Results are spoken once typing pauses, and only the latest: a reader that spoke every
// key's result would still be talking about the first digits after the last one. The focus
// leaving one of the window's widgets drops what is still waiting, because the reader
// speaks the new focus instead.
//
// Only an active window speaks: a reader would say its text over another window, or cut it
// off when the window comes back. What comes while the window is not active (a list read
// while its file dialog closes, or while the user is in another program) is spoken once
// the window is active again, after the reader has said where the focus is.

#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>

namespace tarvello {

class ResultAnnouncer : public QWidget {
    Q_OBJECT

public:
    // How long typing must pause before the latest results are spoken: longer than the
    // gap between the keys of a word, short enough to follow the last key closely.
    static constexpr std::chrono::milliseconds typing_pause{500};

    explicit ResultAnnouncer(QWidget* window, std::chrono::milliseconds pause = typing_pause);

    // Speaks text once no other call comes within the pause and the window is active. Text
    // the reader has already been given, or that a move of the focus dropped, is not spoken
    // again.
    // announce("Precio: 70.72, Pérdida: -16.00") then a pause: a reader says "Precio:
    // 70.72, Pérdida: -16.00".
    void announce(const QString& text);

    // The latest input changed nothing on screen (a value out of range): nothing still
    // waiting is spoken, because it describes an earlier input than the one just typed.
    void cancel();

    // The results were emptied: as cancel(), and the next results are new even when they
    // read the same as the last ones spoken.
    void withdraw();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void speak();
    void drop_waiting(const QWidget* old_focus);

    QTimer timer;
    QString waiting;
    bool held = false;   // the pause is over; waiting for the window to be active
    QString last_given;  // spoken, or dropped by a move of the focus
};

} // namespace tarvello
