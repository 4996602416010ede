#include "TextLayout.h"

#include "BitmapContext.h"
#include "FontManager.h"
#include "TextLayoutStyle.h"

#include "Color.h"
#include "Font.h"
#include "TextLayoutFonts.h"

#include <gtest/gtest.h>

#include <QImage>

#include <vector>

namespace {

using Fixed = TextLayout::Fixed;

Fixed fixed(double points)
{
    return TextLayoutStyle::fixedFromFloat(points);
}

Ref<TextLayoutStyle> styleFor(const QString& fontName, float size)
{
    Ref<TextLayoutStyle> style = TextLayoutStyle::make();
    style->setFontIdentifier(TextLayoutStyle::fontIdentifierForFont(*Font::make(fontName, size)));
    style->setSize(fixed(size));
    return style;
}

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::pinTextLayoutFonts(); }

    /// One run over the whole text, no kerning, fractional positions.
    static Ref<TextLayout> layoutOf(const std::u16string& text, const QString& fontName = QStringLiteral("DejaVuSans"),
                                    float size = 12, std::uint32_t options = TextLayout::NoKerning | TextLayout::NoDevicePixelAdjustment)
    {
        Ref<TextLayout> layout = TextLayout::create(text.data(), std::uint32_t(text.size()), {std::uint32_t(text.size())},
                                                    {styleFor(fontName, size)});
        EXPECT_TRUE(layout);
        setOptions(*layout, options);
        return layout;
    }

    static void setOptions(TextLayout& layout, std::uint32_t options)
    {
        const TextLayout::LayoutControl tag = TextLayout::LayoutControl::LineOptions;
        const std::size_t size = sizeof options;
        const void* value = &options;
        ASSERT_EQ(layout.setLayoutControls(1, &tag, &size, &value), TextLayout::NoError);
    }

    /// The starts of the lines the layout breaks into at the width, soft breaks set on the way.
    static std::vector<std::uint32_t> lineStarts(TextLayout& layout, double width)
    {
        std::vector<std::uint32_t> starts;
        std::uint32_t start = 0;
        while (start < layout.length()) {
            starts.push_back(start);
            std::uint32_t next = 0;
            const TextLayout::Status status = layout.breakLine(start, fixed(width), true, &next);
            EXPECT_TRUE(status == TextLayout::NoError || status == TextLayout::LineBreakInWord) << status;
            if (next <= start)
                break;
            start = next;
        }
        return starts;
    }
};

} // namespace

TEST_F(TextLayoutTest, FitsTheFoxSentenceAtTwoWidths)
{
    const std::u16string fox = u"The quick brown fox jumps over the lazy dog";
    struct Case {
        double width;
        std::vector<std::uint32_t> starts;
    };
    for (const Case& c : {Case{100, {0, 16, 31}}, Case{99, {0, 10, 20, 35}}}) {
        SCOPED_TRACE(c.width);
        Ref<TextLayout> layout = layoutOf(fox);
        EXPECT_EQ(lineStarts(*layout, c.width), c.starts);
        // Soft breaks now end the lines; the first line's trailing space hangs past the width.
        std::vector<TextLayout::GlyphRecord> records;
        ASSERT_EQ(layout->getGlyphRecords(0, &records), TextLayout::NoError);
        ASSERT_GE(records.size(), 2u);
        const TextLayout::GlyphRecord& space = records[records.size() - 2];
        EXPECT_TRUE(space.flags & TextLayout::WhitespaceGlyph);
        EXPECT_LE(space.x, fixed(c.width));
        EXPECT_EQ(records.back().flags, TextLayout::TerminatorGlyph);
        EXPECT_EQ(records.back().byteOffset, 2 * c.starts[1]);
    }
}

