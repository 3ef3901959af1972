// The timing probe of the benchmark builds. Linked into tarvello_probe (the program's own
// main and windows) and into the floor window, it watches the whole application through
// one event filter installed before main() gets past QApplication, and leaves the code it
// measures untouched. TARVELLO_PROBE picks what it reports on standard output:
//
//   startup    "startup_ms X": from TARVELLO_PROBE_T0 (CLOCK_MONOTONIC ns, set by the
//              launcher just before it starts the process) to the end of the first frame
//              painted on the main window, then "hwm_kib N"; then it quits.
//   keys       "ready" at the first frame; then, for each key release, the time from the
//              release reaching the program to the end of the next painted frame ("key_ms",
//              one sample a frame, from the first release it draws) and, for every release,
//              to the event loop going idle again ("idle_ms"). The same two from the X
//              server's timestamp of the release, so that time spent queued behind a busy
//              GUI thread counts too ("x_key_ms", "x_idle_ms"; the server stamps whole
//              milliseconds, so these read up to 1 ms long). The release of Escape ends the
//              run once the loop is idle: the four lists and "hwm_kib N".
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

#include <glib.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string_view>
#include <utility>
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

// The X server stamps an event with the low 32 bits of its CLOCK_MONOTONIC in whole
// milliseconds; this is the moment it names, on our clock.
Clock::time_point server_time(quint64 stamp)
{
    using std::chrono::milliseconds;
    const auto now_ms = std::chrono::duration_cast<milliseconds>(Clock::now().time_since_epoch());
    const auto age = static_cast<std::uint32_t>(static_cast<std::uint32_t>(now_ms.count())
                                                - static_cast<std::uint32_t>(stamp));
    return Clock::time_point(now_ms - milliseconds(age));
}

void print_samples(std::string_view name, const std::vector<double>& samples)
{
    std::cout << name;
    for (double sample : samples)
        std::cout << ' ' << sample;
    std::cout << '\n';
}

class Probe;
Probe* idle_listener = nullptr;  // told by the main loop's poll when the loop goes idle

class Probe : public QObject {
public:
    Probe() : mode_(qEnvironmentVariable("TARVELLO_PROBE")) { idle_listener = this; }
    ~Probe() override { idle_listener = nullptr; }

    // Called by the main loop's poll function when it is about to wait: nothing is ready.
    void loop_idle()
    {
        for (const Release& release : awaiting_idle_) {
            idle_ms_.push_back(ms_since(release.seen));
            x_idle_ms_.push_back(ms_since(release.at_server));
        }
        awaiting_idle_.clear();
        // Reported from the loop rather than from inside its poll.
        if (std::exchange(finishing_, false))
            QMetaObject::invokeMethod(this, [this] { finish_keys(); }, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
            painted_ = true;
            return false;
        case QEvent::KeyRelease:
            if (measuring_keys_ && event->spontaneous())
                key_released(*static_cast<QKeyEvent*>(event));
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

    // Seen by the window, then by the focus widget and its parents: the first counts.
    void key_released(const QKeyEvent& event)
    {
        if (event.timestamp() == last_stamp_)
            return;
        last_stamp_ = event.timestamp();
        if (event.key() == Qt::Key_Escape) {
            finishing_ = true;
            return;
        }
        const Clock::time_point seen = Clock::now();
        if (!release_)
            release_ = seen;
        const Release release{seen, server_time(event.timestamp())};
        awaiting_frame_.push_back(release);
        awaiting_idle_.push_back(release);
    }

    void frame_painted()
    {
        if (!first_frame_done_) {
            first_frame_done_ = true;
            first_frame();
            return;
        }
        if (release_) {
            key_ms_.push_back(ms_since(*release_));
            release_.reset();
        }
        for (const Release& release : awaiting_frame_)
            x_key_ms_.push_back(ms_since(release.at_server));
        awaiting_frame_.clear();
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
        print_samples("key_ms", key_ms_);
        print_samples("idle_ms", idle_ms_);
        print_samples("x_key_ms", x_key_ms_);
        print_samples("x_idle_ms", x_idle_ms_);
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

    struct Release {
        Clock::time_point seen;       // reaching the program
        Clock::time_point at_server;  // the X server's timestamp
    };

    const QString mode_;
    bool delivering_ = false;
    bool painted_ = false;
    bool first_frame_done_ = false;
    bool measuring_keys_ = false;
    bool finishing_ = false;  // Escape released: report once the loop is idle
    std::optional<Clock::time_point> release_;
    quint64 last_stamp_ = 0;
    std::vector<Release> awaiting_frame_;
    std::vector<Release> awaiting_idle_;
    std::vector<double> key_ms_;
    std::vector<double> idle_ms_;
    std::vector<double> x_key_ms_;
    std::vector<double> x_idle_ms_;
    long baseline_kib_ = 0;
};

// The main loop's poll: a timeout other than zero means no source had anything ready, so
// the GUI thread is about to sleep.
gint poll_watching_idle(GPollFD* fds, guint count, gint timeout)
{
    if (timeout != 0 && idle_listener)
        idle_listener->loop_idle();
    return g_poll(fds, count, timeout);
}

void install_probe()
{
    if (qEnvironmentVariableIsEmpty("TARVELLO_PROBE"))
        return;
    auto* probe = new Probe;
    probe->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(probe);
    // Qt runs the GUI thread's events on GLib's default main context.
    g_main_context_set_poll_func(g_main_context_default(), poll_watching_idle);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install_probe)
