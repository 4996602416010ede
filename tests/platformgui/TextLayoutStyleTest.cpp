#include "TextLayoutStyle.h"

#include "TextLayoutParagraphAttributes.h"

#include "FixtureFonts.h"

#include "Font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(TextLayoutStyleTest, FixedPointNumbersSaturate)
{
    struct Case {
        double value;
        TextLayoutStyle::Fixed expected;
    };
    const Case cases[] = {
        {12, 12 * 65536},      {1.5, 98304},         {-2, -131072}, {32767.99, 2147482992},
        {32768, 0x7FFFFFFF},   {1e9, 0x7FFFFFFF},    {std::nan(""), 0},
        {-32768, std::numeric_limits<TextLayoutStyle::Fixed>::min()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextLayoutStyle::fixedFromFloat(c.value), c.expected) << c.value;
    testsupport::addFixtureFonts();
    const std::uint32_t sans = TextLayoutStyle::fontIdentifierForFont(*Font::make(QStringLiteral("TolvaneTestSans-Regular"), 12));
    EXPECT_NE(sans, 0u);
    EXPECT_EQ(TextLayoutStyle::fontIdentifierForFont(*Font::make(QStringLiteral("TolvaneTestSans-Regular"), 30)), sans);
    EXPECT_NE(TextLayoutStyle::fontIdentifierForFont(*Font::make(QStringLiteral("TolvaneTestSans-Bold"), 12)), sans);
    EXPECT_EQ(TextLayoutStyle::fontIdentifierForFont(*Font::make(QStringLiteral("NoSuchFace"), 12)), 0u);
}

TEST(TextLayoutParagraphAttributesTest, AnIntervalThatIsNotPositiveIsTheStandardOne)
{
    using Attributes = TextLayoutParagraphAttributes;
    for (float interval : {0.0f, -12.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        EXPECT_EQ(Attributes::make({}, interval, TextAlignment::Left)->defaultTabInterval(), 36.0f) << interval;
    const Ref<Attributes> a = Attributes::make({{10, Attributes::TabKind::Decimal}}, 18, TextAlignment::Right);
    EXPECT_EQ(a->defaultTabInterval(), 18.0f);
    EXPECT_TRUE(a->isEqual(Attributes::make({{10, Attributes::TabKind::Decimal}}, 18, TextAlignment::Right).get()));
    EXPECT_FALSE(a->isEqual(Attributes::make({{10, Attributes::TabKind::Left}}, 18, TextAlignment::Right).get()));
    EXPECT_FALSE(a->isEqual(Attributes::make({{10, Attributes::TabKind::Decimal}}, 18, TextAlignment::Left).get()));
}