namespace {

Ref<TextLayout> twoRunLayout(const std::u16string& text, std::uint32_t firstLength, Ref<TextLayoutStyle> first,
                             Ref<TextLayoutStyle> second)
{
    return TextLayout::create(text.data(), std::uint32_t(text.size()), {firstLength, std::uint32_t(text.size()) - firstLength},
                              {first, second});
}

std::vector<TextLayout::GlyphRecord> recordsOf(const TextLayout& layout, std::uint32_t lineStart = 0)
{
    std::vector<TextLayout::GlyphRecord> records;
    EXPECT_EQ(layout.getGlyphRecords(lineStart, &records), TextLayout::NoError);
    return records;
}

double pointsOf(Fixed value)
{
    return TextLayoutStyle::floatFromFixed(value);
}

// The x of the first record of the character at the index.
double xOfCharacter(const std::vector<TextLayout::GlyphRecord>& records, std::uint32_t index)
{
    for (const TextLayout::GlyphRecord& record : records)
        if (record.byteOffset == 2 * index)
            return pointsOf(record.x);
    ADD_FAILURE() << "no record for character " << index;
    return -1;
}

} // namespace

TEST_F(TextLayoutTest, KerningIsOnUnlessTheLineOptionsTurnItOff)
{
    const std::u16string text = u"AVATAR To";
    const double kerned = pointsOf(recordsOf(*layoutOf(text, QStringLiteral("DejaVuSans"), 12, TextLayout::NoDevicePixelAdjustment)).back().x);
    const double plain = pointsOf(recordsOf(*layoutOf(text)).back().x);
    EXPECT_LT(kerned, plain - 1);
}

TEST_F(TextLayoutTest, LigatureSettingsOfTheStyleAreShaped)
{
    const std::u16string text = u"office";
    auto glyphCount = [&](std::uint16_t selector) {
        Ref<TextLayoutStyle> style = styleFor(QStringLiteral("DejaVuSans"), 12);
        style->setFeatureSettings({{1, selector}});
        Ref<TextLayout> layout = TextLayout::create(text.data(), 6, {6}, {style});
        return recordsOf(*layout).size() - 1;
    };
    EXPECT_EQ(glyphCount(3), 6u);
    EXPECT_LT(glyphCount(2), 6u);
}

TEST_F(TextLayoutTest, AGlyphVariantAndAnImposedWidthReplaceWhatShapingGives)
{
    const std::u16string text = u"ab\u00A0c";
    Ref<TextLayoutStyle> plain = styleFor(QStringLiteral("DejaVuSans"), 12);
    Ref<TextLayoutStyle> variant = plain->makeCopy();
    const TextLayoutStyle::GlyphVariant chosen{0, 42};
    ASSERT_EQ(variant->setAttribute(TextLayoutStyle::Attribute::GlyphVariant, sizeof chosen, &chosen), TextLayoutStyle::NoError);
    Ref<TextLayoutStyle> hidden = plain->makeCopy();
    const Fixed hundredth = 655;
    ASSERT_EQ(hidden->setAttribute(TextLayoutStyle::Attribute::ImposedWidth, sizeof hundredth, &hundredth), TextLayoutStyle::NoError);
    EXPECT_EQ(hidden->setAttribute(TextLayoutStyle::Attribute::ImposedWidth, 2, &hundredth), TextLayoutStyle::BadAttributeSize);
    EXPECT_EQ(plain->imposedWidth(), -1) << "a copy changes alone";

    Ref<TextLayout> layout = TextLayout::create(text.data(), 4, {1, 1, 1, 1}, {plain, variant, hidden, plain});
    ASSERT_TRUE(layout);
    setOptions(*layout, TextLayout::NoDevicePixelAdjustment);
    const std::vector<TextLayout::GlyphRecord> records = recordsOf(*layout);
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[1].glyph, 42);
    EXPECT_EQ(records[2].advance, 655);
    EXPECT_EQ(records[2].flags, TextLayout::WhitespaceGlyph | TextLayout::ImposedWidthGlyph);
    EXPECT_EQ(records[3].x - records[2].x, 655);
    EXPECT_EQ(records[3].byteOffset, 6u);
}

