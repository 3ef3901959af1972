/*
 * Drives the main window through real key and mouse events and checks what the user sees, hears
 * and can copy: result labels, colours, layout, focus order, accessible names and the clipboard.
 * GoogleTest builds a new fixture for each test, so no state passes from one to the next. Most
 * tests fill the four entry fields through the fixture's helpers, then compare label texts worked
 * out from those inputs. A key release is what carries field contents into the results, so a test
 * that only sets text sees the old results until some key goes up.
 */
#include "gui/keyboard_copy.h"
#include "gui/main_window_fixture.h"
#include "gui/reader_roles.h"
#include "gui/result_announcer.h"
#include "support/qt_printers.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace tarvello;
using namespace tarvello::gui_test;

namespace {

// The earnings label shows a loss as white on this red and a profit as black on white; the tests
// compare both background and foreground with these three values.
const QColor loss_red(QStringLiteral("#db1d1d"));
const QColor white(QStringLiteral("#ffffff"));
const QColor black(QStringLiteral("#000000"));

TEST_F(MainWindowTest, StartsWithEmptyFieldsAndResults)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("QOR - Tarvello"));
    EXPECT_EQ(window->minimumSize(), QSize(780, 500));
    for (const char* name : {"costo_unitario", "comision", "iva", "descuento"})
        EXPECT_TRUE(field(name)->text().isEmpty()) << name;
    for (const char* name : result_names)
        EXPECT_TRUE(text(name).isEmpty()) << name;
    EXPECT_EQ(find<QPushButton>("open_inflation")->text(), QStringLiteral("Inflación"));
    EXPECT_EQ(text("by_me"), QStringLiteral("From tarvello.example"));
}

TEST_F(MainWindowTest, TypingShowsACompleteUpdate)
{
    // 100 / (1 - 0.30) is a subtotal of 142.86, which leaves 42.86 over the cost, 30% of that
    // subtotal. VAT of 21% makes 172.86, which is 72.86% above the cost.
    type_all(QStringLiteral("100"), QStringLiteral("30"), QStringLiteral("21"),
             QStringLiteral("0"));
    EXPECT_EQ(result_texts(),
              QStringList({QStringLiteral("Subtotal: 142.86"), QStringLiteral("Descuento: %0.00"),
                           QStringLiteral("Ganancia: +42.86"),
                           QStringLiteral("Margen de ganancia: %30.0"),
                           QStringLiteral("Margen sobre costo: %72.86"),
                           QStringLiteral("Precio: 172.86"), QStringLiteral("IVA: %21.00")}));
}

