#include "SystemColors.h"

#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

TEST(SystemColorsTest, TheSelectedTextBackgroundFollowsTheApplicationsPalette)
{
    const QPalette saved = QGuiApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(10, 120, 200));
    QGuiApplication::setPalette(palette);
    const Ref<Color> colour = SystemColors::selectedTextBackground();
    QGuiApplication::setPalette(saved);
    EXPECT_NEAR(colour->redComponent(), 10 / 255.0f, 1e-3f);
    EXPECT_NEAR(colour->greenComponent(), 120 / 255.0f, 1e-3f);
    EXPECT_NEAR(colour->blueComponent(), 200 / 255.0f, 1e-3f);
    EXPECT_FLOAT_EQ(colour->alphaComponent(), 1);
}