TEST_F(TextLayoutTest, AChosenGlyphTakesItsOwnWidthAndOnlyInItsOwnFace)
{
    // The glyph of "m" chosen for an "i": the "b" after it moves on by the width of "m".
    const std::vector<TextLayout::GlyphRecord> m = recordsOf(*layoutOf(u"m"));
    ASSERT_EQ(m.size(), 2u);
    const std::vector<TextLayout::GlyphRecord> i = recordsOf(*layoutOf(u"i"));
    ASSERT_GT(m[0].advance, i[0].advance + fixed(3)) << "the fixture needs glyphs of clearly different widths";
    Ref<TextLayoutStyle> plain = styleFor(QStringLiteral("DejaVuSans"), 12);
    Ref<TextLayoutStyle> variant = plain->makeCopy();
    const TextLayoutStyle::GlyphVariant chosen{0, m[0].glyph};
    ASSERT_EQ(variant->setAttribute(TextLayoutStyle::Attribute::GlyphVariant, sizeof chosen, &chosen), TextLayoutStyle::NoError);
    const std::u16string text = u"aib";
    Ref<TextLayout> layout = TextLayout::create(text.data(), 3, {1, 1, 1}, {plain, variant, plain});
    ASSERT_TRUE(layout);
    setOptions(*layout, TextLayout::NoKerning | TextLayout::NoDevicePixelAdjustment);
    const std::vector<TextLayout::GlyphRecord> records = recordsOf(*layout);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[1].glyph, m[0].glyph);
    EXPECT_EQ(records[1].advance, m[0].advance);
    EXPECT_EQ(records[2].x - records[1].x, m[0].advance);

    // A glyph the face does not have leaves the shaped one in place.
    const TextLayoutStyle::GlyphVariant missing{0, 0xFFFE};
    ASSERT_EQ(variant->setAttribute(TextLayoutStyle::Attribute::GlyphVariant, sizeof missing, &missing), TextLayoutStyle::NoError);
    Ref<TextLayout> missingLayout = TextLayout::create(text.data(), 3, {1, 1, 1}, {plain, variant, plain});
    ASSERT_TRUE(missingLayout);
    setOptions(*missingLayout, TextLayout::NoKerning | TextLayout::NoDevicePixelAdjustment);
    const std::vector<TextLayout::GlyphRecord> unchanged = recordsOf(*missingLayout);
    ASSERT_EQ(unchanged.size(), 4u);
    EXPECT_EQ(unchanged[1].glyph, i[0].glyph);
    EXPECT_EQ(unchanged[1].advance, i[0].advance);

    // A character the face lacks is set in a substitute, whose glyph the choice does not replace.
    Ref<TextLayoutStyle> liberation = styleFor(QStringLiteral("LiberationSans"), 12);
    Ref<TextLayoutStyle> liberationVariant = liberation->makeCopy();
    ASSERT_EQ(liberationVariant->setAttribute(TextLayoutStyle::Attribute::GlyphVariant, sizeof chosen, &chosen),
              TextLayoutStyle::NoError);
    const std::u16string snowman = u"\u2603";
    Ref<TextLayout> substitutedLayout = layoutOf(snowman, QStringLiteral("LiberationSans"));
    substitutedLayout->setAutomaticFontSubstitution(true);
    const std::vector<TextLayout::GlyphRecord> substituted = recordsOf(*substitutedLayout);
    ASSERT_EQ(substituted.size(), 2u);
    ASSERT_NE(substituted[0].fontIdentifier, liberation->fontIdentifier());
    Ref<TextLayout> chosenLayout = TextLayout::create(snowman.data(), 1, {1}, {liberationVariant});
    ASSERT_TRUE(chosenLayout);
    setOptions(*chosenLayout, TextLayout::NoKerning | TextLayout::NoDevicePixelAdjustment);
    chosenLayout->setAutomaticFontSubstitution(true);
    const std::vector<TextLayout::GlyphRecord> kept = recordsOf(*chosenLayout);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].glyph, substituted[0].glyph);
    EXPECT_EQ(kept[0].advance, substituted[0].advance);
}

