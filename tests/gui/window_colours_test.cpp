// The colours the main window paints, read from its pixels. The input groups, their captions
// and the credit line show the toolkit's default window colour, the rest white. The test
// gives the application a palette with a different colour in every role before the window
// is built, so a colour taken from any other role, or passed down from the white window,
// shows.

#include "gui/main_window_fixture.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QRegion>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace tarvello;
using namespace tarvello::gui_test;

namespace {

const QColor white{0xff, 0xff, 0xff};
const QColor black{0x00, 0x00, 0x00};

// Every role its own mid-bright hue, none of them white or black.
QPalette palette_of_distinct_roles()
{
    QPalette colours;
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        if (role != QPalette::NoRole)
            colours.setColor(static_cast<QPalette::ColorRole>(role),
                             QColor::fromHsv(role * 360 / QPalette::NColorRoles, 160, 200));
    }
    return colours;
}

// The colour most of the widget's own pixels show in the window's image, leaving out the
// pixels of its child widgets: the background around a caption's letters, a frame's colour
// around its children.
QColor painted_colour(const QImage& shot, const QWidget* window, const QWidget* widget)
{
    QRegion own(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()));
    for (const QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible())
            own -= QRect(child->mapTo(window, QPoint(0, 0)), child->size());
    }
    std::map<QRgb, int> pixels_of;
    for (const QRect& rect : own) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x)
                ++pixels_of[shot.pixel(x, y)];
        }
    }
    if (pixels_of.empty())
        return {};
    const auto most = std::max_element(pixels_of.begin(), pixels_of.end(),
                                       [](auto a, auto b) { return a.second < b.second; });
    return QColor::fromRgb(most->first);
}

class WindowColoursTest : public MainWindowTest {
protected:
    WindowColoursTest() { open_in_set_up = false; }

    void SetUp() override
    {
        saved_palette = QApplication::palette();
        QApplication::setPalette(palette_of_distinct_roles());
        MainWindowTest::SetUp();
        open_window();
    }

    void TearDown() override { QApplication::setPalette(saved_palette); }

    QPalette saved_palette;
};

TEST_F(WindowColoursTest, InputGroupsCaptionsAndCreditShowTheDefaultWindowColour)
{
    const QColor default_window = QApplication::palette().color(QPalette::Window);
    ASSERT_NE(default_window, white);

    const struct {
        const char* name;
        QColor colour;
    } rows[] = {
        {"frame_costo", default_window},
        {"frame_comision", default_window},
        {"frame_iva", default_window},
        {"frame_descuento", default_window},
        {"label_costo_unitario", default_window},
        {"label_comision", default_window},
        {"label_iva", default_window},
        {"label_descuento", default_window},
        {"by_me", default_window},
        {"ventana", white},
        {"frame_inputs", white},  // between the groups
        {"frame_total", white},
        {"header", black},
    };
    const QImage shot = window->grab().toImage();
    ASSERT_EQ(shot.size(), window->size());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QWidget* widget = QLatin1StringView(row.name) == window->objectName()
                                    ? window.get()
                                    : find(row.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(painted_colour(shot, window.get(), widget).name(), row.colour.name());
    }
}

} // namespace
