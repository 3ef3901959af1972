// The inflation window driven as a user would: keys typed into its price fields, what it
// shows read back from its labels.

#include "gui/inflacion.h"

#include "gui/keyboard_copy.h"
#include "gui/reader_roles.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tarvello {
namespace {

// The colours the tests expect: white text on a shown result, red behind a rise, green behind a
// fall or no change, and yellow behind the percentage label after an unreadable price. They are
// written out here, so a colour changed in the window must be changed here too.
const QColor white{0xff, 0xff, 0xff};
const QColor rise_red{0xce, 0x00, 0x00};
const QColor fall_green{0x3b, 0x9c, 0x34};
const QColor unreadable_yellow{0xff, 0xd9, 0x00};

// The widgets of one inflation window, found by name and type.
struct Page {
    // Null until find_widgets fills them. The window owns the widgets, so a Page must not be used
    // once its window is deleted.
    QLineEdit* precio_actual = nullptr;
    QLineEdit* precio_anterior = nullptr;
    QLabel* markup = nullptr;
    QLabel* result = nullptr;
};

// Fills a Page passed by reference because the ASSERT macros need a function that returns void.
// They leave only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop before
// using a null pointer.
void find_widgets(const QWidget* window, Page& page)
{
    page.precio_actual = window->findChild<QLineEdit*>(QStringLiteral("precio_actual"));
    page.precio_anterior = window->findChild<QLineEdit*>(QStringLiteral("precio_anterior"));
    page.markup = window->findChild<QLabel*>(QStringLiteral("markup"));
    page.result = window->findChild<QLabel*>(QStringLiteral("result"));
    ASSERT_NE(page.precio_actual, nullptr);
    ASSERT_NE(page.precio_anterior, nullptr);
    ASSERT_NE(page.markup, nullptr);
    ASSERT_NE(page.result, nullptr);
}

// The colours a label paints itself with; invalid when it paints no background of its own.
QColor background(const QLabel* label)
{
    // A palette holds a colour even when the label does not paint it, so the fill flag decides
    // first. An unpainted label then cannot pass for a coloured one.
    return label->autoFillBackground() ? label->palette().color(label->backgroundRole())
                                       : QColor();
}

QColor foreground(const QLabel* label)
{
    return label->palette().color(label->foregroundRole());
}

// The previous price is put in place first, so typing the current one never passes
// through an unreadable pair on its way.
void enter_prices(const Page& page, const char* actual, const char* anterior)
{
    // setText releases no key, so nothing is computed yet. The keys that follow are added to
    // whatever the current price holds, and each release computes again: "110" against 100 passes
    // through 1 and 11 before it ends at 110.
    page.precio_anterior->setText(QString::fromUtf8(anterior));
    QTest::keyClicks(page.precio_actual, QString::fromUtf8(actual));
}

// Replaces both texts without a key, then releases a key that edits nothing.
void replace_prices(const Page& page, const char* actual, const char* anterior)
{
    page.precio_actual->setText(QString::fromUtf8(actual));
    page.precio_anterior->setText(QString::fromUtf8(anterior));
    // The Shift release makes the window compute the new pair once, as a whole. Without it the
    // labels would still show the pair before.
    QTest::keyClick(page.precio_anterior, Qt::Key_Shift);
}

// Checks the text of both labels but the look of the result alone; tests that care about the
// percentage label's background check it themselves.
void expect_result(const Page& page, const char* markup, const char* result,
                   const QColor& result_background)
{
    EXPECT_EQ(page.markup->text(), QString::fromUtf8(markup));
    EXPECT_EQ(page.result->text(), QString::fromUtf8(result));
    // Passing a real colour also demands that the label fills its background, since background()
    // gives an invalid colour otherwise.
    EXPECT_EQ(background(page.result), result_background);
    EXPECT_EQ(foreground(page.result), white);
    EXPECT_TRUE(page.result->font().bold());
    EXPECT_EQ(page.result->font().pointSize(), 15);
    EXPECT_EQ(page.result->font().family(), QApplication::font().family());
}

class InflationWindowTest : public testing::Test {
protected:
    // Parent of the windows the tests open. It is never shown, and when the fixture is destroyed
    // after a test it deletes the windows still open.
    QWidget main_window; // stands in for the program's main window
};

TEST_F(InflationWindowTest, OpensAsItsOwnWindowWithRowsFromTheTop)
{
    InflationWindow* window = inflacion(&main_window);
    EXPECT_EQ(window->objectName(), QStringLiteral("page"));
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->parentWidget(), &main_window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Calcular inflación"));
    EXPECT_EQ(window->minimumSize(), QSize(440, 600));

    // Each row's left edge, and its distance from the row above: that row's padding below
    // plus this row's padding above.
    struct Row {
        // Name to look the widget up by. The rows that are not labels have a null text, a negative
        // left edge means centred, and a point size of 0 skips the font checks.
        const char* name;
        const char* text;
        int point_size;
        bool arial;
        int left;
        int gap_above;
    };
    // Listed from top to bottom, because each gap is measured from the row before. The second
    // caption, for example, stands 30 px below the first price field: 20 of padding under the
    // field and 10 above the caption.
    const Row rows[] = {
        {"label", "Calculadora de inflación", 18, true, -1, 30},
        {"label_precio_actual", "Valor Actual", 15, false, 15, 30 + 10},
        {"precio_actual", nullptr, 13, true, 15, 5 + 0},
        {"label_precio_anterior", "Valor Anterior", 15, false, 15, 20 + 10},
        {"precio_anterior", nullptr, 13, true, 15, 5 + 0},
        {"frame_main", nullptr, 0, false, 20, 30 + 10},
    };
    // Bottom edge of the previous row, starting at the top of the window.
    int above = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto* widget = window->findChild<QWidget*>(QString::fromUtf8(row.name));
        ASSERT_NE(widget, nullptr);
        if (row.left < 0) {
            // Halving whole pixels drops a remainder on either side, so the centres may differ by
            // one.
            EXPECT_NEAR(widget->x() + widget->width() / 2, window->width() / 2, 1);
        } else {
            EXPECT_EQ(widget->x(), row.left);
        }
        EXPECT_EQ(widget->y() - above, row.gap_above);
        above = widget->y() + widget->height();
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            EXPECT_EQ(label->text(), QString::fromUtf8(row.text));
        }
        if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
            EXPECT_FALSE(edit->hasFrame());
        }
        if (row.point_size > 0) {
            EXPECT_EQ(widget->font().pointSize(), row.point_size);
            EXPECT_EQ(widget->font().family(),
                      row.arial ? QStringLiteral("Arial") : QApplication::font().family());
        }
    }
    // Here above is the bottom of frame_main. Spare height shared out between the rows would push
    // it down past the middle.
    EXPECT_LT(above, window->height() / 2) << "the rows keep to the top";

    // Nothing is coloured until a result is shown; then the result stands 50 px clear of
    // the percentage.
    Page page;
    ASSERT_NO_FATAL_FAILURE(find_widgets(window, page));
    EXPECT_FALSE(page.markup->autoFillBackground());
    EXPECT_FALSE(page.result->autoFillBackground());
    EXPECT_EQ(page.markup->font().pointSize(), 14);
    enter_prices(page, "110", "100");
    // New label text only posts a layout request. Delivering it here moves the labels before their
    // positions are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(page.markup->x(), 0);
    EXPECT_EQ(page.result->x() - (page.markup->x() + page.markup->width()), 50);
}

