// A result label in a window with one entry field before it in the Tab chain, driven with
// real focus changes, keys and mouse events.

#include "gui/result_label.h"

#include "gui/keyboard_copy.h"
#include "support/qt_printers.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tarvello {
namespace {

const QString price = QStringLiteral("Precio final: 1,234.50");

class ResultLabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(field);
        column->addWidget(label);
        label->show_text(price);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
    }

    // Qt lays the text out through a document while the label can be selected; an update
    // of an unfocused label must not make one.
    bool has_text_document() const { return label->findChild<QTextDocument*>() != nullptr; }

    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    ResultLabel* label = new ResultLabel(&window);
};

TEST_F(ResultLabelTest, TabReachesTheLabelAndTheKeyboardCopiesItsText)
{
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_TRUE(label->hasFocus());
    EXPECT_EQ(copy_with_keyboard(label), price);

    // A new result while the label has the focus is shown and can be selected at once.
    label->show_text(QStringLiteral("Precio final: 9.00"));
    QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(label->selectedText(), QStringLiteral("Precio final: 9.00"));
}

TEST_F(ResultLabelTest, TabStopsAtTheLabelOnlyWhileItHoldsText)
{
    const struct {
        const char* name;
        QString text;
        bool reached;
    } cases[] = {{"emptied", QString(), false},
                 {"filled again", price, true},
                 {"emptied while it had the focus", QString(), false}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        label->show_text(row.text);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_EQ(label->hasFocus(), row.reached);
        EXPECT_EQ(field->hasFocus(), !row.reached);  // round to the field
    }
}

TEST_F(ResultLabelTest, ReadersHearTheSpokenCaptionBeforeTheText)
{
    const struct {
        const char* name;
        QString caption;
        QString text;
        QString heard;
    } cases[] = {
        {"no caption", QString(), QStringLiteral("+10.00"), QStringLiteral("+10.00")},
        {"a caption", QStringLiteral("Diferencia: "), QStringLiteral("+10.00"),
         QStringLiteral("Diferencia: +10.00")},
        {"a caption on no text", QStringLiteral("Diferencia: "), QString(), QString()},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ResultLabel result(&window);
        result.set_spoken_caption(row.caption);
        result.show_text(row.text);
        EXPECT_EQ(result.text(), row.text);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(&result)->text(QAccessible::Name),
                  row.heard);
    }
}

TEST_F(ResultLabelTest, UpdatesAwayFromTheFocusNeedNoTextDocument)
{
    label->show_text(QStringLiteral("Precio final: 2.00"));
    EXPECT_FALSE(has_text_document());

    QTest::keyClick(field, Qt::Key_Tab);
    QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(label->hasSelectedText());
    QTest::keyClick(label, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(field->hasFocus());
    EXPECT_FALSE(label->hasSelectedText());

    label->show_text(QStringLiteral("Precio final: 3.00"));
    EXPECT_EQ(label->text(), QStringLiteral("Precio final: 3.00"));
    EXPECT_FALSE(has_text_document());
}

// Squeezed narrower than its text, the label shows it ended with "…" while nobody reads it;
// with the focus it draws the start of the whole text, as it would with room to spare,
// and the selection over it.
TEST_F(ResultLabelTest, SqueezedLabelDrawsItsWholeTextWhileItHasTheFocus)
{
    const int whole_width = label->sizeHint().width();
    // The label drawn at a width; the layout gives the label a fixed width at once.
    const auto drawn_at = [this](int width) {
        label->setFixedWidth(width);
        window.layout()->activate();
        EXPECT_EQ(label->width(), width);
        return label->grab().toImage();
    };
    // The start of an image, as wide as another.
    const auto start_of = [](const QImage& image, const QImage& as_wide_as) {
        return image.copy(as_wide_as.rect());
    };
    const QImage plain = drawn_at(whole_width);
    const QImage shortened = drawn_at(whole_width / 2);
    EXPECT_FALSE(shortened == start_of(plain, shortened)) << "the text is cut, not shortened";

    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_TRUE(label->hasFocus());
    QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(label->selectedText(), price);
    const QImage squeezed = drawn_at(whole_width / 2);
    const QImage selected = drawn_at(whole_width);
    EXPECT_TRUE(squeezed == start_of(selected, squeezed)) << "the focused label draws other text";
    const QRgb highlight = label->palette().color(QPalette::Highlight).rgb();
    bool shows_selection = false;
    for (int y = 0; y < squeezed.height(); ++y)
        for (int x = 0; x < squeezed.width(); ++x)
            shows_selection = shows_selection || squeezed.pixel(x, y) == highlight;
    EXPECT_TRUE(shows_selection);
}

TEST_F(ResultLabelTest, DraggingTheMouseOverAnUnfocusedLabelSelectsItsText)
{
    const int middle = label->height() / 2;
    QTest::mousePress(label, Qt::LeftButton, {}, {0, middle});
    QTest::mouseMove(label, {label->width() - 1, middle});
    QTest::mouseRelease(label, Qt::LeftButton, {}, {label->width() - 1, middle});
    EXPECT_TRUE(label->hasFocus());
    EXPECT_EQ(label->selectedText(), price);
}

TEST_F(ResultLabelTest, TheSelectionOutlivesAContextMenuOrAnotherWindowOnly)
{
    // A context menu's Copy and a return from another window need the selection; Qt drops
    // it when the focus moves on inside the window.
    const struct {
        Qt::FocusReason reason;
        bool kept;
    } cases[] = {{Qt::PopupFocusReason, true},
                 {Qt::ActiveWindowFocusReason, true},
                 {Qt::TabFocusReason, false},
                 {Qt::MouseFocusReason, false},
                 {Qt::OtherFocusReason, false}};
    for (const auto& moved : cases) {
        SCOPED_TRACE(moved.reason);
        QTest::keyClick(field, Qt::Key_Tab);
        QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
        QFocusEvent focus_out(QEvent::FocusOut, moved.reason);
        QApplication::sendEvent(label, &focus_out);
        EXPECT_EQ(label->selectedText(), moved.kept ? price : QString());
        EXPECT_EQ(has_text_document(), moved.kept);
        field->setFocus();
    }
}

} // namespace
} // namespace tarvello
