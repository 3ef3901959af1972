// Hostile text in the entry fields: very long pastes, control characters and the digits of
// every script. The window must neither crash nor stall, and must show either the right
// results or, for text that is no number, empty result labels.

#include "gui/main_window_fixture.h"
#include "support/qt_printers.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <string>

using namespace tarvello;
using namespace tarvello::gui_test;

namespace {

const char* const field_names[] = {"costo_unitario", "comision", "iva", "descuento"};

const QStringList complete_update{
    QStringLiteral("Subtotal: 142.86"),          QStringLiteral("Descuento: %0.00"),
    QStringLiteral("Ganancia: +42.86"),          QStringLiteral("Margen de ganancia: %30.0"),
    QStringLiteral("Margen sobre costo: %72.86"), QStringLiteral("Precio: 172.86"),
    QStringLiteral("IVA: %21.00")};
const QStringList no_results(std::size(result_names), QString());

// An input must be dealt with well within this, however long or strange it is. Most of
// a long paste's time goes to Qt's own copying and layout of the text, which
// AddressSanitizer slows several times over with its checked allocations.
#ifdef __SANITIZE_ADDRESS__
constexpr qint64 longest_reaction_ms = 5000;
#else
constexpr qint64 longest_reaction_ms = 1000;
#endif

class HostileInputTest : public MainWindowTest {
protected:
    // The four fields of the complete update above, with its results on screen.
    void show_complete_update()
    {
        set_all(QStringLiteral("100"), QStringLiteral("30"), QStringLiteral("21"),
                QStringLiteral("0"));
        ASSERT_EQ(result_texts(), complete_update);
    }

