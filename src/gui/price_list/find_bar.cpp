/*
 * Searches the table's displayed texts for a row containing the typed words, in either direction
 * and wrapping round at the ends. find() fixes the text and the starting row, then search_slice()
 * examines rows for a short time and queues itself again through a zero timer, so the window keeps
 * responding on long lists. The counter search_ ties those queued slices to the search that
 * started them: raising it makes older slices stop at their first test. All of this runs on the
 * event loop's thread, so the shared members need no locking.
 */
#include "gui/price_list/find_bar.h"

#include "gui/widget_style.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace tarvello {

namespace {

// Rows searched between two turns of the event loop are as many as fit in this time.
constexpr qint64 slice_ns = 8'000'000;

} // namespace

FindBar::FindBar(QTableView* table, QWidget* parent)
    : QWidget(parent), table_(table)
{
    setObjectName(QStringLiteral("lista_buscar_barra"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* caption = named(new QLabel(QStringLiteral("Buscar:"), this), "lista_buscar_titulo");
    caption->setFont(arial(13));
    field_ = named(new QLineEdit(this), "lista_buscar");
    field_->setFont(arial(13));
    name_by_caption(caption, field_);
    // Lets eventFilter() see Return before the field does.
    field_->installEventFilter(this);
    auto* previous = named(new QPushButton(QStringLiteral("Anterior"), this), "lista_buscar_anterior");
    previous->setAccessibleName(QStringLiteral("Buscar anterior"));
    auto* next = named(new QPushButton(QStringLiteral("Siguiente"), this), "lista_buscar_siguiente");
    next->setAccessibleName(QStringLiteral("Buscar siguiente"));
    status_ = named(new QLabel(this), "lista_buscar_estado");
    status_->setAccessibleName(QStringLiteral("Resultado de la búsqueda"));
    status_->setFont(arial(13));
    connect(previous, &QPushButton::clicked, this, [this] { find(false); });
    connect(next, &QPushButton::clicked, this, [this] { find(true); });
    // textEdited comes from the user's typing, not from setText(), and clears a result that
    // belonged to the earlier text.
    connect(field_, &QLineEdit::textEdited, this, [this] { status_->clear(); });
    row->addWidget(caption);
    row->addWidget(field_, 1);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(status_, 1);
    hide();
}

void FindBar::open()
{
    show();
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Return searches forward and Shift+Return backward. Returning true consumes the key,
            // so it does not travel on to the field or the window.
            find(!(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindBar::close_bar()
{
    // Abandons a search still under way, so a queued slice cannot move the selection after the bar
    // has closed.
    ++search_;
    hide();
    table_->setFocus(Qt::OtherFocusReason);
}

void FindBar::find(bool forward)
{
    // The text is copied, so a search running over several slices keeps looking for the same words
    // while the user types on.
    wanted_ = field_->text();
    const int rows = table_->model()->rowCount();
    // Raised before the early returns, so asking for an empty text also ends the previous search.
    ++search_;
    if (wanted_.isEmpty())
        return status_->clear();
    if (rows == 0)
        return status_->setText(QStringLiteral("Sin coincidencias"));
    // The search begins beside the current row. Without one, -1 makes the first step forward land
    // on row 0, and `rows` makes the first step back land on the last row, neither counting as a
    // wrap.
    const int current = table_->currentIndex().isValid() ? table_->currentIndex().row() : (forward ? -1 : rows);
    status_->setText(QStringLiteral("Buscando…"));
    // Allowing `rows` steps visits every row once and the current one last. With 10 rows and row 8
    // current, a forward search tries 9, then 0 to 7, then 8.
    search_slice(search_, current, rows, forward, false);
}

// Looks at up to `left` rows after (or before) `row`, a slice per turn of the event loop.
void FindBar::search_slice(std::uint64_t search, int row, int left, bool forward, bool wrapped)
{
    if (search != search_)
        return;
    // Asked again in each slice, as the model may have changed size since the last one.
    const int rows = table_->model()->rowCount();
    QElapsedTimer clock;
    clock.start();
    while (left > 0) {
        row += forward ? 1 : -1;
        if (row >= rows || row < 0) {
            row = forward ? 0 : rows - 1;
            wrapped = true;
        }
        --left;
        if (row_matches(row)) {
            // Keeps the current column, so a match moves the user up or down but not sideways;
            // column 0 serves when there is no current cell.
            table_->setCurrentIndex(table_->model()->index(row, table_->currentIndex().isValid()
                                                                     ? table_->currentIndex().column()
                                                                     : 0));
            table_->selectRow(row);
            table_->scrollTo(table_->model()->index(row, 0), QAbstractItemView::PositionAtCenter);
            status_->setText(wrapped ? (forward ? QStringLiteral("Desde el principio")
                                                : QStringLiteral("Desde el final"))
                                     : QString());
            return;
        }
        // Tested after a row has been examined, so even a slow row lets each slice advance by at
        // least one.
        if (clock.nsecsElapsed() > slice_ns) {
            // The slice's whole position travels in the capture. With `this` as context, the call
            // is dropped if the bar is destroyed first.
            QTimer::singleShot(0, this, [this, search, row, left, forward, wrapped] {
                search_slice(search, row, left, forward, wrapped);
            });
            return;
        }
    }
    status_->setText(QStringLiteral("Sin coincidencias"));
}

bool FindBar::row_matches(int row) const
{
    const QAbstractItemModel* model = table_->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        // Compares the display text, so a match is something the user can see in the table; case
        // is ignored.
        if (model->index(row, column).data().toString().contains(wanted_, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace tarvello
