#include "KRWPLineFragment.h"

#include "KRWPAttributeTableTypes.h"
#include "KRWPCharacterStyle.h"
#include "KRWPContainer.h"
#include "KRWPLayoutManager.h"
#include "KRWPLineSpacing.h"
#include "KRWPListLabel.h"
#include "KRWPTextLabelFormat.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPTypesetterFunctions.h"

#include "ScrivelListSupport.h"
#include "ScrivelTestSupport.h"

#include "KRSStylesheet.h"

#include "TestSupport.h"

#include "GlyphDrawing.h"
#include "Number.h"
#include "String.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Glyph {
    float x;
    std::uint32_t offset;
    std::uint16_t flags;
    std::uint16_t glyph;
};

Ref<KRWPLineFragment> makeLine(std::uint32_t start, std::uint32_t length, std::initializer_list<Glyph> glyphs)
{
    Ref<KRWPLineFragment> line = KRWPLineFragment::create();
    line->setRange({start, length});
    std::vector<KRWPGlyphRecord> records;
    for (const Glyph& glyph : glyphs) {
        KRWPGlyphRecord record;
        record.x = glyph.x;
        record.offset = glyph.offset;
        record.flags = glyph.flags;
        record.glyph = glyph.glyph;
        records.push_back(record);
    }
    line->setGlyphVector(std::move(records));
    return line;
}

constexpr std::uint16_t kSpace = KRWPGlyphRecord::Whitespace;
constexpr std::uint16_t kMarker = KRWPGlyphRecord::Marker;
constexpr std::uint16_t kNone = KRWPGlyphRecord::NoGlyph;

/// "abc" from storage index 10: glyphs at 0, 10 and 20, the end at 30.
Ref<KRWPLineFragment> makeAbc()
{
    Ref<KRWPLineFragment> line = makeLine(10, 3, {{0, 0, 0, 36}, {10, 1, 0, 37}, {20, 2, 0, 38}, {30, 3, kMarker, kNone}});
    line->setBoundsRect(Rect::makeXYWH(0, 50, 200, 16));
    return line;
}

} // namespace

TEST(KRWPLineFragmentTest, TheBaselineRoundsHalfwayValuesToEven)
{
    const struct {
        float stored;
        float rounded;
    } rows[] = {{12.6f, 13}, {12.5f, 12}, {13.5f, 14}, {12.4f, 12}, {-0.5f, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        Ref<KRWPLineFragment> line = KRWPLineFragment::create();
        line->heightInfo().mDescent = 3;
        line->setBaseline(row.stored);
        EXPECT_EQ(line->baseline(), row.rounded);
        EXPECT_EQ(line->unadjustedBaseline(), row.stored);
        EXPECT_EQ(line->contentBottom(), row.rounded + 3);
        EXPECT_EQ(line->unadjustedContentBottom(), row.stored + 3);
    }
}

TEST(KRWPLineFragmentTest, LineHeightsAndOffsetsFollowTheSpacingMode)
{
    // Ascent 10, descent 3, leading above 1 and below 2; the natural height is 16 + spaces.
    const KRWPHeightInfo plain{0, 0, 10, 3, 1, 2, 0};
    const KRWPHeightInfo spaced{4, 0, 10, 3, 1, 2, 6};
    const KRWPHeightInfo tallAttachment{0, 30, 10, 3, 1, 2, 0};
    const struct {
        const char* what;
        KRWPHeightInfo info;
        int mode;
        float amount;
        bool guess;
        float height;
        float offset;
    } rows[] = {
        {"single", plain, 0, 1, false, 16, 16},
        {"double", plain, 0, 2, false, 30, 30},
        {"double, guessed", plain, 0, 2, true, 16, 30},
        {"0.8 of the line", plain, 0, 0.8f, false, 16, 0.8f * 14 + 2},
        {"0.8 under a tall attachment", tallAttachment, 0, 0.8f, false, 36, 30 + 2},
        {"at least 20", plain, 1, 20, false, 20, 20},
        {"at least 10", plain, 1, 10, false, 16, 16},
        {"exactly 20 with space before 4 and after 6", spaced, 2, 20, false, 30, 30},
        {"at most 12", plain, 3, 12, false, 16, 12},
        {"5 between", plain, 4, 5, false, 16, 21},
        {"-40 between", plain, 4, -40, false, 16, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_FLOAT_EQ(KRWPLineFragment::heightForHeightInfo(&row.info, row.mode, row.amount, row.guess, false),
                        row.height);
        Ref<KRWPLineFragment> line = KRWPLineFragment::create();
        line->setHeightInfo(row.info);
        EXPECT_FLOAT_EQ(line->calculateOffsetForNextLine(row.mode, row.amount), row.offset);
    }

    // A line of only inline drawables neither grows with the multiple nor counts text descent twice.
    EXPECT_FLOAT_EQ(KRWPLineFragment::heightForHeightInfo(&tallAttachment, 0, 2, false, true), 36);
    Ref<KRWPLineFragment> drawables = KRWPLineFragment::create();
    drawables->setHeightInfo(tallAttachment);
    drawables->setFlags(KRWPLineFragment::OnlyInlineDrawables);
    EXPECT_FLOAT_EQ(drawables->calculateOffsetForNextLine(0, 2), 3 + 30 + 2);

    // Without a line-spacing property a style spaces single.
    EXPECT_FLOAT_EQ(drawables->calculateOffsetForNextLine(nullptr), drawables->calculateOffsetForNextLine(0, 1));

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    const KRWPHeightInfo zero;
    EXPECT_EQ(KRWPLineFragment::heightForHeightInfo(&zero, 0, 1, false, false), 0);
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("bad lineheight")));
}

