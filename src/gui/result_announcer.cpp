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
    connect(qApp, &QApplication::focusChanged, this,
            [this](const QWidget* old_focus) { drop_waiting(old_focus); });
    window->installEventFilter(this);
}

void ResultAnnouncer::announce(const QString& text)
{
    if (text == last_given) {
        cancel();  // what waits is older than the results now shown
        return;
    }
    waiting = text;
    timer.start();
}

void ResultAnnouncer::cancel()
{
    timer.stop();
    held = false;
}

void ResultAnnouncer::withdraw()
{
    cancel();
    last_given.clear();
}

void ResultAnnouncer::speak()
{
    if (!window()->isActiveWindow()) {
        held = true;
        return;
    }
    held = false;
    last_given = waiting;
    // A reader speaks a notification as it becomes showing, by the name it has then.
    hide();
    setAccessibleName(waiting);
    show();
}

bool ResultAnnouncer::eventFilter(QObject* watched, QEvent* event)
{
    // The pause starts again: the reader first says the window and its focus, which the
    // activation brings.
    if (event->type() == QEvent::ActivationChange && held && window()->isActiveWindow())
        timer.start();
    return QWidget::eventFilter(watched, event);
}

void ResultAnnouncer::drop_waiting(const QWidget* old_focus)
{
    // The focus coming in from elsewhere (a closing dialog, another window) is the reader
    // saying where the user is; what waits is said after it.
    if (!old_focus || old_focus->window() != window())
        return;
    if (!timer.isActive() && !held)
        return;
    timer.stop();
    held = false;
    last_given = waiting;
}

} // namespace tarvello