TEST_F(InflationWindowTest, ShowsTheChangeFromThePreviousPrice)
{
    struct Case {
        const char* name;
        const char* actual;
        const char* anterior;
        const char* markup;
        const char* result;
        QColor background;
    };
    // The percentage is the difference over the previous price, and its rounded value decides sign
    // and colour. From 500 to 500.02 is 0.004 %, shown as 0.00, so the difference 0.02 stays green
    // without a plus; from 100 to 100.01 is 0.01 %, so it turns red with one.
    const Case cases[] = {
        {"rise", "110", "100", "Inflación: %10.00", "+10.00", rise_red},
        {"fall", "90", "100", "Inflación: %-10.00", "-10.00", fall_green},
        {"no change", "100", "100", "Inflación: %0.00", "0.00", fall_green},
        {"rise below a hundredth of a percent", "500.02", "500", "Inflación: %0.00", "0.02",
         fall_green},
        {"smallest shown rise", "100.01", "100", "Inflación: %0.01", "+0.01", rise_red},
        {"fractional prices", "12.5", "10", "Inflación: %25.00", "+2.50", rise_red},
        {"rounded fall", "1", "3", "Inflación: %-66.67", "-2.00", fall_green},
        {"grouped thousands", "900", "0.5", "Inflación: %179,900.00", "+899.50", rise_red},
        // Prices are used as typed: rounded to cents, these would show nothing and %0.10.
        {"price below a cent", "0.004", "1", "Inflación: %-99.60", "-1.00", fall_green},
        {"price with a third decimal", "10.006", "10", "Inflación: %0.06", "+0.01", rise_red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page;
        // A new window for each case, since enter_prices adds to the text already in the current
        // price.
        ASSERT_NO_FATAL_FAILURE(find_widgets(inflacion(&main_window), page));
        enter_prices(page, c.actual, c.anterior);
        expect_result(page, c.markup, c.result, c.background);
        EXPECT_FALSE(page.markup->autoFillBackground());

        // The window makes room for the whole text instead of cutting it.
        QCoreApplication::processEvents();
        // The size hint is the room the text asks for, so a narrower label would cut it; the
        // longest percentage here is "Inflación: %179,900.00".
        EXPECT_GE(page.markup->width(), page.markup->sizeHint().width());
        EXPECT_GE(page.result->width(), page.result->sizeHint().width());
    }
}

TEST_F(InflationWindowTest, UnreadablePriceClearsTheResultOnYellowForGood)
{
    struct Case {
        const char* name;
        const char* actual;
        const char* anterior;
    };
    const Case cases[] = {
        {"decimal comma in the current price", "12,5", "10"},
        {"decimal comma in the previous price", "10", "12,5"},
        {"empty current price", "", "10"},
        {"empty previous price", "10", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page;
        ASSERT_NO_FATAL_FAILURE(find_widgets(inflacion(&main_window), page));
        // Leaves a red result first, so the checks below can tell a cleared text from one that was
        // never shown.
        enter_prices(page, "110", "100");

        replace_prices(page, c.actual, c.anterior);
        EXPECT_EQ(page.markup->text(), QString());
        EXPECT_EQ(background(page.markup), unreadable_yellow);
        // Only the result's text goes; its colours and font stay from the last result.
        expect_result(page, "", "", rise_red);

        // A readable pair brings both texts back and recolours the result, yet the percentage
        // label keeps its yellow.
        replace_prices(page, "90", "100");
        expect_result(page, "Inflación: %-10.00", "-10.00", fall_green);
        EXPECT_EQ(background(page.markup), unreadable_yellow);
    }
}

TEST_F(InflationWindowTest, PriceNotAboveZeroChangesNothing)
{
    struct Case {
        const char* name;
        const char* actual;
        const char* anterior;
    };
    // These read as numbers, unlike the unreadable prices, so the last result must stay untouched.
    // NaN compares false with everything: a guard that asks whether a price is at or below zero
    // would let it through, while one that asks whether it is above zero stops it.
    const Case cases[] = {
        {"zero current price", "0", "5"},
        {"negative current price", "-5", "5"},
        {"zero previous price", "5", "0"},
        {"negative previous price", "5", "-5"},
        {"NaN current price", "nan", "5"},
        {"NaN previous price", "5", "nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page;
        ASSERT_NO_FATAL_FAILURE(find_widgets(inflacion(&main_window), page));
        enter_prices(page, "110", "100");

        replace_prices(page, c.actual, c.anterior);
        expect_result(page, "Inflación: %10.00", "+10.00", rise_red);
        EXPECT_FALSE(page.markup->autoFillBackground());
    }
}

TEST_F(InflationWindowTest, AnyKeyReleaseRecomputesButSettingTextDoesNot)
{
    Page page;
    ASSERT_NO_FATAL_FAILURE(find_widgets(inflacion(&main_window), page));
    page.precio_actual->setText(QStringLiteral("110"));
    page.precio_anterior->setText(QStringLiteral("100"));
    // Both prices are in place, but no key has been released yet.
    EXPECT_EQ(page.markup->text(), QString());

    QTest::keyClick(page.precio_actual, Qt::Key_Left);
    EXPECT_EQ(page.markup->text(), QStringLiteral("Inflación: %10.00"));

    // With 50 as the previous price the change is 60 over 50, or 120 %. The old 10 % must survive
    // the key press and give way only at the release.
    page.precio_anterior->setText(QStringLiteral("50"));
    QTest::keyPress(page.precio_anterior, Qt::Key_Right);
    EXPECT_EQ(page.markup->text(), QStringLiteral("Inflación: %10.00"));
    QTest::keyRelease(page.precio_anterior, Qt::Key_Right);
    EXPECT_EQ(page.markup->text(), QStringLiteral("Inflación: %120.00"));
}

TEST_F(InflationWindowTest, WindowsComputeAloneAndOneClosesAlone)
{
    // A QPointer turns null when its window is deleted, which is how the test sees the deletion.
    // The raw pointers in the Page called one dangle from then on.
    QPointer<InflationWindow> first = inflacion(&main_window);
    Page one;
    ASSERT_NO_FATAL_FAILURE(find_widgets(first, one));
    Page two;
    ASSERT_NO_FATAL_FAILURE(find_widgets(inflacion(&main_window), two));

    enter_prices(one, "110", "100");
    // The second window has had no key yet, so text here would mean that the windows share state.
    EXPECT_EQ(two.markup->text(), QString());
    EXPECT_EQ(two.result->text(), QString());

    enter_prices(two, "90", "100");
    expect_result(one, "Inflación: %10.00", "+10.00", rise_red);
    expect_result(two, "Inflación: %-10.00", "-10.00", fall_green);

    first->close();
    // Closing only schedules the deletion, and no event loop runs here to carry it out, so the
    // event is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    // Adds to the "90" already there: 905 against 100 is a rise of 805, in percent as well as in
    // money.
    QTest::keyClicks(two.precio_actual, QStringLiteral("5"));
    expect_result(two, "Inflación: %805.00", "+805.00", rise_red);
}

TEST_F(InflationWindowTest, TypingRightAfterOpeningFillsTheCurrentPriceThenTabTheOther)
{
    InflationWindow* window = inflacion(&main_window);
    // Without an active window no widget has the focus, and focusWidget() would return null.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    Page page;
    ASSERT_NO_FATAL_FAILURE(find_widgets(window, page));

    // Keys go to whichever widget has the focus, as a user's keys do.
    ASSERT_EQ(QApplication::focusWidget(), page.precio_actual);
    // The previous price is still empty while these keys are typed, so no result can show until
    // the second field gets its first digit. That field then passes through 1 and 10 before 100
    // gives the expected 10 %.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("110"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), page.precio_anterior);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("100"));
    EXPECT_EQ(page.precio_actual->text(), QStringLiteral("110"));
    expect_result(page, "Inflación: %10.00", "+10.00", rise_red);

    // Then the two results, then round to the current price.
    const QWidget* const after_the_prices[] = {page.markup, page.result, page.precio_actual};
    for (const QWidget* next : after_the_prices) {
        SCOPED_TRACE(qPrintable(next->objectName()));
        // Tab goes to the widget that has the focus now, so each step starts where the last one
        // landed and the order of the list matters.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
}

TEST_F(InflationWindowTest, PriceFieldsAreNamedByTheirCaptions)
{
    const InflationWindow* window = inflacion(&main_window);
    for (const char* name : {"precio_actual", "precio_anterior"}) {
        SCOPED_TRACE(name);
        auto* entry = window->findChild<QLineEdit*>(QLatin1StringView(name));
        const auto* caption =
            window->findChild<QLabel*>(QStringLiteral("label_") + QLatin1StringView(name));
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->buddy(), entry);
        EXPECT_EQ(entry->accessibleName(), caption->text());
        // Asks the accessibility interface as well as the property, since the interface is what a
        // screen reader queries.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(entry)->text(QAccessible::Name),
                  caption->text());
    }
}

TEST_F(InflationWindowTest, ReadersHearTheDifferenceNamedInAWindow)
{
    InflationWindow* window = inflacion(&main_window);
    expect_one_window_with_no_frames_inside(window);
    Page page;
    ASSERT_NO_FATAL_FAILURE(find_widgets(window, page));
    // Fetched once, before there is a result, so the same interface has to give the new name after
    // each change.
    const QAccessibleInterface* difference = QAccessible::queryAccessibleInterface(page.result);
    const struct {
        const char* actual;
        const char* anterior;
        QString heard;
    } cases[] = {{"110", "100", QStringLiteral("Diferencia: +10.00")},
                 {"90", "100", QStringLiteral("Diferencia: -10.00")},
                 {"12,5", "10", QString()}};  // unreadable: nothing to hear
    for (const auto& row : cases) {
        SCOPED_TRACE(row.actual);
        replace_prices(page, row.actual, row.anterior);
        EXPECT_EQ(difference->text(QAccessible::Name), row.heard);
    }
    EXPECT_EQ(page.result->text(), QString());
}

TEST_F(InflationWindowTest, ResultsCanBeSelectedAndCopiedFromTheKeyboard)
{
    Page page;
    InflationWindow* window = inflacion(&main_window);
    ASSERT_NO_FATAL_FAILURE(find_widgets(window, page));
    // Keys reach the focused label of the window the user is in.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    enter_prices(page, "90", "100");
    for (QLabel* label : {page.markup, page.result}) {
        SCOPED_TRACE(qPrintable(label->objectName()));
        // Gives the focus as Tab would, so the label is in the state a keyboard user meets.
        label->setFocus(Qt::TabFocusReason);
        // The helper empties the clipboard first, so a label that copies nothing gives an empty
        // text and fails here.
        EXPECT_EQ(copy_with_keyboard(label), label->text());
    }
    // The result was copied last, so its text is what remains.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("-10.00"));
}

TEST_F(InflationWindowTest, ClosedWindowsAreFreed)
{
    for (int opened = 0; opened < 1000; ++opened) {
        inflacion(&main_window)->close();
        // Frees each window before the next opens. The main window lives on, so it would otherwise
        // keep them all as children.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(main_window.findChildren<InflationWindow*>().isEmpty());
}

// Uses no fixture because the main window has to be destroyed in the middle of the test.
TEST(InflationWindow, ClosesWithTheMainWindow)
{
    auto main_window = std::make_unique<QWidget>();
    const QPointer<InflationWindow> first = inflacion(main_window.get());
    const QPointer<InflationWindow> second = inflacion(main_window.get());
    // A parent deletes its children in its own destructor, so no deferred event has to be
    // delivered before the checks.
    main_window.reset();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
}

} // namespace
} // namespace tarvello
