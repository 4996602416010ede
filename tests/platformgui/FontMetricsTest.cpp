#include "FontMetrics.h"

#include "Font.h"

#include <gtest/gtest.h>

TEST(FontMetricsTest, MeasuresComeFromTheFacesTables)
{
    // DejaVu Sans: 2048 units, hhea 1901 / -483 / 0, post underline -40 thick 90.
    FontMetrics metrics;
    ASSERT_TRUE(FontMetrics::forFont(*Font::make(QStringLiteral("DejaVuSans"), 12), &metrics));
    EXPECT_EQ(metrics.unitsPerEm, 2048);
    EXPECT_FLOAT_EQ(metrics.ascender, 1901 * 12 / 2048.0f);
    EXPECT_FLOAT_EQ(metrics.descender, -483 * 12 / 2048.0f);
    EXPECT_FLOAT_EQ(metrics.leading, 0);
    EXPECT_FLOAT_EQ(metrics.underlinePosition, -40 * 12 / 2048.0f);
    EXPECT_FLOAT_EQ(metrics.underlineThickness, 90 * 12 / 2048.0f);
    // Its "OS/2" table is of version 1, without cap and x heights; Liberation Sans's has them.
    EXPECT_EQ(metrics.capHeight, 0);
    ASSERT_TRUE(FontMetrics::forFont(*Font::make(QStringLiteral("LiberationSans"), 20.48f), &metrics));
    EXPECT_FLOAT_EQ(metrics.capHeight, 14.09f);
    EXPECT_FLOAT_EQ(metrics.xHeight, 10.82f);
}

TEST(FontMetricsTest, TheDefaultLineHeightAddsTheRoundedMeasures)
{
    struct Case {
        const char* name;
        float size;
        float expected;
    };
    const Case cases[] = {
        // 11.14 + 2.83 + 0
        {"DejaVuSans", 12, 11 + 3 + 0},
        // 10.86 + 2.54 + 0.39 (Liberation Sans has a line gap of 67 units)
        {"LiberationSans", 12, 11 + 3 + 0},
        // 44.55 + 11.32 + 0
        {"DejaVuSans", 48, 45 + 11 + 0},
        // 43.45 + 10.17 + 1.57
        {"LiberationSans", 48, 43 + 10 + 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontMetrics::defaultLineHeight(*Font::make(QString::fromLatin1(c.name), c.size)), c.expected)
            << c.name << " " << c.size;
    FontMetrics unknown;
    EXPECT_FALSE(FontMetrics::forFont(*Font::make(QStringLiteral("NoSuchFace"), 12), &unknown));
    EXPECT_EQ(unknown.ascender, 0);
    EXPECT_EQ(FontMetrics::defaultLineHeight(*Font::make(QStringLiteral("NoSuchFace"), 12)), 0);
}
