#include "KRWPLayoutManager.h"

#include "KRWPCharacterStyle.h"
#include "KRWPContainer.h"
#include "KRWPFrame.h"
#include "KRWPLayoutStyle.h"
#include "KRWPLineFragment.h"
#include "KRWPParagraphStyle.h"
#include "KRWPAttributeTableTypes.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"

#include "ScrivelTestSupport.h"
#include "ScrivelLayoutFixture.h"
#include "TestSupport.h"
#include "TextLayoutFonts.h"

#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

class KRWPLayoutManagerLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::pinTextLayoutFonts();
        KRWPParagraphStyle::registerClass();
        KRWPCharacterStyle::registerClass();
        KRWPLayoutStyle::registerClass();
        sheet = scriveltest::makeStylesheet();
        KRWPParagraphStyle::ensureStylesInStylesheet(sheet.get(), true, true);
        KRWPCharacterStyle::ensureStylesInStylesheet(sheet.get(), true, true);
        KRWPLayoutStyle::ensureStylesInStylesheet(sheet.get(), true, true);
        layout = objectCast<KRWPLayoutStyle>(
            Ref<Object>::retain(sheet->styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier())));
    }

    KRWPParagraphStyle* paragraphStyle(std::initializer_list<std::pair<QString, Ref<Object>>> more = {})
    {
        return scriveltest::makeFontParagraphStyle(sheet.get(), QStringLiteral("paragraph-%1").arg(++made),
                                                   QStringLiteral("DejaVuSans"), 12, more);
    }

    /// A frame of the kind and size holding the text in the style, laid out.
    Ref<KRWPFrame> laidOut(const QString& text, KRWPParagraphStyle* style, Size size,
                           int kind = KRWPStorageKindTextBox, KRWPLayoutStyle* layoutStyle = nullptr)
    {
        Ref<KRWPFrame> frame = KRWPFrame::create(layoutStyle ? layoutStyle : layout.get(), style, kind);
        // A box of a fixed size: new frames grow and shrink with their text.
        frame->setAutoSizeFlags(0);
        frame->setDisableLayout(false);
        frame->storage()->insertString(text, 0);
        frame->storage()->addObject(style, kParagraphTable, {0, frame->storage()->totalLength()});
        frame->setSize(size);
        EXPECT_TRUE(frame->layoutWithFlags(0));
        return frame;
    }

    static std::vector<Range> lineRanges(const KRWPFrame& frame)
    {
        std::vector<Range> ranges;
        for (const Ref<KRWPLineFragment>& line : frame.container()->lineFragmentArray())
            ranges.push_back(line->range());
        return ranges;
    }

    Ref<KRSStylesheet> sheet;
    Ref<KRWPLayoutStyle> layout;
    int made = 0;
};

} // namespace

TEST_F(KRWPLayoutManagerLayoutTest, EveryParagraphGoesIntoLinesAndABreakAtTheEndGetsAnEmptyLine)
{
    KRWPParagraphStyle* style = paragraphStyle();
    struct Case {
        QString text;
        std::vector<Range> lines;
    } cases[] = {
        {QStringLiteral("ab"), {{0, 2}}},
        {QStringLiteral("ab\n"), {{0, 3}, {3, 0}}},
        {QStringLiteral("ab\ncd"), {{0, 3}, {3, 2}}},
        {QStringLiteral("\n\n"), {{0, 1}, {1, 1}, {2, 0}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text.toStdString());
        Ref<KRWPFrame> frame = laidOut(test.text, style, Size::make(200, 200));
        EXPECT_EQ(lineRanges(*frame), test.lines);
        EXPECT_EQ(frame->container()->characterRange(), (Range{0, std::uint32_t(test.text.size())}));
        // Lines stack downwards, each below the one before, on baselines inside their bounds.
        float previousTop = -1;
        for (const Ref<KRWPLineFragment>& line : frame->container()->lineFragmentArray()) {
            EXPECT_GT(line->boundsRect().origin.y, previousTop);
            EXPECT_GT(line->baseline(), line->boundsRect().origin.y);
            EXPECT_LT(line->baseline(), line->boundsRect().maxY());
            previousTop = line->boundsRect().origin.y;
        }
        EXPECT_FALSE(frame->layoutManager()->doingLayout());
        EXPECT_EQ(frame->layoutManager()->typesetter(), nullptr) << "the run gives its typesetter back";
    }
}

TEST_F(KRWPLayoutManagerLayoutTest, LongParagraphsWrapAtTheContainerWidth)
{
    Ref<KRWPFrame> frame = laidOut(QStringLiteral("the quick brown fox jumps over the lazy dog"),
                                   paragraphStyle(), Size::make(100, 200));
    const std::vector<Range> lines = lineRanges(*frame);
    ASSERT_GT(lines.size(), 1u);
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].location, lines[i - 1].end()) << "line " << i;
    EXPECT_EQ(lines.back().end(), 43u);
    // A line's spaces may hang past the width, its text may not.
    for (const Ref<KRWPLineFragment>& line : frame->container()->lineFragmentArray()) {
        const std::vector<KRWPGlyphRecord>& records = line->glyphVector();
        std::size_t end = records.size() - 1;
        while (end > 0 && (records[end - 1].flags & (KRWPGlyphRecord::Whitespace | KRWPGlyphRecord::Marker)))
            --end;
        EXPECT_LE(records[end].x, 100.0f);
    }
}