TEST_F(MainWindowTest, LossIsWhiteOnRedBoldAndProfitTurnsItBack)
{
    auto* ganancia = find<QLabel>("ganancia");
    // 80 / 0.75 is 106.67; a 40% discount leaves 64.00, which is 16.00 below the cost, so the
    // label changes its word as well as its sign.
    type_all(QStringLiteral("80"), QStringLiteral("25"), QStringLiteral("10.5"),
             QStringLiteral("40"));
    EXPECT_EQ(ganancia->text(), QStringLiteral("Pérdida: -16.00"));
    EXPECT_EQ(background(ganancia), loss_red);
    EXPECT_EQ(foreground(ganancia), white);
    EXPECT_TRUE(ganancia->font().bold());

    // Without the discount 106.67 - 80 gives a profit of 26.67. The same label must drop all of
    // the loss styling, while family and size stay put.
    type("descuento", QStringLiteral("0"));
    EXPECT_EQ(ganancia->text(), QStringLiteral("Ganancia: +26.67"));
    EXPECT_EQ(background(ganancia), white);
    EXPECT_EQ(foreground(ganancia), black);
    EXPECT_FALSE(ganancia->font().bold());
    EXPECT_EQ(ganancia->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(ganancia->font().pointSize(), 15);
}

TEST_F(MainWindowTest, UnreadableFieldEmptiesTextsButKeepsColours)
{
    type_all(QStringLiteral("80"), QStringLiteral("25"), QStringLiteral("10.5"),
             QStringLiteral("40"));
    type("costo_unitario", QString());  // the release of Delete empties the field
    EXPECT_EQ(result_texts(), QStringList(std::size(result_names), QString()));
    // Emptying the texts does not reset the style: the red of the last loss stays until a later
    // complete update changes it.
    EXPECT_EQ(background(find<QLabel>("ganancia")), loss_red);

    // Fills the labels again, so that the empty texts checked below can only come from the
    // commission.
    type_all(QStringLiteral("100"), QStringLiteral("30"), QStringLiteral("21"),
             QStringLiteral("0"));
    // A decimal comma makes the text no number, which empties the results just as an empty field
    // does.
    type("comision", QStringLiteral("12,5"));
    EXPECT_EQ(result_texts(), QStringList(std::size(result_names), QString()));
}

TEST_F(MainWindowTest, OutOfRangeValueLeavesResultsAsTheyWere)
{
    type_all(QStringLiteral("100"), QStringLiteral("30"), QStringLiteral("21"),
             QStringLiteral("10"));
    // Unlike text that is no number, a number outside its range must leave every label untouched,
    // so the whole set is kept for comparison.
    const QStringList before = result_texts();
    set_and_release("iva", QStringLiteral("-5"));
    EXPECT_EQ(result_texts(), before);
    set_and_release("comision", QStringLiteral("99.01"));
    EXPECT_EQ(result_texts(), before);
    set_and_release("costo_unitario", QStringLiteral("0.004"));
    EXPECT_EQ(result_texts(), before);
}

TEST_F(MainWindowTest, AnyKeyReleaseRecomputesButProgrammaticChangesDoNot)
{
    type_all(QStringLiteral("100"), QStringLiteral("30"), QStringLiteral("21"),
             QStringLiteral("0"));
    // setText sends no key event, so the price still belongs to the cost of 100.
    field("costo_unitario")->setText(QStringLiteral("700"));
    EXPECT_EQ(text("total"), QStringLiteral("Precio: 172.86"));
    // Left changes no text, and it goes to a field other than the altered one, yet its release
    // reads all four: 700 / 0.70 is 1000, and 21% VAT makes 1,210.00.
    QTest::keyClick(field("iva"), Qt::Key_Left);
    EXPECT_EQ(text("total"), QStringLiteral("Precio: 1,210.00"));
    field("costo_unitario")->setText(QStringLiteral("100"));
    // Even a modifier key on its own counts as a release.
    QTest::keyClick(field("descuento"), Qt::Key_Shift);
    EXPECT_EQ(text("total"), QStringLiteral("Precio: 172.86"));
}

TEST_F(MainWindowTest, WideWindowKeepsButtonAndVersionAtTheRight)
{
    window->resize(1400, 600);
    // Lets pending events run, so that the layout has settled before any geometry is read.
    QTest::qWait(0);
    const QWidget* header = find("header");
    EXPECT_EQ(header->width(), window->width());
    const QRect version = find("version")->geometry();
    const QRect button = find("open_inflation")->geometry();
    // QRect::right() is left + width - 1, hence the extra 1: in a header 1400 wide with a margin
    // of 15, the last pixel column is 1384.
    EXPECT_EQ(version.right(), header->width() - 1 - 15);
    EXPECT_LT(button.right(), version.left());
    EXPECT_GT(button.left(), header->width() / 2);
    EXPECT_EQ(find("logo")->geometry().left(), 15);

    // The price and the credit share the last row, at opposite ends.
    const QRect total = find("total")->geometry();
    const QRect by_me = find("by_me")->geometry();
    EXPECT_EQ(total.left(), 15);
    EXPECT_EQ(by_me.right(), window->width() - 1 - 15);
    EXPECT_EQ(total.center().y(), by_me.center().y());
    EXPECT_EQ(find("frame_inputs")->geometry().left(), 15);
}

TEST_F(MainWindowTest, InflationButtonOpensIndependentWindowsThatCloseWithIt)
{
    auto* button = find<QPushButton>("open_inflation");
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    // The pages are found as children of the main window, which owns them, though each is a
    // top-level window of its own.
    QList<QWidget*> pages = window->findChildren<QWidget*>(QStringLiteral("page"));
    ASSERT_EQ(pages.size(), 2);
    for (QWidget* page : pages) {
        EXPECT_TRUE(page->isWindow());
        EXPECT_TRUE(page->isVisible());
    }

    // Typing in one page leaves the other and the main window alone.
    QTest::keyClicks(pages[0]->findChild<QLineEdit*>(QStringLiteral("precio_actual")),
                     QStringLiteral("110"));
    QTest::keyClicks(pages[0]->findChild<QLineEdit*>(QStringLiteral("precio_anterior")),
                     QStringLiteral("100"));
    EXPECT_EQ(pages[0]->findChild<QLabel*>(QStringLiteral("markup"))->text(),
              QStringLiteral("Inflación: %10.00"));
    EXPECT_TRUE(pages[1]->findChild<QLabel*>(QStringLiteral("markup"))->text().isEmpty());

    pages[1]->close();
    // A deferred delete waits for the event loop, which this test does not return to, so it is
    // delivered by hand before counting. From here on pages[1] must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->findChildren<QWidget*>(QStringLiteral("page")).size(), 1);
    type_all(QStringLiteral("100"), QStringLiteral("30"), QStringLiteral("21"),
             QStringLiteral("0"));
    EXPECT_EQ(text("total"), QStringLiteral("Precio: 172.86"));

    // QPointer turns null when its object is destroyed, so it can show that the open page went
    // with the main window; a plain pointer could not.
    const QPointer<QWidget> remaining = pages[0];
    window.reset();
    EXPECT_TRUE(remaining.isNull());
}

TEST_F(MainWindowTest, TabWalksTheFieldsThenTheButtonThenTheResultsThatHoldText)
{
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // walk cannot start earlier.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Empty results are no Tab stops: a screen reader would stop on them with nothing to say.
    const std::vector<const char*> before_any_result = {
        "costo_unitario", "comision", "iva", "descuento", "open_inflation"};
    const std::vector<const char*> with_results = {
        "costo_unitario",     "comision",           "iva",        "descuento",
        "open_inflation",     "margen_descuento",   "ganancia",   "subtotal",
        "margen_de_ganancia", "margen_sobre_costo", "margen_iva", "total"};
    const struct {
        const char* name;
        QString costo;  // typed into the cost field before the walk
        // Tab from the last one goes round to the cost field.
        const std::vector<const char*>& chain;
    } cases[] = {{"at start", QString(), before_any_result},
                 {"after an update", QStringLiteral("80"), with_results},
                 {"after the cost is emptied", QString(), before_any_result}};
    // With the percentages in place, the cost alone decides whether there are results: 80
    // completes the update and an empty cost clears it.
    set_all(QString(), QStringLiteral("25"), QStringLiteral("10.5"), QStringLiteral("40"));
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        type("costo_unitario", row.costo);
        for (const char* name : row.chain) {
            SCOPED_TRACE(name);
            // Each Tab goes to whichever widget has the focus, so one wrong stop would shift all
            // the later ones; the test ends at the first.
            ASSERT_EQ(QApplication::focusWidget(), find(name));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        ASSERT_EQ(QApplication::focusWidget(), field("costo_unitario")) << "Tab goes round";
    }
}

TEST_F(MainWindowTest, EachFieldIsNamedByItsCaption)
{
    for (const char* name : {"costo_unitario", "comision", "iva", "descuento"}) {
        SCOPED_TRACE(name);
        // Captions are looked up by object name, "label_" plus the field's name, as in label_iva.
        const auto* caption = find<QLabel>(qPrintable(QStringLiteral("label_") +
                                                      QLatin1StringView(name)));
        EXPECT_EQ(caption->buddy(), field(name));
        EXPECT_EQ(field(name)->accessibleName(), caption->text());
        // Asks the accessibility interface too, since that is where a screen reader gets the name.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(field(name))->text(QAccessible::Name),
                  caption->text());
    }
}