TEST_F(TextLayoutTest, AMissingCharacterIsSetInTheSubstituteFontconfigNames)
{
    const std::u16string text = u"Snow \u2603";
    Ref<TextLayout> layout = layoutOf(text, QStringLiteral("LiberationSans"));
    const std::uint32_t dejaVu = TextLayoutStyle::fontIdentifierForFont(*Font::make(QStringLiteral("DejaVuSans"), 12));
    const std::uint32_t liberation = TextLayoutStyle::fontIdentifierForFont(*Font::make(QStringLiteral("LiberationSans"), 12));
    std::uint32_t face = 0, offset = 0, length = 0;
    EXPECT_EQ(layout->matchFonts(0, 4, &face, &offset, &length), TextLayout::NoError);
    ASSERT_EQ(layout->matchFonts(0, 6, &face, &offset, &length), TextLayout::FontsMatched);
    EXPECT_EQ(face, dejaVu);
    EXPECT_EQ(offset, 5u);
    EXPECT_EQ(length, 1u);
    EXPECT_EQ(layout->matchFonts(0, 7, &face, &offset, &length), TextLayout::BadTextRange);

    // Shaped without substitution the snowman is the face's missing glyph; with it, DejaVu's.
    EXPECT_EQ(recordsOf(*layout)[5].fontIdentifier, liberation);
    EXPECT_EQ(recordsOf(*layout)[5].glyph, 0);
    layout->setAutomaticFontSubstitution(true);
    const std::vector<TextLayout::GlyphRecord> records = recordsOf(*layout);
    ASSERT_EQ(records.size(), 7u);
    EXPECT_EQ(records[0].fontIdentifier, liberation);
    EXPECT_EQ(records[5].fontIdentifier, dejaVu);
    EXPECT_NE(records[5].glyph, 0);

    // A character that no font of the configuration shows.
    const std::u16string unshown = u"a\U0001F99D";
    Ref<TextLayout> none = layoutOf(unshown, QStringLiteral("LiberationSans"));
    ASSERT_EQ(none->matchFonts(0, 3, &face, &offset, &length), TextLayout::FontsNotMatched);
    EXPECT_EQ(face, 0u);
    EXPECT_EQ(offset, 1u);
    EXPECT_EQ(length, 2u);
}

TEST_F(TextLayoutTest, TabsStopByTheirKind)
{
    using Kind = TextLayout::TabKind;
    const Fixed at50 = fixed(50);
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<TextLayout::TabStop> tabs;
        std::uint32_t character; // whose x is measured
        double expected;          // of that character (or, for -1, of the line's end)
        bool lineEnd;
    };
    const Case cases[] = {
        {"implicit stops every 36 points", u"a\tb", {}, 2, 36, false},
        {"past the last stop", u"a\tb\tc", {{fixed(10), Kind::Left}}, 4, 36, false},
        {"left", u"a\tb", {{at50, Kind::Left}}, 2, 50, false},
        {"right", u"a\tbcd", {{at50, Kind::Right}}, 0, 50, true},
        {"right, trailing spaces hanging", u"a\tbcd  ", {{at50, Kind::Right}}, 5, 50, false},
        {"decimal", u"a\t12.5", {{at50, Kind::Decimal}}, 4, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<TextLayout> layout = layoutOf(c.text);
        ASSERT_EQ(layout->setTabs(c.tabs), TextLayout::NoError);
        const std::vector<TextLayout::GlyphRecord> records = recordsOf(*layout);
        const double x = c.lineEnd ? pointsOf(records.back().x) : xOfCharacter(records, c.character);
        EXPECT_NEAR(x, c.expected, 1e-4);
        EXPECT_TRUE(records[1].flags & TextLayout::WhitespaceGlyph);
    }
    // A centred stop puts the middle of the text after the tab on it.
    Ref<TextLayout> centred = layoutOf(u"\tmiddle");
    ASSERT_EQ(centred->setTabs({{fixed(60), Kind::Center}}), TextLayout::NoError);
    const std::vector<TextLayout::GlyphRecord> records = recordsOf(*centred);
    EXPECT_NEAR((xOfCharacter(records, 1) + pointsOf(records.back().x)) / 2, 60, 1e-4);
    EXPECT_EQ(centred->setTabs({{-1, Kind::Left}}), TextLayout::BadControlSize);
}