    // Replaces the field's text with a paste from the clipboard, as Ctrl+V does.
    void paste(const char* name, const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        field(name)->selectAll();
        QTest::keyClick(field(name), Qt::Key_V, Qt::ControlModifier);
    }
};

TEST_F(HostileInputTest, LongPastesAreCutAtTheFieldLimitAndRead)
{
    const qsizetype length = 100000;
    const QString digits(length, u'1');
    QString junk;
    while (junk.size() < length)
        junk += QStringLiteral("1e+_.-\u00e9\u0661\t,%x");
    junk.truncate(length);
    const QString spaced = QStringLiteral("1") + QString(length - 1, u' ');

    // 32767 ones are far beyond the double range: an infinity. A cost of infinity times a
    // discount of zero is NaN, a commission of infinity is out of range, a VAT of infinity
    // makes an infinite price and a discount of infinity a price of minus infinity.
    struct Row {
        const char* name;
        const char* field;
        const QString& pasted;
        QString total;
    };
    const Row rows[] = {
        {"digits as cost", "costo_unitario", digits, QStringLiteral("Precio: nan")},
        {"digits as commission", "comision", digits, QStringLiteral("Precio: 172.86")},
        {"digits as VAT", "iva", digits, QStringLiteral("Precio: inf")},
        {"digits as discount", "descuento", digits, QStringLiteral("Precio: -inf")},
        {"spaces after the cut leave 1 as cost", "costo_unitario", spaced,
         QStringLiteral("Precio: 1.73")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        show_complete_update();
        QElapsedTimer timer;
        timer.start();
        paste(row.field, row.pasted);
        EXPECT_LT(timer.elapsed(), longest_reaction_ms);
        // QLineEdit keeps at most maxLength characters of a paste: 32767 by default.
        EXPECT_EQ(field(row.field)->text(), row.pasted.left(field(row.field)->maxLength()));
        EXPECT_EQ(text("total"), row.total);
    }

    for (const char* name : field_names) {
        SCOPED_TRACE(std::string("junk in ") + name);
        show_complete_update();
        QElapsedTimer timer;
        timer.start();
        paste(name, junk);
        EXPECT_LT(timer.elapsed(), longest_reaction_ms);
        EXPECT_EQ(result_texts(), no_results);
    }
}

TEST_F(HostileInputTest, ControlCharactersAreSpacesOrNoNumber)
{
    // White space around a number is ignored; anything else makes the text no number.
    struct Row {
        const char* name;
        QString costo;
        bool read;
    };
    const Row rows[] = {
        {"tab before", QStringLiteral("\t100"), true},
        {"CR LF after", QStringLiteral("100\r\n"), true},
        {"next line before", QStringLiteral("\u0085100"), true},
        {"NUL before", QString(QChar(0)) + QStringLiteral("100"), false},
        {"NUL after", QStringLiteral("100") + QChar(0), false},
        {"terminal escape", QStringLiteral("\u001b[31m100"), false},
        {"zero width space", QStringLiteral("\u200b100"), false},
        {"byte order mark", QStringLiteral("\ufeff100"), false},
        {"tab inside", QStringLiteral("1\t00"), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Start from the opposite state, so that the change shows.
        if (row.read)
            set_all(QStringLiteral("x"), QStringLiteral("30"), QStringLiteral("21"),
                    QStringLiteral("0"));
        else
            show_complete_update();
        set_and_release("costo_unitario", row.costo);
        EXPECT_EQ(field("costo_unitario")->text(), row.costo);
        EXPECT_EQ(result_texts(), row.read ? complete_update : no_results);
    }

    // Between two numbers no control character is read, whichever field holds them.
    // Putting the field's own number back brings the results back before the next one.
    show_complete_update();
    for (const char* name : field_names) {
        const QString number = field(name)->text();
        for (char16_t control = 0; control <= 0x9f; ++control) {
            if (control == 0x20)
                control = 0x7f; // past the printable ASCII
            SCOPED_TRACE(std::string(name) + " U+" + std::to_string(control));
            set_and_release(name, number + QChar(control) + number);
            ASSERT_EQ(result_texts(), no_results);
            set_and_release(name, number);
            ASSERT_EQ(result_texts(), complete_update);
        }
    }
}

// Every run of ten Unicode decimal digits from zero to nine, as its zero's code point.
QList<char32_t> digit_zeros()
{
    QList<char32_t> zeros;
    for (char32_t c = 0; c <= QChar::LastValidCodePoint; ++c) {
        if (QChar::category(c) == QChar::Number_DecimalDigit && QChar::digitValue(c) == 0)
            zeros << c;
    }
    return zeros;
}

// ASCII digits written with the digits that start at zero.
QString in_script(char32_t zero, const char* ascii)
{
    QList<char32_t> code_points;
    for (const char* c = ascii; *c; ++c)
        code_points << zero + static_cast<char32_t>(*c - '0');
    return QString::fromUcs4(code_points.constData(), code_points.size());
}

TEST_F(HostileInputTest, DigitsOfEveryScriptGiveTheSameResults)
{
    const QList<char32_t> zeros = digit_zeros();
    // Unicode has over sixty sets, several beyond the BMP (written as surrogate pairs).
    ASSERT_GE(zeros.size(), 60);
    ASSERT_GT(zeros.back(), char32_t{0xFFFF});

    for (const char32_t zero : zeros) {
        SCOPED_TRACE("digit zero U+" + QString::number(zero, 16).toStdString());
        for (char32_t digit = 1; digit <= 9; ++digit)
            ASSERT_EQ(QChar::digitValue(zero + digit), static_cast<int>(digit));

        // The cost comes last, so that only the complete update computes and saves.
        QElapsedTimer timer;
        timer.start();
        set_all(QStringLiteral("x"), in_script(zero, "30"), in_script(zero, "21"),
                in_script(zero, "0"));
        ASSERT_EQ(result_texts(), no_results);
        set_and_release("costo_unitario", in_script(zero, "100"));
        EXPECT_LT(timer.elapsed(), longest_reaction_ms);
        EXPECT_EQ(result_texts(), complete_update);
    }
}

} // namespace