TEST_F(MainWindowTest, ReadersSeeOneWindowWithNoFramesInside)
{
    expect_one_window_with_no_frames_inside(window.get());
}

TEST_F(MainWindowTest, ReadersHearThePriceAndTheEarningOnceTypingPauses)
{
    const auto* announcer = find<ResultAnnouncer>("announcer");
    const QString loss = QStringLiteral("Precio: 70.72, Pérdida: -16.00");
    const struct {
        const char* field;
        QString typed;
        QString heard;  // the announcer's name once typing paused
    } steps[] = {
        {"descuento", QStringLiteral("40"), loss},
        // 1 and 10 complete updates, 100 is out of range: the results of 10 stay on screen
        // but are not said after the user typed 100.
        {"comision", QStringLiteral("100"), loss},
        {"comision", QStringLiteral("25"), loss},
        {"descuento", QStringLiteral("0"), QStringLiteral("Precio: 117.87, Ganancia: +26.67")},
    };
    // The discount is left empty, so the first step is the one that completes the update.
    set_all(QStringLiteral("80"), QStringLiteral("25"), QStringLiteral("10.5"), QString());
    for (const auto& step : steps) {
        SCOPED_TRACE(qPrintable(step.typed));
        type(step.field, step.typed);
        // Twice the pause leaves room for the announcer's timer to run out after the last key.
        QTest::qWait(static_cast<int>(2 * ResultAnnouncer::typing_pause.count()));
        QCoreApplication::processEvents();  // a timer that expired while the test slept
        EXPECT_EQ(announcer->accessibleName(), step.heard);
    }
}

TEST_F(MainWindowTest, ResultsCanBeSelectedAndCopiedFromTheKeyboard)
{
    type_all(QStringLiteral("80"), QStringLiteral("25"), QStringLiteral("10.5"),
             QStringLiteral("40"));
    for (const char* name : result_names) {
        SCOPED_TRACE(name);
        auto* label = find<QLabel>(name);
        label->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(copy_with_keyboard(label), label->text());
    }
    // The last label copied is the VAT one, so its text must still be on the clipboard; 10.5 is
    // shown with two decimals.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("IVA: %10.50"));
}

} // namespace
