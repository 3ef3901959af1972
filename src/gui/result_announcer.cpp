#include "gui/result_announcer.h"

#include "gui/accessibility.h"

#include <QApplication>

namespace tarvello {

ResultAnnouncer::ResultAnnouncer(QWidget* window, std::chrono::milliseconds pause)
    : QWidget(window)
{
    expose_with_role(staticMetaObject, QAccessible::Notification);
    setObjectName(QStringLiteral("announcer"));
    setFixedSize(0, 0);
    setFocusPolicy(Qt::NoFocus);
    hide();

    timer.setSingleShot(true);
    timer.setInterval(pause);
    connect(&timer, &QTimer::timeout, this, &ResultAnnouncer::speak);
    connect(qApp, &QApplication::focusChanged, this, &ResultAnnouncer::drop_waiting);
}

void ResultAnnouncer::announce(const QString& text)
{
    if (text == last_given) {
        timer.stop();  // what waits is older than the results now shown
        return;
    }
    waiting = text;
    timer.start();
}

void ResultAnnouncer::cancel()
{
    timer.stop();
}

void ResultAnnouncer::withdraw()
{
    cancel();
    last_given.clear();
}

void ResultAnnouncer::speak()
{
    last_given = waiting;
    // A reader speaks a notification as it becomes showing, by the name it has then.
    hide();
    setAccessibleName(waiting);
    show();
}

void ResultAnnouncer::drop_waiting()
{
    if (!timer.isActive())
        return;
    timer.stop();
    last_given = waiting;
}

} // namespace tarvello