TEST(KRWPLineFragmentTest, PixelsAndCharactersMapBothWays)
{
    Ref<KRWPContainer> container = KRWPContainer::make();
    container->setFrameBounds(Rect::makeXYWH(100, 0, 200, 100));
    Ref<KRWPLineFragment> line = makeAbc();

    const struct {
        std::uint32_t index;
        float x;
    } positions[] = {{10, 100}, {11, 110}, {12, 120}, {13, 130}, {5, 100} /* before the line: its start */};
    for (const auto& row : positions) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(line->pixelsForCharIndex(row.index, container.get()), row.x);
    }
    line->setBoundsRect(Rect::makeXYWH(0, 50, 25, 16));
    EXPECT_EQ(line->pixelsForCharIndex(13, container.get(), true, false), 24) << "kept inside the bounds";
    EXPECT_EQ(line->pixelsForCharIndex(13, container.get(), true, true), 130);

    const struct {
        const char* what;
        float x;
        bool pastCenter;
        bool allowNotFound;
        std::uint32_t index;
    } hits[] = {
        {"midpoint between two glyphs, past-centre on", 105, true, false, 11},
        {"just left of the midpoint", 104.9f, true, false, 10},
        {"midpoint, past-centre off", 105, false, false, 10},
        {"on the second glyph's left edge", 110, false, false, 11},
        {"right of the last glyph", 131, true, false, 13},
        {"right of the last glyph, not-found allowed", 131, true, true, Range::NotFound},
        {"left of the first glyph, not-found allowed", 99, true, true, Range::NotFound},
        {"left of the first glyph", 99, true, false, 10},
        {"in the last glyph's right half", 126, true, true, 13},
    };
    for (const auto& row : hits) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(line->charIndexForPixels(row.x, row.pastCenter, row.allowNotFound, container.get()), row.index);
    }

    // A line showing a piece of a table answers its start wherever it is hit.
    line->setContainsPartitionedAttachment(true);
    EXPECT_EQ(line->charIndexForPixels(500, true, true, container.get()), 10u);
}

TEST(KRWPLineFragmentTest, GlyphLookUpCountsTheCharactersOfALigature)
{
    // "ffi" as one glyph followed by "x": records without glyph continue the ligature.
    Ref<KRWPLineFragment> line =
        makeLine(0, 4, {{0, 0, 0, 5}, {12, 1, 0, kNone}, {12, 2, 0, kNone}, {12, 3, 0, 9}, {18, 4, kMarker, kNone}});
    EXPECT_EQ(line->glyphIndexForCharIndex(0), 0u);
    EXPECT_EQ(line->glyphIndexForCharIndex(3), 3u);
    EXPECT_EQ(line->glyphIndexForCharIndex(4), 4u);
    EXPECT_EQ(line->characterCountOfGlyphAtCharIndex(0), 3u);
    EXPECT_EQ(line->characterCountOfGlyphAtCharIndex(3), 1u);

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    EXPECT_EQ(line->glyphIndexForCharIndex(9), 4u);
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Bad localCharIndex")));
}

