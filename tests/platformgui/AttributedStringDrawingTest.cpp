#include "AttributedStringDrawing.h"

#include "AttributedString.h"
#include "Font.h"
#include "MutableDictionary.h"

#include <gtest/gtest.h>

namespace {

TEST(AttributedStringDrawingTest, BoundingRectanglesOfLines)
{
    EXPECT_EQ(boundingRectOfAttributedString(*AttributedString::make(QString()), Size{100, 100}), Rect());
    const Rect line = boundingRectOfAttributedString(*AttributedString::make(QStringLiteral("word")), Size{0, 0});
    EXPECT_EQ(line.origin, (Point{0, 0}));
    EXPECT_GT(line.size.width, 0);
    EXPECT_GT(line.size.height, 0);
    const Rect twoLines = boundingRectOfAttributedString(*AttributedString::make(QString::fromUtf16(u"word\u2029word")), Size{0, 0});
    EXPECT_FLOAT_EQ(twoLines.size.height, 2 * line.size.height);
    const Rect wrapped =
        boundingRectOfAttributedString(*AttributedString::make(QStringLiteral("word word word")), Size{line.size.width * 1.5f, 0});
    EXPECT_FLOAT_EQ(wrapped.size.height, 3 * line.size.height) << "one word a line";
    EXPECT_LE(wrapped.size.width, line.size.width * 1.5f);
    const Rect clipped =
        boundingRectOfAttributedString(*AttributedString::make(QStringLiteral("word word word")), Size{line.size.width * 1.5f, line.size.height * 2});
    EXPECT_FLOAT_EQ(clipped.size.height, 2 * line.size.height) << "the lines that fit the height";

    Ref<MutableDictionary> large = MutableDictionary::make();
    large->setObject(Font::make(QStringLiteral("Helvetica"), 36), AttributeName::Font);
    const Rect big = boundingRectOfAttributedString(*AttributedString::make(QStringLiteral("word"), large), Size{0, 0});
    EXPECT_GT(big.size.height, line.size.height * 2) << "the font attribute sets the size";
}

TEST(AttributedStringDrawingTest, SizeOfAStringInAFont)
{
    const Size small = sizeOfStringInFont(QStringLiteral("abc"), nullptr);
    const Ref<Font> font = Font::make(QStringLiteral("Helvetica"), 24);
    const Size large = sizeOfStringInFont(QStringLiteral("abc"), font.get());
    EXPECT_GT(small.width, 0);
    EXPECT_GT(large.width, small.width);
    EXPECT_GT(large.height, small.height);
    EXPECT_EQ(sizeOfStringInFont(QString(), nullptr).width, 0);
}

} // namespace
