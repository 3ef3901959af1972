#pragma once

// A label that shows a result. Tab reaches it, and while it has the focus its text can be
// selected with the mouse or the keyboard and copied.
//
// Qt 6.4 lays the text of a label that can take the focus out through a text document,
// which costs more on every update than the rest of the update together. A result label
// therefore makes its text selectable only while it has the focus, and show_text() writes
// a new text without the document; setText() still works, at that cost.

#include <QLabel>

class QFocusEvent;

namespace tarvello {

class ResultLabel : public QLabel {
    Q_OBJECT

public:
    explicit ResultLabel(QWidget* parent);

    void show_text(const QString& text);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void set_selectable(bool selectable);
};

} // namespace tarvello
