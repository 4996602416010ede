#include "KRWPFrame.h"

#include "ScrivelLayoutFixture.h"
#include "ScrivelTestSupport.h"

#include "KRWPColumns.h"
#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPFrameDelegate.h"
#include "KRWPLayoutManager.h"
#include "KRWPLayoutStyle.h"
#include "KRWPLineFragment.h"
#include "KRWPPadding.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"

#include "KRUTextServices.h"

#include "MutableDictionary.h"
#include "Number.h"

#include "TextLayoutFonts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

using namespace scriveltest;

namespace {

/// Answers every resize with a fixed size.
class FixedSizeDelegate : public KRWPFrameDelegate {
public:
    Size frameWillResize(KRWPFrame&, Size, int) override { return answer; }
    void frameDidResize(KRWPFrame&, Size size, int) override { told = size; }
    Size answer;
    Size told;
};

class KRWPFrameSizingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sheet = makeStylesheet();
        KRWPLayoutStyle::ensureStylesInStylesheet(sheet.get(), true, false);
    }

    KRWPLayoutStyle* makeStyle(const QString& identifier, std::initializer_list<std::pair<QString, Ref<Object>>> entries)
    {
        Ref<MutableDictionary> map = MutableDictionary::make();
        for (const auto& [key, value] : entries)
            map->setObject(value, key);
        Ref<KRSStyle> style = sheet->createStyleOfClass(KRWPLayoutStyle::staticClass(), QString(), identifier,
                                                        KRWPLayoutStyle::defaultStyleIdentifier(), map.get(), false);
        return objectCast<KRWPLayoutStyle>(style.get());
    }

    /// Insets (width, height) as the layout style's padding gives them.
    KRWPLayoutStyle* insetStyle(float width, float height)
    {
        return makeStyle(QStringLiteral("layout-inset-%1-%2").arg(width).arg(height),
                         {{KRWPPaddingProperty(), KRWPPadding::make(0, width, 0, height)}});
    }

    Ref<KRSStylesheet> sheet;
    KRUTextServices services;
};

} // namespace

