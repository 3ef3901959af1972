#pragma once

// The list window's find bar ("lista_buscar_barra"), shown by Ctrl+F: a field
// ("lista_buscar"), "Anterior" and "Siguiente" ("lista_buscar_anterior",
// "lista_buscar_siguiente") and a line that says how the search went ("lista_buscar_estado").
// A search looks for the text, ignoring case, in every cell of the rows shown, from the row
// after (or before) the current one, wrapping round the end; the row found becomes the
// current one and is selected. Return finds the next, Shift+Return the previous, Esc hides
// the bar (the window's Esc calls close_bar()). A long list is searched a slice of rows at a time, the event loop turning in
// between, so the window never stops answering; a new search drops the one under way.

#include <QString>
#include <QWidget>

#include <cstdint>

class QLabel;
class QLineEdit;
class QTableView;

namespace tarvello {

class FindBar : public QWidget {
    Q_OBJECT

public:
    FindBar(QTableView* table, QWidget* parent);

    // Shows the bar and puts the keyboard in its field, its text selected.
    void open();
    // Searches forward (or backward) from the table's current row.
    void find(bool forward);
    // Drops the search under way, hides the bar and gives the keyboard to the table.
    void close_bar();
    // The field and the line that says how the search went.
    QLineEdit* field() const { return field_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void search_slice(std::uint64_t search, int row, int left, bool forward, bool wrapped);
    bool row_matches(int row) const;

    QTableView* table_;
    QLineEdit* field_;
    QLabel* status_;
    QString wanted_;
    std::uint64_t search_ = 0;  // the latest search; older slices stop
};

} // namespace tarvello
