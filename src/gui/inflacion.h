#pragma once

// The inflation window: the user types a current and a previous price and sees, as they
// type, the percentage change between them and the amount by which the price moved.

#include <QWidget>

class QLineEdit;

namespace tarvello {

class ResultAnnouncer;
class ResultLabel;

// A top-level window over the main window that closes with it and frees itself when
// closed. Every release of a key in either price field, and every other change the user
// makes to one's text, recomputes its own result.
class InflationWindow : public QWidget {
    Q_OBJECT

public:
    explicit InflationWindow(QWidget* main_window);

private:
    // Reads both fields and shows the change, or marks the result as unreadable.
    void inflation();

    QLineEdit* precio_actual_ = nullptr;
    QLineEdit* precio_anterior_ = nullptr;
    ResultLabel* markup_ = nullptr;
    ResultLabel* result_ = nullptr;
    ResultAnnouncer* announcer_ = nullptr;  // speaks both results to screen readers
};

// Opens a new inflation window over main_window, shows it and returns at once.
InflationWindow* inflacion(QWidget* main_window);

} // namespace tarvello
