#include "KRWPFrame.h"

#include "ScrivelLayoutFixture.h"
#include "ScrivelTestSupport.h"

#include "KRWPAttributeTableTypes.h"
#include "KRWPColumns.h"
#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPLayoutManager.h"
#include "KRWPLayoutStyle.h"
#include "KRWPLineFragment.h"
#include "KRWPSelection.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"

#include "MutableDictionary.h"

#include "TestSupport.h"
#include "TextLayoutFonts.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scriveltest;

namespace {

class KRWPFrameGeometryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::pinTextLayoutFonts();
        KRWPParagraphStyle::registerClass();
        sheet = makeStylesheet();
        KRWPLayoutStyle::ensureStylesInStylesheet(sheet.get(), true, false);
    }

    /// A frame of the size in `columns` columns `gap` points apart, showing the text in DejaVu
    /// Sans 12, laid out.
    Ref<KRWPFrame> makeFrame(const QString& text, Size size, unsigned columns = 1, float gap = 10)
    {
        Ref<MutableDictionary> map = MutableDictionary::make();
        if (columns > 1) {
            // Widths and gaps are fractions of the frame's width.
            const float spacing = gap / size.width;
            const float width = (1 - spacing * float(columns - 1)) / float(columns);
            map->setObject(KRWPColumns::columnsWithColumnCount(columns, false, std::vector<float>(columns, width),
                                                               std::vector<float>(columns - 1, spacing)),
                           KRWPColumnsProperty());
        }
        Ref<KRSStyle> layout = sheet->createStyleOfClass(KRWPLayoutStyle::staticClass(), QString(),
                                                         QStringLiteral("geometry-layout-%1").arg(++made),
                                                         KRWPLayoutStyle::defaultStyleIdentifier(), map.get(), false);
        Ref<KRWPFrame> frame = KRWPFrame::create(objectCast<KRWPLayoutStyle>(layout.get()), nullptr,
                                                 KRWPStorageKindTextBox);
        frame->setAutoSizeFlags(0);
        frame->setSize(size);
        frame->storage()->insertString(text, 0);
        frame->storage()->addObject(makeFontParagraphStyle(sheet.get(), QStringLiteral("geometry-%1").arg(++made),
                                                           QStringLiteral("DejaVuSans"), 12),
                                    kParagraphTable, {0, frame->storage()->totalLength()});
        frame->setDisableLayout(false);
        frame->layoutWithFlags(0x100);
        return frame;
    }

    Ref<KRSStylesheet> sheet;
    int made = 0;
};

/// Six short paragraphs: three lines fill the first of two 40-point-high columns.
const QString kSixParagraphs = QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix");

} // namespace

TEST_F(KRWPFrameGeometryTest, RangesAcrossColumnsJoinTheContainersAnswersAndMoveWithTheTransform)
{
    Ref<KRWPFrame> frame = makeFrame(kSixParagraphs, Size::make(200, 40), 2, 10);
    ASSERT_EQ(frame->containers().size(), 2u);
    KRWPContainer* first = frame->containers()[0].get();
    KRWPContainer* second = frame->containers()[1].get();
    ASSERT_GT(first->countLines(), 0u);
    ASSERT_GT(second->countLines(), 0u);
    const Range inSecond{second->range().location + 1, 2};

    Ref<KRWPSelection> selection = KRWPSelection::create(inSecond, frame->controller());
    const Rect secondsOwn = second->boundingRectForSelection(selection.get(), false);
    ASSERT_GT(secondsOwn.size.width, 0);
    EXPECT_EQ(frame->rectForRange(inSecond, false), secondsOwn) << "no union with the zero rectangle";

    const Range across{first->range().location, inSecond.location + inSecond.length - first->range().location};
    const Rect both = frame->rectForRange(across, false);
    EXPECT_LE(both.minX(), first->frameBounds().minX() + 1);
    EXPECT_GE(both.maxX(), secondsOwn.maxX());

    const Rect glyphs = frame->glyphRectForLineRange(inSecond, false);
    EXPECT_GE(glyphs.minX(), second->frameBounds().minX());

    frame->setTransform(AffineTransform::translation(10, 20));
    const Rect moved = frame->rectForRange(inSecond, false);
    EXPECT_EQ(moved.origin, (Point{secondsOwn.origin.x + 10, secondsOwn.origin.y + 20}));
    EXPECT_EQ(moved.size, secondsOwn.size);
    const Rect movedGlyphs = frame->glyphRectForLineRange(inSecond, false);
    EXPECT_EQ(movedGlyphs.size, glyphs.size);
    EXPECT_EQ(movedGlyphs.origin, (Point{glyphs.origin.x + 10, glyphs.origin.y + 20}));
}