TEST_F(KRWPFrameSizingTest, PaddingKeepsATextAreaInDirectionsTheFrameDoesNotGrowIn)
{
    struct Case {
        const char* name;
        Size size;
        Size insets;
        std::uint32_t flags;
        bool resizing;
        Size additional;
        Size expected;
    };
    const Case cases[] = {
        // 100 − 90 leaves less than 18 points: the text keeps 18; growing height reserves none.
        {"100 x 30, insets 45 x 20, flags 3", {100, 30}, {45, 20}, 3, false, {}, {41, 15}},
        {"10 wide, insets 8: all the width stays text", {10, 30}, {8, 2}, 3, false, {}, {0, 2}},
        {"no growth keeps 4 points of height", {100, 30}, {10, 20}, 0, false, {}, {10, 13}},
        {"resizing while growing both ways", {100, 30}, {45, 20}, 5, true, {1, 2}, {46, 22}},
        {"resizing pads a fixed direction", {100, 30}, {45, 20}, 1, true, {}, {41, 20}},
        {"no insets, only the additional inset", {100, 30}, {0, 0}, 3, false, {3, 4}, {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<KRWPFrame> frame = KRWPFrame::create(insetStyle(c.insets.width, c.insets.height), nullptr,
                                                 KRWPStorageKindTextBox);
        frame->setAutoSizeFlags(c.flags);
        frame->setSize(c.size);
        frame->setAdditionalContainerInset(c.additional);
        EXPECT_EQ(frame->calculatePadding(c.resizing), c.expected);
    }

    // The one container sits inside the padding.
    Ref<KRWPFrame> frame = KRWPFrame::create(insetStyle(45, 20), nullptr, KRWPStorageKindTextBox);
    frame->setSize(Size::make(100, 30));
    ASSERT_EQ(frame->containers().size(), 1u);
    EXPECT_EQ(frame->container()->frameBounds(), Rect::makeXYWH(41, 15, 18, 0));
}

TEST_F(KRWPFrameSizingTest, ColumnsTurnAutoSizingOffAndAreWholePointsOnlyInTextBoxes)
{
    KRWPLayoutStyle* two = makeStyle(QStringLiteral("layout-two"),
                                     {{KRWPColumnsProperty(), KRWPColumns::columnsWithColumnCount(2, true)}});
    KRWPLayoutStyle* one = objectCast<KRWPLayoutStyle>(
        sheet->styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier()));
    ASSERT_TRUE(two && one);

    Ref<KRWPFrame> frame = KRWPFrame::createWithStylesheet(sheet.get());
    EXPECT_EQ(frame->autoSizeFlags(), 3u);
    frame->setSize(Size::make(101, 40));
    frame->setLayoutStyle(two);
    EXPECT_EQ(frame->autoSizeFlags(), 0u);
    ASSERT_EQ(frame->containers().size(), 2u);
    ASSERT_EQ(frame->layoutManager()->containerCount(), 2u);
    for (std::uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const KRWPContainer& column = *frame->containers()[i];
        EXPECT_EQ(column.autoSizeFlags(), 0u);
        EXPECT_EQ(column.columnIndex(), i);
        EXPECT_EQ(column.containerIndex(), i);
        EXPECT_EQ(frame->layoutManager()->containerAtIndex(i), &column);
        EXPECT_EQ(column.delegate(), frame.get());
        EXPECT_EQ(column.frameBounds().origin.x, std::nearbyint(column.frameBounds().origin.x));
        EXPECT_EQ(column.frameBounds().size.width, std::nearbyint(column.frameBounds().size.width));
    }
    EXPECT_LT(frame->containers()[0]->frameBounds().maxX(), frame->containers()[1]->frameBounds().origin.x);
    frame->setLayoutStyle(one);
    EXPECT_EQ(frame->autoSizeFlags(), 3u);
    ASSERT_EQ(frame->containers().size(), 1u);
    EXPECT_EQ(frame->container()->autoSizeFlags(), 3u);

    // A cell keeps the fractions of its columns.
    Ref<KRWPFrame> cell = KRWPFrame::create(two, nullptr, KRWPStorageKindCell);
    cell->setSize(Size::make(101, 40));
    ASSERT_EQ(cell->containers().size(), 2u);
    const float width = cell->containers()[0]->frameBounds().size.width;
    EXPECT_NE(width, std::nearbyint(width)) << width;
    EXPECT_FLOAT_EQ(width, two->widthForColumnIndex(0, 101));
}

TEST_F(KRWPFrameSizingTest, TheSizeStaysWithinItsLimits)
{
    Ref<KRWPFrame> frame = KRWPFrame::createWithStylesheet(sheet.get());
    frame->setMinimumSize(Size::make(50, 20));
    frame->setSize(Size::make(10, 10));
    EXPECT_EQ(frame->size(), Size::make(50, 20));
    frame->setSize(Size::make(500, 500));
    EXPECT_EQ(frame->size(), Size::make(500, 500)) << "a maximum of 0 sets no limit";
    frame->setMaximumSize(Size::make(200, 200));
    frame->setSize(Size::make(600, 600));
    EXPECT_EQ(frame->size(), Size::make(200, 200));
    frame->setMaximumSize(Size::make(40, 10));
    EXPECT_EQ(frame->privateValidateSize(Size::make(600, 600)), Size::make(600, 600))
        << "a maximum not above the minimum sets no limit";
}

TEST_F(KRWPFrameSizingTest, AResizeFromLayoutPassesThroughTheDelegateAndTheLimits)
{
    Ref<KRWPFrame> frame = KRWPFrame::create(insetStyle(5, 6), nullptr, KRWPStorageKindTextBox);
    frame->setSize(Size::make(100, 50));
    frame->setMinimumSize(Size::make(30, 20));
    FixedSizeDelegate delegate;
    frame->setDelegate(&delegate);
    const Size padding = frame->calculatePadding(true);
    EXPECT_EQ(padding, Size::make(5, 6)) << "height grows, so its inset stays whole";

    delegate.answer = Size::make(80, 70);
    EXPECT_EQ(frame->willResizeContainer(frame->container(), Size::make(10, 10), 0), Size::make(70, 58));
    delegate.answer = Size::make(1, 1);
    EXPECT_EQ(frame->willResizeContainer(frame->container(), Size::make(10, 10), 0), Size::make(20, 8))
        << "below the minimum the minimum counts";
    frame->setMinimumSize(Size());
    EXPECT_EQ(frame->willResizeContainer(frame->container(), Size::make(10, 10), 0), Size::make(0, 0))
        << "never below 0";

    frame->didResizeContainer(frame->container(), Size::make(60, 30), 2);
    EXPECT_EQ(frame->size(), Size::make(70, 42));
    EXPECT_EQ(delegate.told, Size::make(70, 42));
}

TEST_F(KRWPFrameSizingTest, ABottomAlignedCellGrowsWithoutLayoutByMovingItsLines)
{
    KRWPLayoutStyle* bottom = makeStyle(QStringLiteral("layout-bottom"),
                                        {{KRWPVerticalAlignmentProperty(), Number::fromInt(2)}});
    KRWPLayoutStyle* middle = makeStyle(QStringLiteral("layout-middle"),
                                        {{KRWPVerticalAlignmentProperty(), Number::fromInt(1)}});
    const struct {
        KRWPLayoutStyle* style;
        float moved;
    } cases[] = {{bottom, 30}, {middle, 15}};
    testsupport::pinTextLayoutFonts();
    KRWPParagraphStyle::registerClass();
    KRWPParagraphStyle* body = makeFontParagraphStyle(sheet.get(), QStringLiteral("body"), QStringLiteral("DejaVuSans"), 12);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moved);
        Ref<KRWPFrame> cell = KRWPFrame::create(c.style, body, KRWPStorageKindCell);
        ASSERT_TRUE(cell);
        cell->storage()->insertString(QStringLiteral("Cell text"), 0);
        // With text services the containers keep their lines when the size changes.
        cell->controller()->setServices(&services);
        cell->setAutoSizeFlags(0);
        cell->setSize(Size::make(120, 40));
        cell->setDisableLayout(false);
        ASSERT_TRUE(cell->layoutWithFlags(0));
        ASSERT_GE(cell->container()->countLines(), 1u);
        const float baseline = cell->container()->lineFragmentAtIndex(0)->unadjustedBaseline();
        const float oldHeight = cell->container()->frameBounds().size.height;
        cell->growHeightWithoutLayout(70);
        EXPECT_EQ(cell->size(), Size::make(120, 70));
        EXPECT_FLOAT_EQ(cell->container()->frameBounds().size.height, oldHeight + 30);
        ASSERT_GE(cell->container()->countLines(), 1u) << "no layout ran to drop the lines";
        EXPECT_FLOAT_EQ(cell->container()->lineFragmentAtIndex(0)->unadjustedBaseline(), baseline + c.moved);
    }
}

TEST_F(KRWPFrameSizingTest, WidthWithoutLayoutInsetTakesThePaddingOff)
{
    Ref<KRWPFrame> frame = KRWPFrame::create(
        makeStyle(QStringLiteral("layout-pad"), {{KRWPPaddingProperty(), KRWPPadding::make(1, 7, 2, 9)}}), nullptr,
        KRWPStorageKindTextBox);
    frame->setSize(Size::make(100, 20));
    EXPECT_EQ(frame->widthWithoutLayoutInset(), 84);
}
