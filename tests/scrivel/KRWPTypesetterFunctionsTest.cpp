#include "KRWPTypesetterFunctions.h"

#include "FixtureFonts.h"
#include "TestSupport.h"
#include "TextLayoutFonts.h"

#include "FontMetrics.h"
#include "TextLayout.h"

#include "CharacterSet.h"
#include "Exception.h"
#include "Font.h"
#include "FourCharCode.h"

#include <gtest/gtest.h>

namespace {

Ref<Font> fontNamed(const char* name, float size)
{
    return Font::make(QString::fromLatin1(name), size);
}

std::uint32_t identifierOf(const char* name)
{
    return TextLayoutStyle::fontIdentifierForFont(*fontNamed(name, 12));
}

} // namespace

TEST(KRWPTypesetterFunctionsTest, HeightsAddUpToTheDefaultLineHeight)
{
    testsupport::addFixtureFonts();
    const KRWPHeightInfo dejaVu = KRWPFontHeightInfoForFont(fontNamed("DejaVuSans", 12).get());
    EXPECT_FLOAT_EQ(dejaVu.mAscent, 1901 * 12 / 2048.0f);
    EXPECT_FLOAT_EQ(dejaVu.mDescent, 483 * 12 / 2048.0f);
    EXPECT_FLOAT_EQ(dejaVu.mLeadingBelow, 0);
    EXPECT_EQ(dejaVu.mSpaceBefore + dejaVu.mAttachmentHeight + dejaVu.mSpaceAfter, 0);
    for (const char* name : {"DejaVuSans", "LiberationSans", "LiberationSans-Bold", "TolvaneTestSans-Regular"})
        for (float size : {9.0f, 12.0f, 37.5f}) {
            SCOPED_TRACE(testing::Message() << name << " " << size);
            const Ref<Font> font = fontNamed(name, size);
            const KRWPHeightInfo info = KRWPFontHeightInfoForFont(font.get());
            EXPECT_GT(info.mAscent, 0);
            EXPECT_NEAR(info.mAscent + info.mDescent + info.mLeadingAbove + info.mLeadingBelow,
                        KRWPDefaultLineHeightForFont(font.get()), 1e-4);
        }
    testsupport::CapturedLog log;
    EXPECT_EQ(KRWPFontHeightInfoForFont(nullptr), KRWPHeightInfo{});
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("req. font height for nil font ")));
    EXPECT_EQ(KRWPDefaultLineHeightForFont(nullptr), 0);
}

TEST(KRWPTypesetterFunctionsTest, AdornmentMetricsAreFixedForThisProgramAndDerivedOtherwise)
{
    testsupport::addFixtureFonts();
    for (const char* name : {"DejaVuSans", "LiberationSans", "TolvaneTestSans-Regular"}) {
        SCOPED_TRACE(name);
        const KRWPAdornmentMetrics fixed = KRWPAdornmentMetricsForFont(fontNamed(name, 12).get(), fourCharCode("QVRN"));
        EXPECT_EQ(fixed.mUnderlinePosition, 2);
        EXPECT_EQ(fixed.mUnderlineWidth, 0.5f);
        EXPECT_EQ(fixed.mStrikeThruWidth, 0.5f);
    }
    // The fixture face: ascent 8, descent 2, no leading at 10 points, an underline thickness of 0.
    const KRWPAdornmentMetrics fixture = KRWPAdornmentMetricsForFont(fontNamed("TolvaneTestSans-Regular", 10).get(), 0);
    EXPECT_FLOAT_EQ(fixture.mUnderlinePosition, 0.9446059465408325f);
    EXPECT_FLOAT_EQ(fixture.mUnderlineWidth, 0.4402773082256317f);
    EXPECT_FLOAT_EQ(fixture.mStrikeThruWidth, 0.4402773082256317f);
    // DejaVu Sans 12 has its own thickness; the strikethrough comes from the line's height, 14.
    const KRWPAdornmentMetrics dejaVu = KRWPAdornmentMetricsForFont(fontNamed("DejaVuSans", 12).get(), 0);
    EXPECT_FLOAT_EQ(dejaVu.mUnderlineWidth, 90 * 12 / 2048.0f);
    EXPECT_FLOAT_EQ(dejaVu.mStrikeThruWidth, 0.616388201713562f);
    EXPECT_FLOAT_EQ(dejaVu.mUnderlinePosition, 0.9446059465408325f);
}