TEST_F(KRWPFrameGeometryTest, ParagraphRectsSpanTheFillAndOnlyAContainersLastParagraphReachesItsBottom)
{
    Ref<KRWPFrame> frame = makeFrame(QStringLiteral("one\ntwo\nthree"), Size::make(200, 100));
    KRWPContainer* box = frame->container();
    ASSERT_TRUE(box);
    ASSERT_EQ(box->countLines(), 3u);
    const Rect fill = box->rectForParagraphFill();
    const float bottom = box->frameBounds().maxY();

    const Rect middle = frame->paragraphRectForRange({4, 4});
    EXPECT_EQ(middle.minX(), fill.minX());
    EXPECT_EQ(middle.maxX(), fill.maxX());
    EXPECT_LT(middle.maxY(), bottom) << "a paragraph in the middle stops at its last line";
    EXPECT_GT(middle.minY(), fill.minY()) << "and does not reach the fill's top";

    const Rect firstParagraph = frame->paragraphRectForRange({0, 4});
    EXPECT_EQ(firstParagraph.minY(), fill.minY()) << "the container's first paragraph reaches the fill's top";

    const Rect last = frame->paragraphRectForRange({8, 5});
    EXPECT_EQ(last.maxY(), bottom) << "the container's last paragraph reaches its bottom";
}

