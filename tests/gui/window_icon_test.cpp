// The window icon compiled into the program reads back at its one size.

#include "gui/window_icon.h"

#include <QList>
#include <QSize>

#include <gtest/gtest.h>

TEST(WindowIcon, IsThe64PixelPngCompiledIn)
{
    const QIcon icon = tarvello::window_icon();
    EXPECT_EQ(icon.availableSizes(), QList<QSize>({QSize(64, 64)}));
    EXPECT_FALSE(icon.pixmap(QSize(64, 64)).toImage().isNull());
}
