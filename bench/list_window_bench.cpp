// The price-list window measured on a generated list, as `make bench` runs it:
//   list_window_bench first-rows FILE   time from asking for the list to its first rows drawn
//   list_window_bench big FILE          the longest GUI-thread stall while the list loads
//                                       and reprices, the longest scroll step once it is in,
//                                       a sort by the final price (time and longest stall),
//                                       and the memory it takes beside the file's size
// Prints "name value" lines for bench/run.py. The window is the shipped one, driven through
// its widgets: open_file(), a key release in its commission field, its table's header and
// scroll bar.

#include "gui/price_list/window.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

namespace {

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
long status_kib(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(std::strlen(field)) + 1).trimmed().split(' ').front().toLong();
    }
    return -1;
}

double thread_cpu_ms()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Times the event loop's turns with a 1 ms timer: the longest gap between two ticks is the
// longest the GUI thread was kept from its events. The processor time the thread itself
// used in that gap tells its own work apart from time the machine gave to other threads.
class StallWatch {
public:
    struct Stall {
        double wall_ms = 0;
        double cpu_ms = 0;  // the GUI thread's processor time in its longest turn
    };

    StallWatch()
    {
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
            const double cpu = thread_cpu_ms();
            const double wall = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            longest.wall_ms = std::max(longest.wall_ms, wall - last_wall);
            longest.cpu_ms = std::max(longest.cpu_ms, cpu - last_cpu);
            last_wall = wall;
            last_cpu = cpu;
        });
    }
    void start()
    {
        longest = {};
        clock.start();
        last_wall = 0;
        last_cpu = thread_cpu_ms();
        timer.start(1);
    }
    Stall stop()
    {
        timer.stop();
        return longest;
    }

private:
    QTimer timer;
    QElapsedTimer clock;
    double last_wall = 0, last_cpu = 0;
    Stall longest;
};

// Fires once when the table's viewport paints with rows in it.
class FirstRowsPaint : public QObject {
public:
    explicit FirstRowsPaint(QTableView* table) : table_(table) { table->viewport()->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && table_->model()->rowCount() > 0)
            painted = true;
        return false;
    }

private:
    QTableView* table_;
};

template <typename Widget>
Widget* child(QWidget* window, const char* name)
{
    return window->findChild<Widget*>(QLatin1StringView(name));
}

bool busy(QWidget* window)
{
    return child<QPushButton>(window, "lista_cancelar")->isEnabled();
}

void wait_while_busy(QWidget* window)
{
    while (busy(window))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

int first_rows(const QString& path)
{
    tarvello::PriceListWindow window(nullptr, {QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("5")});
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    FirstRowsPaint paint(child<QTableView>(&window, "lista_tabla"));
    QElapsedTimer clock;
    clock.start();
    window.open_file(path);
    while (!paint.painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    std::printf("first_rows_ms %.1f\n", static_cast<double>(clock.nsecsElapsed()) / 1e6);
    wait_while_busy(&window);
    return 0;
}

int big(const QString& path)
{
    const long rss_before = status_kib("VmRSS:");
    tarvello::PriceListWindow window(nullptr, {QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("5")});
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    auto* table = child<QTableView>(&window, "lista_tabla");
    StallWatch watch;

    watch.start();
    window.open_file(path);
    wait_while_busy(&window);
    const StallWatch::Stall load = watch.stop();
    std::printf("load_stall_ms %.1f\nload_stall_cpu_ms %.1f\n", load.wall_ms, load.cpu_ms);
    const long rss_loaded = status_kib("VmRSS:");
    std::printf("rows %d\n", table->model()->rowCount());

    // A key release in the commission field, as typing "3" after "30" would give.
    auto* comision = child<QLineEdit>(&window, "lista_comision");
    watch.start();
    comision->setText(QStringLiteral("35"));
    QTest::keyClick(comision, Qt::Key_End);
    wait_while_busy(&window);
    const StallWatch::Stall reprice = watch.stop();
    std::printf("reprice_stall_ms %.1f\nreprice_stall_cpu_ms %.1f\n", reprice.wall_ms, reprice.cpu_ms);

    // A click on the final price's header: the rows sorted by a result on the sorter's
    // thread, shown when the table's rows are laid out again.
    QHeaderView* header = table->horizontalHeader();
    bool sorted = false;
    QObject::connect(table->model(), &QAbstractItemModel::modelReset, &window, [&sorted] { sorted = true; });
    QElapsedTimer sorting;
    watch.start();
    sorting.start();
    header->setSortIndicator(header->count() - 1, Qt::DescendingOrder);
    while (!sorted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double sort_ms = static_cast<double>(sorting.nsecsElapsed()) / 1e6;
    QCoreApplication::processEvents();  // the table drawn in its new order
    const StallWatch::Stall sort = watch.stop();
    std::printf("sort_ms %.1f\nsort_stall_ms %.1f\nsort_stall_cpu_ms %.1f\n", sort_ms, sort.wall_ms, sort.cpu_ms);

    // Jumps across the whole table, each drawn at once.
    QScrollBar* bar = table->verticalScrollBar();
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> place(0, bar->maximum());
    qint64 longest = 0;
    QElapsedTimer clock;
    for (int step = 0; step < 200; ++step) {
        clock.start();
        bar->setValue(place(random));
        table->viewport()->repaint();
        longest = std::max(longest, clock.nsecsElapsed());
    }
    std::printf("scroll_step_ms %.2f\n", static_cast<double>(longest) / 1e6);
    std::printf("file_kib %lld\n", static_cast<long long>(QFile(path).size() / 1024));
    std::printf("rss_growth_kib %ld\n", rss_loaded - rss_before);
    std::printf("peak_growth_kib %ld\n", status_kib("VmHWM:") - rss_before);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: list_window_bench first-rows|big FILE\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[2]);
    return std::strcmp(argv[1], "first-rows") == 0 ? first_rows(path) : big(path);
}