TEST(KRWPLineFragmentTest, RightAndCentredLinesLetTrailingSpacesHang)
{
    // "abc   ": three glyphs, three spaces and the end, 100 points to fill.
    const auto makeLineWithSpaces = [] {
        Ref<KRWPLineFragment> line = makeLine(0, 6,
                                              {{0, 0, 0, 1},
                                               {7, 1, 0, 2},
                                               {14, 2, 0, 3},
                                               {21, 3, kSpace, 4},
                                               {25, 4, kSpace, 4},
                                               {29, 5, kSpace, 4},
                                               {33, 6, kMarker, kNone}});
        line->setBoundsRect(Rect::makeXYWH(0, 0, 150, 12));
        line->setErasableBounds(Rect::makeXYWH(0, 0, 160, 12));
        return line;
    };
    Ref<KRWPLineFragment> right = makeLineWithSpaces();
    right->adjustGlyphsForAlignment(1, 100);
    const std::vector<KRWPGlyphRecord>& r = right->glyphVector();
    EXPECT_EQ(r[0].x, 79);
    EXPECT_EQ(r[2].x, 93);
    EXPECT_EQ(r[3].x, 100) << "\"c\" ends exactly at the right edge";
    EXPECT_EQ(r[4].x, 100);
    EXPECT_EQ(r[6].x, 100);
    EXPECT_EQ(right->boundsRect().width(), 100);
    EXPECT_EQ(right->erasableBounds().width(), 110);

    Ref<KRWPLineFragment> centred = makeLineWithSpaces();
    centred->adjustGlyphsForAlignment(2, 100);
    EXPECT_FLOAT_EQ(centred->glyphVector()[0].x, 39.5f);
    EXPECT_FLOAT_EQ(centred->glyphVector()[3].x, 60.5f);
    EXPECT_FLOAT_EQ(centred->glyphVector()[4].x, 64.5f);

    // Left-aligned lines keep their glyphs but take the width.
    Ref<KRWPLineFragment> left = makeLineWithSpaces();
    left->adjustGlyphsForAlignment(0, 100);
    EXPECT_EQ(left->glyphVector()[2].x, 14);
    EXPECT_EQ(left->boundsRect().width(), 100);

    Ref<KRWPLineFragment> empty = makeLine(0, 0, {{0, 0, kMarker, kNone}});
    empty->adjustGlyphsForAlignment(2, 100);
    EXPECT_EQ(empty->glyphVector()[0].x, 50);
}

