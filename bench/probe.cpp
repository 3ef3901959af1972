// The timing probe of the benchmark builds. Linked into tarvello_probe (the program's own
// main and windows) and into the floor window, it watches the whole application through
// one event filter installed before main() gets past QApplication, and leaves the code it
// measures untouched. TARVELLO_PROBE picks what it reports on standard output:
//
//   startup    "startup_ms X": from TARVELLO_PROBE_T0 (CLOCK_MONOTONIC ns, set by the
//              launcher just before it starts the process) to the end of the first frame
//              painted on the main window, then "hwm_kib N"; then it quits.
//   keys       "ready" at the first frame; then, for each key release, the time from the
//              release reaching the program to the end of the next painted frame. The
//              release of Escape ends the run: "key_ms a b c ..." and "hwm_kib N".
//   inflation  opens and closes TARVELLO_PROBE_CYCLES inflation windows through the header
//              button, after a warm-up, and reports "rss_growth_kib N", "windows_left N"
//              and "hwm_kib N".

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC, the launcher's clock too

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A "Vm...:" line of /proc/self/status in KiB.
long status_kib(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix(key);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

int env_int(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

class Probe : public QObject {
public:
    Probe() : mode_(qEnvironmentVariable("TARVELLO_PROBE")) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
            painted_ = true;
            return false;
        case QEvent::KeyRelease:
            if (measuring_keys_ && event->spontaneous())
                key_released(static_cast<QKeyEvent*>(event)->key());
            return false;
        case QEvent::Expose:
        case QEvent::UpdateRequest:
            return deliver_frame(watched, event);
        default:
            return false;
        }
    }

private:
    // Delivers a frame event itself so that the time taken is the end of the painting.
    bool deliver_frame(QObject* watched, QEvent* event)
    {
        if (delivering_)
            return false;
        delivering_ = true;
        painted_ = false;
        watched->event(event);
        delivering_ = false;
        if (painted_)
            frame_painted();
        return true;
    }

    void key_released(int key)
    {
        if (key == Qt::Key_Escape)
            finish_keys();
        else if (!release_)  // seen by the window, then by the focus widget: the first counts
            release_ = Clock::now();
    }

    void frame_painted()
    {
        if (!first_frame_done_) {
            first_frame_done_ = true;
            first_frame();
        } else if (release_) {
            key_ms_.push_back(ms_since(*release_));
            release_.reset();
        }
    }

    void first_frame()
    {
        if (mode_ == QLatin1StringView("startup")) {
            const qint64 t0 = qEnvironmentVariable("TARVELLO_PROBE_T0").toLongLong();
            const auto start = Clock::time_point(std::chrono::nanoseconds(t0));
            std::cout << "startup_ms " << ms_since(start) << '\n';
            report_and_quit();
        } else if (mode_ == QLatin1StringView("keys")) {
            measuring_keys_ = true;
            std::cout << "ready" << std::endl;
        } else if (mode_ == QLatin1StringView("inflation")) {
            QTimer::singleShot(0, this, [this] { churn_inflation_windows(); });
        }
    }

    void finish_keys()
    {
        measuring_keys_ = false;
        std::cout << "key_ms";
        for (double sample : key_ms_)
            std::cout << ' ' << sample;
        std::cout << '\n';
        report_and_quit();
    }

    // One tick opens a window through the button, the next closes it; the closed window
    // deletes itself when control is back in the event loop, as in normal use.
    void churn_inflation_windows()
    {
        QWidget* main_window = QApplication::activeWindow();
        if (!main_window)
            main_window = QApplication::topLevelWidgets().value(0);
        auto* button = main_window->findChild<QPushButton*>(QStringLiteral("open_inflation"));
        if (!button) {
            std::cerr << "no inflation button in this window\n";
            QCoreApplication::exit(1);
            return;
        }
        constexpr int warm_up = 20;
        const int cycles = env_int("TARVELLO_PROBE_CYCLES", 1000);
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [=, this, tick = 0]() mutable {
            const int cycle = tick / 2;
            if (cycle == warm_up && tick % 2 == 0)
                baseline_kib_ = status_kib("VmRSS:");
            if (cycle == warm_up + cycles) {
                timer->stop();
                report_churn();
                return;
            }
            if (tick % 2 == 0)
                button->click();
            else
                close_other_windows(main_window);
            ++tick;
        });
        timer->start(0);
    }

    static void close_other_windows(QWidget* main_window)
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window != main_window && window->isVisible())
                window->close();
        }
    }

    void report_churn()
    {
        // One more pass through the loop lets the last closed window delete itself.
        QTimer::singleShot(0, this, [this] {
            const qsizetype left = QApplication::topLevelWidgets().size() - 1;
            std::cout << "rss_growth_kib " << status_kib("VmRSS:") - baseline_kib_ << '\n'
                      << "windows_left " << left << '\n';
            report_and_quit();
        });
    }

    static void report_and_quit()
    {
        std::cout << "hwm_kib " << status_kib("VmHWM:") << std::endl;
        QCoreApplication::quit();
    }

    const QString mode_;
    bool delivering_ = false;
    bool painted_ = false;
    bool first_frame_done_ = false;
    bool measuring_keys_ = false;
    std::optional<Clock::time_point> release_;
    std::vector<double> key_ms_;
    long baseline_kib_ = 0;
};

void install_probe()
{
    if (qEnvironmentVariableIsEmpty("TARVELLO_PROBE"))
        return;
    auto* probe = new Probe;
    probe->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(probe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install_probe)