TEST_F(TextLayoutTest, AJustifiedLineFillsItsWidthWithoutItsTrailingSpace)
{
    Ref<TextLayout> layout = layoutOf(u"aa bb cc dd ");
    const Fixed width = fixed(120);
    const Fixed full = fixed(1);
    ASSERT_EQ(layout->setLineControl(0, TextLayout::LineControl::Width, sizeof width, &width), TextLayout::NoError);
    const std::vector<TextLayout::GlyphRecord> natural = recordsOf(*layout);
    ASSERT_EQ(layout->setLineControl(0, TextLayout::LineControl::JustificationFactor, sizeof full, &full), TextLayout::NoError);
    const std::vector<TextLayout::GlyphRecord> justified = recordsOf(*layout);
    ASSERT_EQ(justified.size(), 13u);
    // "d" ends at the width; the trailing space takes nothing.
    EXPECT_NEAR(pointsOf(justified[10].x + justified[10].advance), 120, 1e-3);
    EXPECT_EQ(justified[11].advance, 0);
    EXPECT_EQ(justified[11].flags, TextLayout::WhitespaceGlyph | TextLayout::ImposedWidthGlyph);
    // The three inner spaces share the room equally; letters keep their advances.
    const Fixed grow = justified[2].advance - natural[2].advance;
    EXPECT_GT(grow, 0);
    EXPECT_NEAR(justified[5].advance - natural[5].advance, grow, 1);
    EXPECT_EQ(justified[3].advance, natural[3].advance);
    EXPECT_EQ(layout->setLineControl(99, TextLayout::LineControl::Width, sizeof width, &width), TextLayout::BadTextRange);
    EXPECT_EQ(layout->setLineControl(0, TextLayout::LineControl::Width, 2, &width), TextLayout::BadControlSize);
}

TEST_F(TextLayoutTest, LinesEndAtSoftBreaksLineSeparatorsAndInsideWordsThatDoNotFit)
{
    Ref<TextLayout> layout = layoutOf(u"ab\u2028cd efgh");
    std::uint32_t end = 0;
    EXPECT_EQ(layout->breakLine(0, fixed(500), false, &end), TextLayout::NoError);
    EXPECT_EQ(end, 3u) << "after the line separator";
    EXPECT_TRUE(layout->softLineBreaks().empty());
    EXPECT_EQ(layout->breakLine(3, fixed(500), true, &end), TextLayout::NoError);
    EXPECT_EQ(end, 10u);
    EXPECT_TRUE(layout->softLineBreaks().empty()) << "none at the text's end";

    EXPECT_EQ(layout->setSoftLineBreak(0), TextLayout::BadTextRange);
    EXPECT_EQ(layout->setSoftLineBreak(11), TextLayout::BadTextRange);
    ASSERT_EQ(layout->setSoftLineBreak(6), TextLayout::NoError);
    ASSERT_EQ(layout->setSoftLineBreak(8), TextLayout::NoError);
    EXPECT_EQ(layout->lineEnd(3), 6u);
    const std::vector<TextLayout::GlyphRecord> records = recordsOf(*layout, 6);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].byteOffset, 0u);
    EXPECT_EQ(records[0].x, 0);
    EXPECT_EQ(records.back().byteOffset, 4u);
    layout->clearSoftLineBreaks(6, 2);
    EXPECT_EQ(layout->softLineBreaks(), std::vector<std::uint32_t>{8});
    EXPECT_EQ(layout->breakLine(10, fixed(10), false, &end), TextLayout::BadTextRange);

    // A word wider than the line breaks at its last character that fits, at least one.
    Ref<TextLayout> word = layoutOf(u"Incomprehensibilities");
    EXPECT_EQ(word->breakLine(0, fixed(40), false, &end), TextLayout::LineBreakInWord);
    EXPECT_GT(end, 1u);
    EXPECT_LT(end, 21u);
    std::uint32_t longer = 0;
    word->breakLine(0, fixed(60), false, &longer);
    EXPECT_GT(longer, end);
    EXPECT_EQ(word->breakLine(0, fixed(1), false, &end), TextLayout::LineBreakInWord);
    EXPECT_EQ(end, 1u);
}

