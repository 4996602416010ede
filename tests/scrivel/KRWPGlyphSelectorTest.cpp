#include "KRWPGlyphSelector.h"

#include "Font.h"
#include "GlyphInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(KRWPGlyphSelectorTest, GlyphInfoBecomesASelectorOfItsFont)
{
    const Ref<Font> font = Font::make(QStringLiteral("DejaVuSans"), 12);
    const Ref<GlyphInfo> byGlyph = GlyphInfo::makeWithGlyph(321, font.get(), QStringLiteral("a"));
    const Ref<KRWPGlyphSelector> plain = KRWPGlyphSelector::createWithGlyphInfo(byGlyph.get(), font.get());
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->tweaveGlyphSelector().collection, 0) << "a glyph of the font itself";
    EXPECT_EQ(plain->tweaveGlyphSelector().identifier, 321);
    EXPECT_EQ(plain->fontName(), QStringLiteral("DejaVuSans"));
    EXPECT_EQ(plain->description(), QStringLiteral("GlyphID: 321, Collection: 0, Font: DejaVuSans"));

    const Ref<GlyphInfo> byIdentifier = GlyphInfo::makeWithCharacterIdentifier(77, 2, QStringLiteral("a"));
    const Ref<KRWPGlyphSelector> collected = KRWPGlyphSelector::createWithGlyphInfo(byIdentifier.get(), font.get());
    ASSERT_TRUE(collected);
    EXPECT_EQ(collected->tweaveGlyphSelector().collection, 2);
    EXPECT_EQ(collected->tweaveGlyphSelector().identifier, 77);
    EXPECT_FALSE(KRWPGlyphSelector::createWithGlyphInfo(nullptr, font.get()));
}

TEST(KRWPGlyphSelectorTest, ASelectorMeansNothingInAnotherFont)
{
    const Ref<Font> font = Font::make(QStringLiteral("DejaVuSans"), 12);
    const Ref<KRWPGlyphSelector> selector = KRWPGlyphSelector::create(KRWPTweaveGlyphSelector{0, 40}, font.get());
    const Ref<GlyphInfo> same = selector->zenoGlyphInfoForFont(Font::make(QStringLiteral("DejaVuSans"), 30).get(),
                                                            QStringLiteral("b"));
    ASSERT_TRUE(same) << "the size does not matter";
    EXPECT_EQ(same->glyph(), 40);
    EXPECT_FALSE(selector->zenoGlyphInfoForFont(Font::make(QStringLiteral("LiberationSans"), 12).get(),
                                              QStringLiteral("b")));
    EXPECT_FALSE(selector->zenoGlyphInfoForFont(nullptr, QStringLiteral("b")));
}

} // namespace