TEST_F(KRWPLayoutManagerLayoutTest, SpaceAfterAParagraphMovesTheNextDown)
{
    const auto secondTop = [&](float spaceAfter) {
        Ref<KRWPFrame> frame = laidOut(QStringLiteral("a\nb"),
                                       paragraphStyle({{KRWPSpaceAfterProperty(), Number::fromFloat(spaceAfter)}}),
                                       Size::make(200, 200));
        EXPECT_EQ(frame->container()->lineFragmentArray().size(), 2u);
        return frame->container()->lineFragmentArray().size() == 2
            ? frame->container()->lineFragmentArray()[1]->boundsRect().origin.y
            : 0.0f;
    };
    EXPECT_FLOAT_EQ(secondTop(10) - secondTop(0), 10);
}

TEST_F(KRWPLayoutManagerLayoutTest, TextBeyondTheContainerRemainsExceptInATableCell)
{
    const QString text = QStringLiteral("one\ntwo\nthree\nfour\nfive");
    KRWPParagraphStyle* style = paragraphStyle();
    // Room for two lines of 12-point text.
    Ref<KRWPFrame> box = laidOut(text, style, Size::make(200, 30));
    EXPECT_EQ(lineRanges(*box), (std::vector<Range>{{0, 4}, {4, 4}}));
    EXPECT_TRUE(box->isOverfull()) << "the last frame does not reach the end of the text";
    EXPECT_EQ(box->container()->characterRange(), (Range{0, 8}));

    // Lines of a cell never move on: the one that does not fit stays, overfull, and the cell
    // ends at its bottom.
    Ref<KRWPFrame> cell = laidOut(text, style, Size::make(200, 30), KRWPStorageKindCell);
    EXPECT_EQ(lineRanges(*cell).size(), 3u);
    EXPECT_TRUE(cell->container()->layoutResultFlags() & KRWPContainer::Overfull);
}

TEST_F(KRWPLayoutManagerLayoutTest, AnEmptyFrameIsNotLaidOutUntilForced)
{
    KRWPParagraphStyle* style = paragraphStyle();
    Ref<KRWPFrame> frame = KRWPFrame::create(layout.get(), style, KRWPStorageKindTextBox);
    frame->storage()->addObject(style, kParagraphTable, {0, frame->storage()->totalLength()});
    frame->setDisableLayout(false);
    frame->setSize(Size::make(100, 50));
    EXPECT_FALSE(frame->layoutWithFlags(0));
    EXPECT_FALSE(frame->hasBeenLaidOut());
    EXPECT_TRUE(frame->layoutWithFlags(0x100));
    EXPECT_TRUE(frame->hasBeenLaidOut());
    EXPECT_EQ(lineRanges(*frame), (std::vector<Range>{{0, 0}})) << "one empty line for the caret";
    EXPECT_TRUE(frame->layoutWithFlags(0)) << "laid out before, so again";
}

TEST_F(KRWPLayoutManagerLayoutTest, MiddleAndBottomAlignedTextMovesDownByTheSpaceLeft)
{
    KRWPParagraphStyle* style = paragraphStyle();
    struct Case {
        int alignment;
        int kind;
    } cases[] = {{0, KRWPStorageKindCell},
                 {1, KRWPStorageKindCell},
                 {2, KRWPStorageKindCell},
                 {1, KRWPStorageKindTextBox},
                 {2, KRWPStorageKindTextBox}};
    const float top = laidOut(QStringLiteral("a\nb"), style, Size::make(100, 101))
                          ->container()->lineFragmentArray().front()->boundsRect().origin.y;
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "alignment " << test.alignment << ", kind " << test.kind);
        Ref<MutableDictionary> map = MutableDictionary::make();
        map->setObject(Number::fromInt(test.alignment), KRWPVerticalAlignmentProperty());
        const QString identifier = QStringLiteral("layout-%1").arg(++made);
        Ref<KRWPLayoutStyle> aligned = objectCast<KRWPLayoutStyle>(sheet->createStyleOfClass(
            KRWPLayoutStyle::staticClass(), identifier, identifier, QString(), map.get(), false));
        Ref<KRWPFrame> frame = laidOut(QStringLiteral("a\nb"), style, Size::make(100, 101), test.kind, aligned.get());
        const std::vector<Ref<KRWPLineFragment>>& lines = frame->container()->lineFragmentArray();
        ASSERT_EQ(lines.size(), 2u);
        const float slack = 101 - (lines.back()->unadjustedContentBottom() - (lines.front()->boundsRect().origin.y - top));
        float expected = test.alignment == 0 ? 0 : test.alignment == 1 ? slack / 2 : slack;
        if (test.kind != KRWPStorageKindCell)
            expected = std::floor(expected + 0.5f);
        EXPECT_FLOAT_EQ(lines.front()->boundsRect().origin.y - top, expected);
        EXPECT_FLOAT_EQ(lines.back()->boundsRect().origin.y - lines.front()->boundsRect().origin.y,
                        lines.front()->calculateOffsetForNextLine(0, 1)) << "the lines move together";
    }
}