TEST_F(TextLayoutTest, BreakingToTheNearestCharacterTellsWhenThatIsInsideAWord)
{
    Ref<TextLayout> layout = layoutOf(u"The quick brown fox jumps over the lazy dog",
                                      QStringLiteral("DejaVuSans"), 12,
                                      TextLayout::NoKerning | TextLayout::NoDevicePixelAdjustment | TextLayout::BreakToNearestCharacter);
    std::uint32_t end = 0;
    // At 100 points "The quick brown " fits and "fox" starts past the width: no word is cut.
    EXPECT_EQ(layout->breakLine(0, fixed(100), false, &end), TextLayout::NoError);
    EXPECT_EQ(end, 16u);
    // At 120 "fox" is cut.
    EXPECT_EQ(layout->breakLine(0, fixed(120), false, &end), TextLayout::LineBreakInWord);
    EXPECT_GT(end, 16u);
    EXPECT_LT(end, 19u);
}

TEST_F(TextLayoutTest, PositionsAreWholePointsUnlessFractionalOnesAreAsked)
{
    const std::u16string text = u"Illiterate minimum";
    Ref<TextLayout> fractional = layoutOf(text);
    Ref<TextLayout> whole = layoutOf(text, QStringLiteral("DejaVuSans"), 12, TextLayout::NoKerning);
    const std::vector<TextLayout::GlyphRecord> exact = recordsOf(*fractional);
    const std::vector<TextLayout::GlyphRecord> rounded = recordsOf(*whole);
    std::vector<std::uint16_t> points;
    ASSERT_EQ(fractional->getWholePointPositions(0, &points), TextLayout::NoError);
    ASSERT_EQ(points.size(), exact.size());
    bool someFraction = false;
    for (std::size_t i = 0; i < exact.size(); ++i) {
        EXPECT_EQ(rounded[i].x % 65536, 0) << i;
        EXPECT_LE(std::abs(pointsOf(exact[i].x) - points[i]), 0.5) << i;
        someFraction = someFraction || exact[i].x % 65536 != 0;
    }
    EXPECT_TRUE(someFraction);
}

TEST_F(TextLayoutTest, RefusesRunsThatDoNotCoverTheTextAndControlsOfTheWrongSize)
{
    const std::u16string text = u"abc";
    TextLayout::Status status = TextLayout::NoError;
    EXPECT_FALSE(TextLayout::create(text.data(), 3, {2}, {styleFor(QStringLiteral("DejaVuSans"), 12)}, &status));
    EXPECT_EQ(status, TextLayout::BadRuns);
    EXPECT_FALSE(TextLayout::create(text.data(), 3, {3}, {Ref<TextLayoutStyle>()}, &status));
    EXPECT_EQ(status, TextLayout::BadRuns);

    Ref<TextLayout> layout = layoutOf(text);
    const std::uint16_t small = 1;
    const TextLayout::LayoutControl tags[] = {TextLayout::LayoutControl::FlushFactor, TextLayout::LayoutControl::LineOptions};
    const Fixed half = fixed(0.5);
    const std::size_t sizes[] = {sizeof half, sizeof small};
    const void* values[] = {&half, &small};
    EXPECT_EQ(layout->setLayoutControls(2, tags, sizes, values), TextLayout::BadControlSize);
    EXPECT_EQ(layout->flushFactor(), half) << "controls before the bad one are kept";
    EXPECT_EQ(layout->lineOptions(), std::uint32_t(TextLayout::NoKerning | TextLayout::NoDevicePixelAdjustment));
}

