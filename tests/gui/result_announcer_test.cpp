// The announcer in a window with two fields: what a screen reader is given, and when.
// A reader speaks the announcer each time it is shown, by the name it has then.

#include "gui/result_announcer.h"

#include "support/qt_printers.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace tarvello {
namespace {

// Short, to keep the test quick; the program's is five times as long.
constexpr std::chrono::milliseconds pause{100};

// Longer than the pause; the last round of events takes a timer that expired while the
// test was not running, so whatever waits is spoken by then however loaded the machine.
void let_typing_pause()
{
    QTest::qWait(static_cast<int>(2 * pause.count()));
    QCoreApplication::processEvents();
}

// Records the announcer's name each time it is shown, as a reader would hear it.
class Listener : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            heard << static_cast<QWidget*>(watched)->accessibleName();
        return false;
    }

    QStringList heard;
};

class ResultAnnouncerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(field);
        column->addWidget(other_field);
        announcer->installEventFilter(&listener);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
    }

    // Shows `other` with `field` in it and makes it the active window, as the user leaving
    // for another window (or a file dialog opening) does.
    static void activate_other_window(QWidget& other, QLineEdit* field)
    {
        (new QVBoxLayout(&other))->addWidget(field);
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    }

    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    QLineEdit* other_field = new QLineEdit(&window);
    ResultAnnouncer* announcer = new ResultAnnouncer(&window, pause);
    Listener listener;
};

TEST_F(ResultAnnouncerTest, IsAHiddenNotificationThatTabNeverReaches)
{
    const QAccessibleInterface* readers_see = QAccessible::queryAccessibleInterface(announcer);
    ASSERT_NE(readers_see, nullptr);
    EXPECT_EQ(readers_see->role(), QAccessible::Notification);
    EXPECT_FALSE(announcer->isVisible());
    EXPECT_EQ(announcer->focusPolicy(), Qt::NoFocus);

    announcer->announce(QStringLiteral("Precio: 70.72, Pérdida: -16.00"));
    let_typing_pause();
    EXPECT_TRUE(announcer->isVisible());
    EXPECT_EQ(announcer->size(), QSize(0, 0));  // shown, yet nothing on screen
    QTest::keyClick(field, Qt::Key_Tab);
    QTest::keyClick(other_field, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), field);
}

TEST_F(ResultAnnouncerTest, SpeaksTheLatestTextOnceTypingPauses)
{
    enum class Step { Announce, Cancel, Withdraw, MoveFocus, Pause };
    const struct {
        const char* name;
        std::vector<std::pair<Step, const char*>> steps;
        std::vector<const char*> heard;
    } cases[] = {
        {"one update", {{Step::Announce, "A"}, {Step::Pause, ""}}, {"A"}},
        {"updates typed without a pause",
         {{Step::Announce, "A"}, {Step::Announce, "B"}, {Step::Announce, "C"}, {Step::Pause, ""}},
         {"C"}},
        {"a pause between updates",
         {{Step::Announce, "A"}, {Step::Pause, ""}, {Step::Announce, "B"}, {Step::Pause, ""}},
         {"A", "B"}},
        {"the same results again",  // a key that changes nothing, Tab's release among them
         {{Step::Announce, "A"}, {Step::Pause, ""}, {Step::Announce, "A"}, {Step::Pause, ""}},
         {"A"}},
        {"back to what was spoken before the pause",
         {{Step::Announce, "A"}, {Step::Pause, ""}, {Step::Announce, "B"}, {Step::Announce, "A"},
          {Step::Pause, ""}},
         {"A"}},
        {"an input that changes nothing before the pause",  // a value out of range
         {{Step::Announce, "A"}, {Step::Cancel, ""}, {Step::Pause, ""}, {Step::Announce, "A"},
          {Step::Pause, ""}},
         {"A"}},
        {"results emptied before the pause",
         {{Step::Announce, "A"}, {Step::Withdraw, ""}, {Step::Pause, ""}},
         {}},
        {"results emptied, then the same again",
         {{Step::Announce, "A"}, {Step::Pause, ""}, {Step::Withdraw, ""}, {Step::Announce, "A"},
          {Step::Pause, ""}},
         {"A", "A"}},
        {"the focus moves before the pause",  // the reader speaks the new focus instead
         {{Step::Announce, "A"}, {Step::MoveFocus, ""}, {Step::Pause, ""}, {Step::Announce, "A"},
          {Step::Pause, ""}, {Step::Announce, "B"}, {Step::Pause, ""}},
         {"B"}},
        {"the focus moves after the pause",
         {{Step::Announce, "A"}, {Step::Pause, ""}, {Step::MoveFocus, ""}, {Step::Announce, "B"},
          {Step::Pause, ""}},
         {"A", "B"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh start: nothing given to the reader yet.
        announcer->withdraw();
        listener.heard.clear();
        for (const auto& [step, text] : row.steps) {
            switch (step) {
            case Step::Announce:
                announcer->announce(QLatin1StringView(text));  // no events between keys
                break;
            case Step::Cancel:
                announcer->cancel();
                break;
            case Step::Withdraw:
                announcer->withdraw();
                break;
            case Step::MoveFocus:
                (field->hasFocus() ? other_field : field)->setFocus();
                break;
            case Step::Pause:
                let_typing_pause();
                break;
            }
        }
        QStringList expected;
        for (const char* text : row.heard)
            expected << QLatin1StringView(text);
        EXPECT_EQ(listener.heard, expected);
    }
}

TEST_F(ResultAnnouncerTest, WaitsForItsWindowToBeActive)
{
    // Another window has the focus, as a file dialog does until it has closed.
    QWidget elsewhere;
    auto* elsewhere_field = new QLineEdit(&elsewhere);
    activate_other_window(elsewhere, elsewhere_field);
    ASSERT_EQ(QApplication::focusWidget(), elsewhere_field);

    announcer->announce(QStringLiteral("productos.csv: 4 filas con precio"));
    let_typing_pause();
    EXPECT_EQ(listener.heard, QStringList{}) << "spoken over another window";

    // The focus comes back into the window: the reader says it, then what waited.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(QApplication::focusWidget(), field);
    let_typing_pause();
    EXPECT_EQ(listener.heard, QStringList{QStringLiteral("productos.csv: 4 filas con precio")});
}

// A reader says a window and its focus when the window is active again; what was spoken
// before the user left is not spoken once more.
TEST_F(ResultAnnouncerTest, ComingBackToTheWindowDoesNotRepeatWhatWasSpoken)
{
    announcer->announce(QStringLiteral("productos.csv: 4 filas con precio"));
    let_typing_pause();
    ASSERT_EQ(listener.heard, QStringList{QStringLiteral("productos.csv: 4 filas con precio")});

    QWidget elsewhere;
    activate_other_window(elsewhere, new QLineEdit(&elsewhere));
    let_typing_pause();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    let_typing_pause();
    EXPECT_EQ(listener.heard, QStringList{QStringLiteral("productos.csv: 4 filas con precio")});
}

} // namespace
} // namespace tarvello