TEST_F(KRWPFrameGeometryTest, TheContainerUnderAPointWinsAndOtherwiseTheNearest)
{
    Ref<KRWPFrame> frame = makeFrame(kSixParagraphs, Size::make(200, 40), 2, 10);
    ASSERT_EQ(frame->containers().size(), 2u);
    const Rect a = frame->containers()[0]->frameBounds();
    const Rect b = frame->containers()[1]->frameBounds();
    struct Case {
        const char* name;
        Point point;
        std::uint32_t container;
        float distance;
    } cases[] = {
        {"inside the second, by the first's edge", {b.minX() + 0.5f, b.minY() + 5}, 1, 0},
        {"inside the first", {a.minX() + 1, a.minY() + 1}, 0, 0},
        {"left of both", {a.minX() - 7, a.minY() + 5}, 0, 7},
        {"nearer the second in the gap", {b.minX() - 2, b.minY() + 5}, 1, 2},
        {"right of both", {b.maxX() + 3, b.minY() + 5}, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float distance = -1;
        EXPECT_EQ(frame->findClosestContainerForPoint(c.point, &distance), frame->containers()[c.container].get());
        EXPECT_FLOAT_EQ(distance, c.distance);
    }
}

TEST_F(KRWPFrameGeometryTest, ParagraphCountsAndLabelsFollowTheFramesCharacters)
{
    Ref<KRWPFrame> empty = makeFrame(QString(), Size::make(100, 40));
    EXPECT_EQ(empty->paragraphCount(), 1u) << "an empty frame on an empty storage";

    Ref<KRWPFrame> frame = makeFrame(QStringLiteral("one\ntwo\nthree"), Size::make(200, 100));
    EXPECT_EQ(frame->paragraphCount(), 3u);
    EXPECT_EQ(frame->paragraphRangeAtParIndex(1), (Range{4, 4}));
    EXPECT_EQ(frame->paragraphsInRange({0, 5}), (Range{0, 1}));
    EXPECT_EQ(frame->labelRectForCharIndex(500), Rect::zero()) << "an index past the last container";
    EXPECT_FALSE(frame->hasLabelAtLocation(4)) << "a line without a list label";
    EXPECT_EQ(frame->baselineOfLineAtCharIndex(4), frame->container()->lineFragmentAtIndex(1)->baseline());
    EXPECT_EQ(frame->charCountOfGlyphAtCharIndex(4), 1u);
    EXPECT_EQ(frame->bounds(), Rect::makeXYWH(0, 0, 200, 100));
}

TEST_F(KRWPFrameGeometryTest, HidingParenthesesTouchesOnlyTheFirstContainersOwnGlyphs)
{
    // One column: every parenthesis becomes the deleted glyph in place, other glyphs stay.
    {
        Ref<KRWPFrame> frame = makeFrame(QStringLiteral("a(b)c"), Size::make(200, 40));
        const KRWPLineFragment* line = frame->container()->lineFragmentAtIndex(0);
        const std::vector<KRWPGlyphRecord> before = line->glyphVector();
        frame->replaceParenGlyphsWithSpaceGlyphs();
        const std::vector<KRWPGlyphRecord>& after = line->glyphVector();
        ASSERT_EQ(after.size(), before.size());
        for (std::uint32_t c = 0; c < 5; ++c) {
            SCOPED_TRACE(c);
            const std::uint32_t g = line->glyphIndexForCharIndex(c);
            const bool paren = c == 1 || c == 3;
            EXPECT_EQ(after[g].glyph == KRWPGlyphRecord::NoGlyph, paren);
            EXPECT_EQ(after[g].x, before[g].x) << "the glyph keeps its place";
        }
    }

    // Two columns, parentheses in both (more than one 64-character buffer): the frame is reported
    // and the second container's lines are left alone.
    QString text;
    for (int i = 0; i < 12; ++i)
        text += QStringLiteral("(x) (y) (z)\n");
    Ref<KRWPFrame> frame = makeFrame(text, Size::make(200, 40), 2, 10);
    ASSERT_EQ(frame->containers().size(), 2u);
    KRWPContainer* first = frame->containers()[0].get();
    KRWPContainer* second = frame->containers()[1].get();
    ASSERT_GT(second->countLines(), 0u);
    std::vector<std::vector<KRWPGlyphRecord>> firstBefore;
    for (const Ref<KRWPLineFragment>& line : first->lineFragmentArray())
        firstBefore.push_back(line->glyphVector());
    std::vector<std::vector<KRWPGlyphRecord>> secondBefore;
    for (const Ref<KRWPLineFragment>& line : second->lineFragmentArray())
        secondBefore.push_back(line->glyphVector());
    {
        testsupport::AssertionsAsInProgram inProgram;
        testsupport::CapturedLog log;
        frame->replaceParenGlyphsWithSpaceGlyphs();
        EXPECT_TRUE(log.messages().join(QLatin1Char('\n'))
                        .contains(QStringLiteral("replaceParenGlyphsWithSpaceGlyphs only supported for 1 container")));
    }
    std::uint32_t hidden = 0;
    for (std::uint32_t i = 0; i < first->countLines(); ++i) {
        const std::vector<KRWPGlyphRecord>& glyphs = first->lineFragmentAtIndex(i)->glyphVector();
        for (std::size_t g = 0; g < glyphs.size(); ++g)
            hidden += glyphs[g].glyph != firstBefore[i][g].glyph;
    }
    std::uint32_t parens = 0;
    for (std::uint32_t c = first->range().location; c < first->range().location + first->range().length; ++c)
        parens += text[int(c)] == QLatin1Char('(') || text[int(c)] == QLatin1Char(')');
    EXPECT_GT(parens, 0u);
    EXPECT_EQ(hidden, parens);
    for (std::uint32_t i = 0; i < second->countLines(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<KRWPGlyphRecord>& glyphs = second->lineFragmentAtIndex(i)->glyphVector();
        ASSERT_EQ(glyphs.size(), secondBefore[i].size());
        for (std::size_t g = 0; g < glyphs.size(); ++g)
            EXPECT_EQ(glyphs[g].glyph, secondBefore[i][g].glyph);
    }
}

TEST_F(KRWPFrameGeometryTest, WhatAFrameMayPaintCoversEveryColumnAndItsPadding)
{
    Ref<KRWPFrame> frame = makeFrame(kSixParagraphs, Size::make(200, 40), 2, 10);
    ASSERT_EQ(frame->containers().size(), 2u);
    const Rect bounds = frame->bounds();
    const Rect erasable = frame->erasableBounds(1);
    // Each container grows by its padding, so the frame's area reaches past its own bounds on
    // every side, across both columns.
    EXPECT_LT(erasable.minX(), bounds.minX());
    EXPECT_LT(erasable.minY(), bounds.minY());
    EXPECT_GT(erasable.maxX(), bounds.maxX());
    for (const Ref<KRWPContainer>& column : frame->containers()) {
        const Rect own = column->erasableBounds(1);
        EXPECT_TRUE(erasable.minX() <= own.minX() && erasable.maxX() >= own.maxX() && erasable.minY() <= own.minY()
                    && erasable.maxY() >= own.maxY());
    }
    EXPECT_EQ(frame->shadowBounds(), bounds) << "text without shadows paints nothing outside the frame";
}