TEST_F(TextLayoutTest, DrawsTheLineThroughTheDrawingContext)
{
    constexpr int width = 60, height = 40;
    std::vector<std::uint32_t> pixels(width * height, 0);
    Ref<BitmapContext> context = BitmapContext::make(pixels.data(), width, height, width * 4,
                                                     BitmapContext::Format::PremultipliedARGB32);
    ASSERT_TRUE(context);
    Ref<TextLayout> layout = layoutOf(u"II", QStringLiteral("DejaVuSans"), 30);
    // Unflipped: the baseline at y = 10 from the bottom, so the glyphs stand in the lower rows.
    layout->drawLine(*context, 0, {5, 10}, *Color::deviceRGB(0, 0, 1), false);
    const QImage image = context->makeImage();
    int inked = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 0)
                continue;
            ++inked;
            EXPECT_GT(qBlue(pixel), qRed(pixel));
            // The glyphs lie right of the origin and above the baseline (image rows grow down).
            EXPECT_GE(x, 5);
            EXPECT_LE(y, height - 10);
        }
    EXPECT_GT(inked, 100);
}

TEST_F(TextLayoutTest, TheFlushFactorAndTheDecimalCharacterAreLayoutControls)
{
    Ref<TextLayout> layout = layoutOf(u"a\t3,25 ");
    const Fixed width = fixed(200);
    ASSERT_EQ(layout->setLineControl(0, TextLayout::LineControl::Width, sizeof width, &width), TextLayout::NoError);
    ASSERT_EQ(layout->setTabs({{fixed(100), TextLayout::TabKind::Decimal}}), TextLayout::NoError);
    // A stop aligns on "." unless told otherwise; text without one ends at the stop, its
    // trailing space hanging after it.
    EXPECT_NEAR(pointsOf(recordsOf(*layout)[6].x), 100, 1e-3);
    const char16_t comma = u',';
    const Fixed centred = fixed(0.5);
    const TextLayout::LayoutControl tags[] = {TextLayout::LayoutControl::DecimalTabCharacter,
                                              TextLayout::LayoutControl::FlushFactor};
    const std::size_t sizes[] = {sizeof comma, sizeof centred};
    const void* values[] = {&comma, &centred};
    ASSERT_EQ(layout->setLayoutControls(2, tags, sizes, values), TextLayout::NoError);
    const std::vector<TextLayout::GlyphRecord> records = recordsOf(*layout);
    // The visible text (without its trailing space) ends at 100 + "25"; centring shifts it all
    // by half of what is left of 200.
    const double visibleEnd = pointsOf(records[6].x);
    const double shift = pointsOf(records[0].x);
    EXPECT_GT(shift, 0);
    EXPECT_NEAR(xOfCharacter(records, 3) - shift, 100, 1e-3) << "the comma stands on the stop";
    EXPECT_NEAR(shift, (200 - (visibleEnd - shift)) / 2, 1e-3);
    layout->clearLineControls(0);
    EXPECT_EQ(pointsOf(recordsOf(*layout)[0].x), 0) << "no width, nothing to centre in";
}

TEST_F(TextLayoutTest, ALineLongerThanTheSettingWindowBreaksWhereTheWholeParagraphWould)
{
    std::u16string text;
    for (int i = 0; i < 300; ++i)
        text += i % 7 == 0 ? u"Wavy " : u"abcd ";
    Ref<TextLayout> layout = layoutOf(text);
    // Positions of the whole paragraph set as one line.
    const std::vector<TextLayout::GlyphRecord> whole = recordsOf(*layout);
    for (double width : {1500.0, 2500.0, 6000.0}) {
        SCOPED_TRACE(width);
        std::uint32_t expected = 0;
        for (const TextLayout::GlyphRecord& record : whole) {
            const std::uint32_t index = record.byteOffset / 2;
            if (index % 5 == 0)
                expected = index; // a word starts here
            if (!(record.flags & TextLayout::WhitespaceGlyph) && pointsOf(record.x + record.advance) > width)
                break;
        }
        std::uint32_t end = 0;
        ASSERT_EQ(layout->breakLine(0, fixed(width), false, &end), TextLayout::NoError);
        EXPECT_EQ(end, expected);
        EXPECT_GT(end, 200u) << "past the first window";
    }
}