TEST(KRWPLineFragmentTest, ComparisonSeesEveryVisibleDifference)
{
    Ref<KRWPLineFragment> reference = makeAbc();
    reference->setErasableBounds(Rect::makeXYWH(-1, 50, 202, 16));
    const struct {
        const char* what;
        void (*change)(KRWPLineFragment&);
        std::int32_t delta;
        bool different;
    } rows[] = {
        {"the same line", [](KRWPLineFragment&) {}, 0, false},
        {"moved by the edit's delta", [](KRWPLineFragment& line) { line.setStartCharIndex(7); }, 3, false},
        {"moved without delta", [](KRWPLineFragment& line) { line.setStartCharIndex(7); }, 0, true},
        {"other bounds", [](KRWPLineFragment& line) { line.setBoundsRect(Rect::makeXYWH(0, 51, 200, 16)); }, 0, true},
        {"other erasable bounds", [](KRWPLineFragment& line) { line.setErasableBounds(Rect::zero()); }, 0, true},
        {"other length", [](KRWPLineFragment& line) { line.setLength(4); }, 0, true},
        {"other flags", [](KRWPLineFragment& line) { line.setHyphenated(true); }, 0, true},
        {"first glyph elsewhere", [](KRWPLineFragment& line) { line.glyphVector()[0].x = 1; }, 0, true},
        {"a later glyph elsewhere", [](KRWPLineFragment& line) { line.glyphVector()[1].x = 11; }, 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Ref<KRWPLineFragment> other = makeAbc();
        other->setErasableBounds(reference->erasableBounds());
        row.change(*other);
        EXPECT_EQ(reference->isDifferentFromLineFragment(other.get(), row.delta), row.different);
    }

    EXPECT_TRUE(reference->isPartialLine(Rect::makeXYWH(0.6f, 0, 200, 10)));
    EXPECT_FALSE(reference->isPartialLine(Rect::makeXYWH(0.4f, 0, 199.8f, 10)));
}

TEST(KRWPLineFragmentTest, BreakLinesAndTablePiecesHaveTheirOwnShapes)
{
    Ref<KRWPContainer> container = KRWPContainer::make();
    // An empty paragraph: a break marker at 40 and the end 7 points on.
    Ref<KRWPLineFragment> empty = makeLine(20, 1, {{40, 0, kMarker, kNone}, {47, 1, kMarker, kNone}});
    empty->setBoundsRect(Rect::makeXYWH(0, 10, 200, 14));
    EXPECT_TRUE(empty->endsInBreakChar());
    const Rect text = empty->textRect(container.get());
    EXPECT_EQ(text.origin.x, 40);
    EXPECT_EQ(text.width(), 0);
    EXPECT_EQ(text.height(), 14);

    Ref<KRWPLineFragment> plain = makeAbc();
    EXPECT_FALSE(plain->endsInBreakChar());
    EXPECT_EQ(plain->textRect(container.get()), Rect::makeXYWH(0, 50, 30, 16));
    plain->heightInfo().mSpaceAfter = 4;
    EXPECT_EQ(plain->rectForLineRange({11, 1}, container.get(), false), Rect::makeXYWH(10, 50, 10, 12));
    EXPECT_EQ(plain->rectForLineRange({11, 1}, container.get(), true), Rect::makeXYWH(10, 50, 10, 16));

    Ref<KRWPLineFragment> piece = KRWPLineFragment::create();
    piece->setRange({30, 0});
    piece->setBoundsRect(Rect::makeXYWH(5, 0, 100, 40));
    EXPECT_EQ(piece->rangeIncludingPartialPartitionedAttachment(), (Range{30, 0}));
    piece->setContainsPartitionedAttachment(true);
    piece->createGlyphVectorForPartionedAttachmentAtPosition(5, 80);
    EXPECT_EQ(piece->rangeIncludingPartialPartitionedAttachment(), (Range{30, 1}));
    ASSERT_EQ(piece->glyphCount(), 2u);
    EXPECT_EQ(piece->glyphVector()[1].x, 85);
    EXPECT_FALSE(piece->glyphVector()[0].hasGlyph());
    EXPECT_EQ(piece->rectForLineRange({30, 0}, container.get(), true), Rect::makeXYWH(5, 0, 100, 40));

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    plain->rectForLineRange({11, 5}, container.get(), true);
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Bad range")));
}

namespace {

/// "one two three" in a text box, with the style of each test over "two" (4-6), laid out by a
/// manager whose one container starts 100 points right.
class KRWPLineFragmentStyledTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sheet = scriveltest::makeStylesheet();
        storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("one two three"));
        controller = scriveltest::TestController::make();
        storage->setController(controller.get());
        manager = KRWPLayoutManager::create(controller.get());
        container = KRWPContainer::create(Rect::makeXYWH(100, 0, 300, 100), manager.get(), 0);
        manager->addContainer(container.get());
        Ref<KRSStyle> body = objectCast<KRSStyle>(sheet->createStyleOfClass(
            KRWPParagraphStyle::staticClass(), QStringLiteral("body"), QStringLiteral("body"), QString(), nullptr, false));
        body->setValue(Number::fromFloat(12), KRWPFontSizeProperty());
        body->setValue(String::make(QStringLiteral("DejaVuSans")), KRWPFontNameProperty());
        storage->setVisibleParagraphStyle(body.get(), {0, 1});
        line = KRWPLineFragment::create();
        line->setRange({0, 13});
        line->setBaseline(20);
        std::vector<KRWPGlyphRecord> records;
        for (std::uint32_t i = 0; i <= 13; ++i) {
            KRWPGlyphRecord record;
            record.glyph = i < 13 ? std::uint16_t(20 + i) : KRWPGlyphRecord::NoGlyph;
            record.flags = i < 13 ? 0 : KRWPGlyphRecord::Marker;
            record.x = 6.0f * float(i);
            record.offset = i;
            records.push_back(record);
        }
        line->setGlyphVector(std::move(records));
    }

    void TearDown() override
    {
        manager->cleanup();
        storage->setController(nullptr);
    }

    void styleTwo(const QString& key, Ref<Object> value)
    {
        const QString identifier = key + QString::number(++styleCount);
        Ref<KRWPCharacterStyle> style = objectCast<KRWPCharacterStyle>(sheet->createStyleOfClass(
            KRWPCharacterStyle::staticClass(), identifier, identifier, QString(), nullptr, false));
        style->setValue(std::move(value), key);
        storage->addObject(style.get(), kCharacterTable, {4, 3});
    }

    /// The heights of the font of the character, scaled by the factor.
    KRWPHeightInfo heightsAt(std::uint32_t index, float factor) const
    {
        const Ref<Font> font = storage->fontAtCharIndex(index, 100, nullptr);
        const Ref<Font> sized = Font::make(font->fontName(), font->pointSize() * factor, font->featureSettings());
        return KRWPFontHeightInfoForFont(sized.get());
    }

    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> storage;
    Ref<scriveltest::TestController> controller;
    Ref<KRWPLayoutManager> manager;
    Ref<KRWPContainer> container;
    Ref<KRWPLineFragment> line;
    int styleCount = 0;
};

} // namespace

