#pragma once

// A label that shows a result. Tab reaches it while it holds text, so a screen reader never
// stops on an empty one, and while it has the focus its text can be selected with the
// mouse or the keyboard and copied.
//
// Qt 6.4 lays the text of a label that can take the focus out through a text document,
// which costs more on every update than the rest of the update together. A result label
// therefore makes its text selectable only while it has the focus, and show_text() writes
// a new text without the document; setText() still works, at that cost.
//
// The label is one line of its font high, empty or not, so rows below it stay put when
// results come and go. Squeezed narrower than its text, it ends the text with "…"; the
// whole text stays its text, to copy and for screen readers.

#include <QLabel>

class QFocusEvent;
class QPaintEvent;

namespace tarvello {

class ResultLabel : public QLabel {
    Q_OBJECT

public:
    explicit ResultLabel(QWidget* parent);

    // Shows text; an empty text takes the label out of the Tab chain until the next one.
    void show_text(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Readers say caption before the text, for a result whose text alone lacks context:
    // with the caption "Diferencia: ", "+10.00" reads as "Diferencia: +10.00". The
    // visible text stays as it is.
    void set_spoken_caption(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void set_selectable(bool selectable);
    QSize one_line_high(QSize hint) const;
    void follow_text();  // the Tab stop and the spoken name, from the text now shown

    QString spoken_caption;
};

} // namespace tarvello
