#include "gui/screen_fit.h"

#include <QEvent>
#include <QLayout>
#include <QList>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace tarvello {

namespace {

// Refits one window when it is shown and whenever its layout asks for new room, and tells
// the user's resizing apart from its own. Lives as long as the window, as its child.
class ScreenFit : public QObject {
public:
    ScreenFit(QWidget* window, QSize own_minimum)
        : QObject(window)
        , window_(window)
        , own_minimum_(own_minimum)
    {
        window->installEventFilter(this);
        fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            follow_screen();
            fit();
            break;
        case QEvent::LayoutRequest:
            // A nested layout reports its new size only once the window's layout is
            // activated, which Qt would do right after this filter.
            if (QLayout* layout = window_->layout())
                layout->activate();
            fit();
            break;
        case QEvent::Resize:
            // Resizes this object makes arrive at once and not spontaneous; the window
            // system's arrive later, spontaneous: the user's, or the echo of one of ours.
            if (event->spontaneous())
                note_platform_size(static_cast<const QResizeEvent*>(event)->size());
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void follow_screen();
    void fit();
    void resize_to(QSize target, QSize minimum);
    void note_platform_size(QSize size);
    void keep_inside_screen();
    QSize room() const;

    QWidget* window_;
    const QSize own_minimum_;
    bool following_screen_ = false;
    std::optional<QSize> user_size_;
    // The latest sizes asked of the window system, which it may still report back.
    QList<QSize> requested_;
};

// Moved to another screen, the window fits that one. The native window exists from the
// first show on.
void ScreenFit::follow_screen()
{
    QWindow* native = window_->windowHandle();
    if (following_screen_ || !native)
        return;
    connect(native, &QWindow::screenChanged, this, [this] { fit(); });
    following_screen_ = true;
}

void ScreenFit::fit()
{
    const QSize room = this->room();
    QSize minimum = own_minimum_.expandedTo(window_->minimumSizeHint()).boundedTo(room);
    const QSize wanted = user_size_.value_or(own_minimum_).expandedTo(window_->sizeHint());
    const bool sized_by_desktop =
        window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    if (sized_by_desktop)
        // Qt resizes a window to a minimum above its size; the desktop's size stays.
        minimum = minimum.boundedTo(window_->size());
    else
        resize_to(wanted.boundedTo(room).expandedTo(minimum), minimum);
    window_->setMinimumSize(minimum);
}

void ScreenFit::resize_to(QSize target, QSize minimum)
{
    if (target == window_->size())
        return;
    // Lowered first, so a window that shrinks is not held at its old minimum; never above
    // the current size, so lowering it resizes nothing.
    window_->setMinimumSize(minimum.boundedTo(window_->size()));
    requested_.append(target);
    if (requested_.size() > 4)
        requested_.removeFirst();
    window_->resize(target);
    keep_inside_screen();
}

void ScreenFit::note_platform_size(QSize size)
{
    const qsizetype echo = requested_.indexOf(size);
    if (echo >= 0) {
        requested_.remove(0, echo + 1);
        return;
    }
    requested_.clear();
    user_size_ = size;
}

// A window that grew past the screen's right or bottom edge moves back onto it.
void ScreenFit::keep_inside_screen()
{
    const QScreen* screen = window_->screen();
    if (!screen || !window_->isVisible())
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window_->frameGeometry();
    const QPoint last_corner(std::max(area.left(), area.right() + 1 - frame.width()),
                             std::max(area.top(), area.bottom() + 1 - frame.height()));
    const QPoint corner(std::clamp(frame.left(), area.left(), last_corner.x()),
                        std::clamp(frame.top(), area.top(), last_corner.y()));
    if (corner != frame.topLeft())
        window_->move(corner);
}

// The screen's available area less the window's frame: title bar and borders must fit too.
QSize ScreenFit::room() const
{
    const QScreen* screen = window_->screen();
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return screen->availableGeometry().size() - (window_->frameGeometry().size() - window_->size());
}

} // namespace

void fit_to_screen(QWidget* window, QSize own_minimum)
{
    new ScreenFit(window, own_minimum);
}

} // namespace tarvello
