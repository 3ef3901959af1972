#pragma once

// The main window fixture, able to open inflation windows with the header button and to
// let nested layouts settle after a change, as the event loop does before it paints.

#include "gui/main_window_fixture.h"

#include <QColor>
#include <QPushButton>
#include <QSize>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

// Failed comparisons of sizes and colours show them as a person writes them.
inline void PrintTo(const QSize& size, std::ostream* out)
{
    *out << size.width() << 'x' << size.height();
}

inline void PrintTo(const QColor& colour, std::ostream* out)
{
    *out << qPrintable(colour.name());
}

namespace tarvello::gui_test {

class WindowLookTest : public MainWindowTest {
protected:
    // A new inflation window opened by a click on "Inflación", shown and laid out.
    QWidget* open_inflation_window()
    {
        const QList<QWidget*> before = window->findChildren<QWidget*>(QStringLiteral("page"));
        QTest::mouseClick(find<QPushButton>("open_inflation"), Qt::LeftButton);
        for (QWidget* page : window->findChildren<QWidget*>(QStringLiteral("page"))) {
            if (before.contains(page))
                continue;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(page));
            settle_layouts();
            return page;
        }
        ADD_FAILURE() << "the button opened no inflation window";
        return nullptr;
    }

    // A layout inside a widget passes its new size up one widget per pass of posted events.
    static void settle_layouts()
    {
        for (int pass = 0; pass < 4; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
};

} // namespace tarvello::gui_test
