#include "KRCSonarScroller.h"
#include "KRCSonarSliderCell.h"

#include "Bundle.h"
#include "Image.h"
#include "KRUImageAdditions.h"
#include "Window.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

Image* sonarPicture(const char* name)
{
    const Ref<Bundle> bundle = Bundle::forClass(KRCSonarScroller::staticClass());
    return imageNamedInBundle(QString::fromLatin1(name), bundle.get()).get();
}

// Arrows at both ends unless a test asks otherwise; the setting is the process's.
class SonarArrowsFixture : public ::testing::Test {
protected:
    void SetUp() override { before = Scroller::arrowsPlacedTogether(); }
    void TearDown() override { Scroller::setArrowsPlacedTogether(before); }
    bool before = false;
};

} // namespace

TEST(KRCSonarScrollerTest, TellsItsDirectionFromItsShape)
{
    EXPECT_TRUE(KRCSonarScroller::create(Rect::makeXYWH(0, 0, 15, 200))->isVerticalScroller());
    EXPECT_FALSE(KRCSonarScroller::create(Rect::makeXYWH(0, 0, 200, 15))->isVerticalScroller());
    EXPECT_FALSE(KRCSonarScroller::create(Rect::makeXYWH(0, 0, 40, 40))->isVerticalScroller());
}

TEST_F(SonarArrowsFixture, DrawsOneArrowAtEachEnd)
{
    Scroller::setArrowsPlacedTogether(false);
    Ref<Window> window = Window::create(Rect::makeXYWH(0, 0, 100, 300), WindowStyle::Titled);
    Ref<KRCSonarScroller> scroller = KRCSonarScroller::create(Rect::makeXYWH(0, 0, 15, 200));
    window->contentView()->addSubview(scroller.get());
    window->orderFront();
    window->makeMainWindow();
    ASSERT_FALSE(scroller->drawsInactive());
    const auto down = scroller->arrowPieces(ScrollerArrow::IncrementArrow, 0);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].image, sonarPicture("ScrollBar_Arrow_BB-P"));
    const Rect increment = scroller->rectForPart(ScrollerPart::IncrementLine);
    EXPECT_FLOAT_EQ(down[0].rect.origin.y + down[0].rect.size.height, increment.origin.y + increment.size.height);
    const auto up = scroller->arrowPieces(ScrollerArrow::DecrementArrow, -1);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].image, sonarPicture("ScrollBar_Arrow_TT-N"));
    EXPECT_FLOAT_EQ(up[0].rect.origin.y, scroller->rectForPart(ScrollerPart::DecrementLine).origin.y);
    QImage bitmap;
    scroller->cacheDisplayInRect(scroller->bounds(), bitmap);
    EXPECT_GT(qAlpha(bitmap.pixel(7, 199)), 0);
    window->orderOut();
}

TEST_F(SonarArrowsFixture, TogetherTheIncrementArrowDrawsTheWholeGroup)
{
    Scroller::setArrowsPlacedTogether(true);
    Ref<KRCSonarScroller> scroller = KRCSonarScroller::create(Rect::makeXYWH(0, 0, 200, 15));
    EXPECT_TRUE(scroller->arrowPieces(ScrollerArrow::DecrementArrow, 1).empty());
    const auto group = scroller->arrowPieces(ScrollerArrow::IncrementArrow, 1);
    ASSERT_EQ(group.size(), 3u);
    // Not in a main window: the inactive pictures, whatever is pressed.
    EXPECT_EQ(group[0].image, sonarPicture("ScrollBar_noArrow_L"));
    EXPECT_EQ(group[1].image, sonarPicture("ScrollBar_Arrow_RR2-D"));
    EXPECT_EQ(group[2].image, sonarPicture("ScrollBar_Arrow_LR-D"));
    EXPECT_FLOAT_EQ(group[2].rect.origin.x + group[2].rect.size.width, group[1].rect.origin.x);
}

TEST_F(SonarArrowsFixture, TogetherTheCapTakesTheScrollersOwnTop)
{
    Scroller::setArrowsPlacedTogether(true);
    Ref<View> holder = View::create(Rect::makeXYWH(0, 0, 100, 400));
    // Placed 50 points into its superview: the cap still goes at the top of the scroller itself.
    Ref<KRCSonarScroller> scroller = KRCSonarScroller::create(Rect::makeXYWH(20, 50, 15, 200));
    holder->addSubview(scroller.get());
    const auto group = scroller->arrowPieces(ScrollerArrow::IncrementArrow, 0);
    ASSERT_EQ(group.size(), 3u);
    EXPECT_EQ(group[0].image, sonarPicture("ScrollBar_noArrow_T"));
    EXPECT_FLOAT_EQ(group[0].rect.origin.y, 0);
    EXPECT_EQ(group[0].rect.size, scroller->rectForPart(ScrollerPart::DecrementLine).size);
    const Rect increment = scroller->rectForPart(ScrollerPart::IncrementLine);
    EXPECT_FLOAT_EQ(group[1].rect.origin.y + group[1].rect.size.height, increment.origin.y + increment.size.height);
    EXPECT_FLOAT_EQ(group[2].rect.origin.y + group[2].rect.size.height, group[1].rect.origin.y);
}

TEST(KRCSonarScrollerTest, NarrowsTheKnobToItsCaps)
{
    Ref<KRCSonarScroller> scroller = KRCSonarScroller::create(Rect::makeXYWH(0, 0, 15, 200));
    scroller->setFloatValueKnobProportion(0.5f, 0.25);
    const Rect knob = scroller->rectForPart(ScrollerPart::Knob);
    ASSERT_FALSE(knob.isEmpty());
    const Rect drawn = scroller->knobDrawingRect();
    EXPECT_FLOAT_EQ(drawn.size.width, 11);
    EXPECT_FLOAT_EQ(drawn.origin.x, knob.origin.x + (knob.size.width - 11) / 2);
    EXPECT_EQ(drawn.size.height, knob.size.height);
    // Too short for a knob: nothing to draw.
    Ref<KRCSonarScroller> stub = KRCSonarScroller::create(Rect::makeXYWH(0, 0, 15, 20));
    stub->setFloatValueKnobProportion(0.5f, 0.25);
    ASSERT_TRUE(stub->rectForPart(ScrollerPart::Knob).isEmpty());
    EXPECT_TRUE(stub->knobDrawingRect().isEmpty());
}

TEST(KRCSonarSliderCellTest, DrawsAThirteenPointTrackAndTheKnobPictureOfItsState)
{
    EXPECT_EQ(KRCSonarSliderCell::trackRectForBar(Rect::makeXYWH(2, 3, 100, 4)), Rect::makeXYWH(2, 3, 100, 13));
    EXPECT_EQ(KRCSonarSliderCell::trackRectForBar(Rect::makeXYWH(2, 3, 100, 40)), Rect::makeXYWH(2, 3, 100, 13));
    Ref<KRCSonarSliderCell> cell = KRCSonarSliderCell::create();
    EXPECT_EQ(cell->knobImage(), sonarPicture("Slider-Knob-N"));
    cell->setHighlighted(true);
    EXPECT_EQ(cell->knobImage(), sonarPicture("Slider-Knob-H"));
    cell->setEnabled(false);
    EXPECT_EQ(cell->knobImage(), sonarPicture("Slider-Knob-D"));
}