TEST_F(KRWPLineFragmentStyledTest, SubscriptAndSuperscriptMoveTheBaselineByTheLargerFontsMetrics)
{
    // A raised or lowered run is set smaller; the baseline moves by what a font half as large
    // again as the run's has more.
    styleTwo(KRWPSuperscriptProperty(), Number::fromInt(-1));
    KRWPHeightInfo small = heightsAt(5, 1);
    KRWPHeightInfo big = heightsAt(5, 1.5f);
    ASSERT_GT(big.mDescent, small.mDescent);
    const float lowered = 20 + big.mDescent - small.mDescent;
    EXPECT_FLOAT_EQ(line->baselineAtCharIndex(5, container.get(), false), lowered);
    EXPECT_EQ(line->baselineAtCharIndex(1, container.get(), false), 20);
    EXPECT_FLOAT_EQ(line->lowestBaselineInRange({0, 13}, container.get()), lowered);
    EXPECT_EQ(line->lowestBaselineInRange({0, 3}, container.get()), 20);

    styleTwo(KRWPSuperscriptProperty(), Number::fromInt(1));
    small = heightsAt(5, 1);
    big = heightsAt(5, 1.5f);
    EXPECT_FLOAT_EQ(line->baselineAtCharIndex(5, container.get(), false), 20 - big.mAscent + small.mAscent);
    EXPECT_EQ(line->lowestBaselineInRange({0, 13}, container.get()), 20) << "never above the line's baseline";

    styleTwo(KRWPBaselineShiftProperty(), Number::fromFloat(3));
    EXPECT_FLOAT_EQ(line->baselineAtCharIndex(4, container.get(), false), 17);
}

TEST_F(KRWPLineFragmentStyledTest, TheEndOfAHyphenatedLineLiesPastTheHyphen)
{
    const float plain = line->pixelsForCharIndex(13, container.get());
    EXPECT_EQ(plain, 100 + 78);
    line->setHyphenated(true);
    const float bumped = line->pixelsForCharIndex(13, container.get());
    EXPECT_GT(bumped, plain);
    EXPECT_LT(bumped, plain + 12) << "one hyphen's advance in a 12-point font";
    EXPECT_EQ(line->pixelsForCharIndex(13, container.get(), false, true), plain);
    EXPECT_EQ(line->pixelsForCharIndex(12, container.get()), 100 + 72) << "only the end index is bumped";
}

