#include "Font.h"

#include "AttributedString.h"

#include <gtest/gtest.h>

TEST(FontTest, FontsAreValuesOfNameAndSize)
{
    EXPECT_EQ(AttributeName::Font, QStringLiteral("NSFont"));
    const Ref<Font> plain = Font::systemFont(Font::systemFontSize());
    EXPECT_EQ(plain->fontName(), QStringLiteral("LucidaGrande"));
    EXPECT_EQ(plain->pointSize(), 13.0f);
    EXPECT_EQ(Font::boldSystemFont(13)->fontName(), QStringLiteral("LucidaGrande-Bold"));

    EXPECT_TRUE(plain->isEqual(Font::make(QStringLiteral("LucidaGrande"), 13).get()));
    EXPECT_EQ(plain->hash(), Font::make(QStringLiteral("LucidaGrande"), 13)->hash());
    EXPECT_FALSE(plain->isEqual(Font::systemFont(12).get()));
    EXPECT_FALSE(plain->isEqual(Font::boldSystemFont(13).get()));
    EXPECT_EQ(Font::make(QStringLiteral("A"), 0.0f)->hash(), Font::make(QStringLiteral("A"), -0.0f)->hash());
    EXPECT_EQ(plain->description(), QStringLiteral("LucidaGrande 13.0pt."));
}