TEST(KRWPTypesetterFunctionsTest, ServiceFontsBecomeFontsInTheReferencesStyle)
{
    testsupport::pinTextLayoutFonts();
    struct Case {
        const char* reference;
        float size;
        const char* expected;
    };
    const Case cases[] = {
        {"LiberationSans", 14, "DejaVuSans"},
        {"LiberationSans-Bold", 14, "DejaVuSans-Bold"},
        {"LiberationSans-BoldItalic", 9, "DejaVuSans-BoldOblique"},
        {"LiberationSans-Italic", 30, "DejaVuSans-Oblique"},
    };
    const std::uint32_t dejaVu = identifierOf("DejaVuSans");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        const Ref<Font> font = ZenoFontForTweaveFont(dejaVu, fontNamed(c.reference, c.size).get());
        ASSERT_TRUE(font);
        EXPECT_EQ(font->fontName(), QString::fromLatin1(c.expected));
        EXPECT_EQ(font->pointSize(), c.size);
    }
    EXPECT_FALSE(ZenoFontForTweaveFont(0, fontNamed("LiberationSans", 12).get()));
    EXPECT_FALSE(ZenoFontForTweaveFont(dejaVu, nullptr));

    const std::uint32_t lastResort = GetLastResortFont();
    EXPECT_NE(lastResort, 0u);
    EXPECT_EQ(GetLastResortFont(), lastResort);
}

TEST(KRWPTypesetterFunctionsTest, GlyphsCharactersThatNeverEndWordsAndVerticalRectangles)
{
    const std::u16string text = u"a\u2603\U0001D400b";
    std::uint16_t glyphs[5] = {9, 9, 9, 9, 9};
    KRWPFontGetGlyphsForUnichars(fontNamed("DejaVuSans", 12).get(), text.data(), glyphs, 5);
    EXPECT_NE(glyphs[0], 0);
    EXPECT_NE(glyphs[1], 0) << "DejaVu Sans has the snowman";
    EXPECT_EQ(glyphs[3], 0) << "the low half of a pair";
    EXPECT_NE(glyphs[4], 0);
    KRWPFontGetGlyphsForUnichars(fontNamed("LiberationSans", 12).get(), text.data(), glyphs, 2);
    EXPECT_EQ(glyphs[1], 0) << "Liberation Sans has none";

    const CharacterSet& set = KRWPTypesetterNonBreakingCharacterSet();
    for (char32_t c : {U'.', U',', U'!', U'-', U'\u00A0', U'\uFFFC', U'\x0E'})
        EXPECT_TRUE(set.contains(c)) << std::uint32_t(c);
    for (char32_t c : {U' ', U'a', U'\t', U'\n', U'7'})
        EXPECT_FALSE(set.contains(c)) << std::uint32_t(c);

    EXPECT_EQ(KRWPRotateRectForVerticalText(Rect::makeXYWH(10, 20, 30, 40)), Rect::makeXYWH(10, 20, 40, 30));
}

TEST(KRWPTypesetterFunctionsTest, AttributeAndLineControlSettersAnswerTheService)
{
    Ref<TextLayoutStyle> style = TextLayoutStyle::make();
    const TextLayoutStyle::Fixed size = 12 << 16;
    EXPECT_EQ(TweaveSetAttribute(style.get(), TextLayoutStyle::Attribute::Size, sizeof size, &size), 0);
    EXPECT_EQ(style->size(), size);
    EXPECT_EQ(TweaveSetAttribute(style.get(), TextLayoutStyle::Attribute::Size, 2, &size), TextLayoutStyle::BadAttributeSize);
    EXPECT_EQ(TweaveSetAttribute(nullptr, TextLayoutStyle::Attribute::Size, sizeof size, &size), TextLayout::BadStyle);

    style->setFontIdentifier(identifierOf("DejaVuSans"));
    style->setSize(size);
    const std::u16string text = u"line";
    Ref<TextLayout> layout = TextLayout::create(text.data(), 4, {4}, {style});
    const TextLayout::Fixed width = 50 << 16;
    EXPECT_EQ(SetLineControls(layout.get(), 0, TextLayout::LineControl::Width, sizeof width, &width), 0);
    EXPECT_EQ(layout->lineWidth(0), width);
    EXPECT_THROW(SetLineControls(layout.get(), 9, TextLayout::LineControl::Width, sizeof width, &width), Exception);
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    EXPECT_EQ(SetLineControls(layout.get(), 9, TextLayout::LineControl::Width, sizeof width, &width), TextLayout::BadTextRange);
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Error returned from TweaveSetLineControls")));
}