TEST_F(KRWPLineFragmentStyledTest, InkBoundsCoverTheGlyphsAndMarkInklessOnes)
{
    const Ref<Font> font = storage->fontAtCharIndex(0, 100, nullptr);
    const QString text = storage->stringWithoutNullTerminator();
    std::vector<std::uint16_t> glyphs(std::size_t(text.size()));
    glyphsForCharacters(*font, reinterpret_cast<const char16_t*>(text.utf16()), glyphs.data(), glyphs.size());
    ASSERT_NE(glyphs[0], 0) << "DejaVu Sans has an \"o\"";
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        line->glyphVector()[i].glyph = glyphs[i];

    // "one" stands on the baseline at 20 and rises well above it.
    const Rect one = line->glyphRectForLineRange({0, 3}, container.get());
    EXPECT_LT(one.minY(), 20 - 5);
    EXPECT_GE(one.maxY(), 20);
    EXPECT_LT(one.maxY(), 20 + 2);
    EXPECT_LT(one.minX(), 100 + 1);
    EXPECT_GT(one.maxX(), 100 + 12);

    // A space has no ink: it counts as a point-sized box at its place, widened by 1.
    EXPECT_EQ(line->glyphRectForLineRange({3, 1}, container.get()), Rect::makeXYWH(100 + 18 - 1, 19, 3, 3));

    // Placeholders of attachments have no glyph of the font.
    line->glyphVector()[3].flags = KRWPGlyphRecord::Placeholder;
    EXPECT_EQ(line->glyphRectForLineRange({3, 1}, container.get()), Rect::zero());
}

TEST(KRWPLineFragmentTest, ATextLabelSitsOnTheLineCentredInItsHeights)
{
    Ref<KRSStylesheet> sheet = scriveltest::makeListStylesheet();
    KRWPListStyle* list = scriveltest::makeListStyle(
        sheet.get(), QStringLiteral("list-label-rect"), {{KRWPTextLabelFormat::make(QStringLiteral("%L."), 1, 1), 10, 36, 0}});
    Ref<KRWPListLabel> label = KRWPListLabel::createWithLevel(0, 3, list, QStringLiteral("3."));
    const Ref<Font> font = Font::make(QStringLiteral("DejaVuSans"), 12);
    label->setDisplayFont(font.get());
    label->setLabelIndent(10);
    label->setTextIndent(36);
    ASSERT_EQ(label->labelType(), KRWPListLabel::Text);
    ASSERT_GT(label->size().height, 0);
    ASSERT_LT(label->width(), 31);

    Ref<KRWPLineFragment> line = KRWPLineFragment::create();
    line->setBoundsRect(Rect::makeXYWH(0, 0, 200, 20));
    line->setBaseline(16);
    line->setHeightInfo({0, 0, 11, 3, 1, 2, 0});
    EXPECT_EQ(line->labelRect(nullptr), Rect::zero()) << "no label, no rectangle";
    line->setListLabel(label.get());

    // The label area runs from the label indent to where the text starts (10 + 36).
    const float height = label->size().height;
    const Rect rect = line->labelRect(nullptr);
    EXPECT_EQ(rect.minX(), 10);
    EXPECT_EQ(rect.width(), 36);
    EXPECT_EQ(rect.height(), height);
    EXPECT_FLOAT_EQ(rect.minY(), (15 - height) * 0.5f + 16 - 12 - label->baselineOffset());

    // The glyphs lie inside it, on the label's own baseline.
    const Rect glyphs = line->labelGlyphRect(nullptr);
    EXPECT_FALSE(glyphs.isEmpty());
    EXPECT_GE(glyphs.minX(), rect.minX());
    EXPECT_LE(glyphs.maxY(), rect.maxY());
    EXPECT_GE(glyphs.minY(), rect.minY() - 1);

    // Comparing lines compares their labels.
    Ref<KRWPLineFragment> same = KRWPLineFragment::create();
    same->setBoundsRect(line->boundsRect());
    same->setHeightInfo(line->heightInfo());
    EXPECT_TRUE(line->isDifferentFromLineFragment(same.get(), 0)) << "only one of them has a label";
    same->setListLabel(KRWPListLabel::createWithLevel(0, 3, list, QStringLiteral("3.")).get());
    same->listLabel()->setDisplayFont(font.get());
    same->listLabel()->setLabelIndent(10);
    same->listLabel()->setTextIndent(36);
    EXPECT_FALSE(line->isDifferentFromLineFragment(same.get(), 0));
    same->setListLabel(KRWPListLabel::createWithLevel(0, 4, list, QStringLiteral("4.")).get());
    EXPECT_TRUE(line->isDifferentFromLineFragment(same.get(), 0)) << "another number";

    // A centred label moves into the middle of its area.
    label->setAlignment(KRWPListLabel::Center);
    EXPECT_FLOAT_EQ(line->labelRect(nullptr).minX(), 10 + (36 - label->width()) * 0.5f);
}
