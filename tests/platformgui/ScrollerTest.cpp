#include "Scroller.h"

#include "ControlTestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ScrollerTestTarget : public Responder {
    TV_OBJECT(ScrollerTestTarget)
public:
    std::vector<std::pair<ScrollerPart, double>> seen;
    void scrolled(Object* sender)
    {
        auto* scroller = objectCast<Scroller>(sender);
        seen.emplace_back(scroller->hitPart(), scroller->doubleValue());
    }

protected:
    ~ScrollerTestTarget() override = default;
};
TV_DEFINE_CLASS(ScrollerTestTarget, Responder)

[[maybe_unused]] const bool scrollerTestActions = [] {
    Responder::addActionMethod<ScrollerTestTarget>("scrolled:", &ScrollerTestTarget::scrolled);
    return true;
}();

// Restores the system's arrow setting after each test.
class ScrollerArrowsScope {
public:
    explicit ScrollerArrowsScope(bool together) : m_before(Scroller::arrowsPlacedTogether()) { Scroller::setArrowsPlacedTogether(together); }
    ~ScrollerArrowsScope() { Scroller::setArrowsPlacedTogether(m_before); }

private:
    bool m_before;
};

// Records the drawing steps a scroller takes instead of drawing.
class ScrollerTestRecorder : public Scroller {
    TV_OBJECT(ScrollerTestRecorder)
public:
    using Scroller::Scroller;
    std::vector<std::string> steps;
    void drawKnobSlotInRect(const Rect& slot, bool highlight) override { steps.push_back("slot " + std::to_string(int(slot.height()))); }
    void drawArrowHighlightPart(ScrollerArrow arrow, int part) override
    {
        steps.push_back("arrow " + std::to_string(int(arrow)) + " part " + std::to_string(part));
    }
    void drawKnob() override { steps.push_back("knob " + std::to_string(int(rectForPart(ScrollerPart::Knob).minY()))); }

protected:
    ~ScrollerTestRecorder() override = default;
};
TV_DEFINE_CLASS(ScrollerTestRecorder, Scroller)

class ScrollerTest : public ControlTestWindowFixture {};

} // namespace

TEST(ScrollerGeometryTest, TheLongerSideDecidesTheDirection)
{
    EXPECT_TRUE(Scroller::create(Rect::makeXYWH(0, 0, 15, 200))->isVertical());
    EXPECT_FALSE(Scroller::create(Rect::makeXYWH(0, 0, 200, 15))->isVertical());
    EXPECT_FALSE(Scroller::create(Rect::makeXYWH(0, 0, 30, 30))->isVertical());
}

TEST(ScrollerGeometryTest, PartsFollowTheArrowSetting)
{
    Ref<Scroller> scroller = Scroller::create(Rect::makeXYWH(0, 0, 15, 200));
    scroller->setFloatValueKnobProportion(0, 0.5);
    {
        ScrollerArrowsScope together(true);
        EXPECT_EQ(scroller->rectForPart(ScrollerPart::DecrementLine), Rect::makeXYWH(0, 170, 15, 15));
        EXPECT_EQ(scroller->rectForPart(ScrollerPart::IncrementLine), Rect::makeXYWH(0, 185, 15, 15));
        EXPECT_EQ(scroller->rectForPart(ScrollerPart::KnobSlot), Rect::makeXYWH(0, 0, 15, 170));
        EXPECT_EQ(scroller->rectForPart(ScrollerPart::Knob), Rect::makeXYWH(0, 0, 15, 85));
        EXPECT_TRUE(scroller->rectForPart(ScrollerPart::DecrementPage).isEmpty());
        EXPECT_EQ(scroller->rectForPart(ScrollerPart::IncrementPage), Rect::makeXYWH(0, 85, 15, 85));
        scroller->setDoubleValue(1);
        EXPECT_EQ(scroller->rectForPart(ScrollerPart::Knob), Rect::makeXYWH(0, 85, 15, 85));
        EXPECT_EQ(scroller->testPart(Point::make(5, 10)), ScrollerPart::DecrementPage);
        EXPECT_EQ(scroller->testPart(Point::make(5, 100)), ScrollerPart::Knob);
        EXPECT_EQ(scroller->testPart(Point::make(5, 175)), ScrollerPart::DecrementLine);
        EXPECT_EQ(scroller->testPart(Point::make(5, 199)), ScrollerPart::IncrementLine);
        EXPECT_EQ(scroller->testPart(Point::make(20, 100)), ScrollerPart::NoPart);
    }
    {
        ScrollerArrowsScope apart(false);
        scroller->setDoubleValue(0);
        EXPECT_EQ(scroller->rectForPart(ScrollerPart::DecrementLine), Rect::makeXYWH(0, 0, 15, 15));
        EXPECT_EQ(scroller->rectForPart(ScrollerPart::IncrementLine), Rect::makeXYWH(0, 185, 15, 15));
        EXPECT_EQ(scroller->rectForPart(ScrollerPart::KnobSlot), Rect::makeXYWH(0, 15, 15, 170));
        EXPECT_EQ(scroller->rectForPart(ScrollerPart::Knob), Rect::makeXYWH(0, 15, 15, 85));
    }
    // A horizontal scroller runs the same way along x.
    ScrollerArrowsScope together(true);
    Ref<Scroller> horizontal = Scroller::create(Rect::makeXYWH(0, 0, 200, 15));
    horizontal->setFloatValueKnobProportion(0.5f, 0.25);
    EXPECT_EQ(horizontal->rectForPart(ScrollerPart::IncrementLine), Rect::makeXYWH(185, 0, 15, 15));
    EXPECT_EQ(horizontal->rectForPart(ScrollerPart::Knob), Rect::makeXYWH(63.75f, 0, 42.5f, 15));
}

TEST(ScrollerGeometryTest, ShortOrFullScrollersShowFewerParts)
{
    ScrollerArrowsScope together(true);
    const struct {
        float length;
        double proportion;
        UsableScrollerParts usable;
        bool knob;
    } rows[] = {
        {20, 0.5, UsableScrollerParts::NoParts, false},
        {40, 0.5, UsableScrollerParts::OnlyArrows, false},
        {200, 0.5, UsableScrollerParts::AllParts, true},
        {200, 1.0, UsableScrollerParts::AllParts, false},
        {200, 0.0, UsableScrollerParts::AllParts, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.length << " long, proportion " << row.proportion);
        Ref<Scroller> scroller = Scroller::create(Rect::makeXYWH(0, 0, 15, row.length));
        scroller->setKnobProportion(row.proportion);
        EXPECT_EQ(scroller->usableParts(), row.usable);
        EXPECT_EQ(!scroller->rectForPart(ScrollerPart::Knob).isEmpty(), row.knob);
        EXPECT_EQ(!scroller->rectForPart(ScrollerPart::IncrementLine).isEmpty(), row.usable != UsableScrollerParts::NoParts);
    }
    // A tiny proportion still gives a knob as long as the scroller is wide.
    Ref<Scroller> scroller = Scroller::create(Rect::makeXYWH(0, 0, 15, 200));
    scroller->setKnobProportion(0.01);
    EXPECT_EQ(scroller->rectForPart(ScrollerPart::Knob).height(), 15);
}

TEST_F(ScrollerTest, DraggingTheKnobAndHoldingAnArrowSendTheAction)
{
    ScrollerArrowsScope together(true);
    // The window's y runs up; the scroller stands at its left edge, 100 high.
    Ref<Scroller> scroller = Scroller::create(Rect::makeXYWH(0, 0, 15, 100));
    scroller->setFloatValueKnobProportion(0, 0.5);
    Ref<ScrollerTestTarget> target = makeRef<ScrollerTestTarget>();
    scroller->setTarget(target.get());
    scroller->setAction(Selector("scrolled:"));
    window->contentView()->addSubview(scroller.get());
    // Slot 70, knob 35: 35 of travel. The knob's top is at window y 100, taken 5 below it.
    controlTestTrack(window.get(), Point::make(7, 95),
                     {controlTestMouse(EventType::LeftMouseDragged, window.get(), Point::make(7, 88)),
                      controlTestMouse(EventType::LeftMouseDragged, window.get(), Point::make(7, -50)),
                      controlTestMouse(EventType::LeftMouseUp, window.get(), Point::make(7, -50))});
    ASSERT_EQ(target->seen.size(), 2u);
    EXPECT_EQ(target->seen[0].first, ScrollerPart::Knob);
    EXPECT_DOUBLE_EQ(target->seen[0].second, 0.2);
    EXPECT_DOUBLE_EQ(target->seen[1].second, 1);
    EXPECT_EQ(scroller->hitPart(), ScrollerPart::NoPart);

    // The increment arrow at the bottom (window y 0 … 15): at once, then on each periodic event.
    target->seen.clear();
    Application::shared()->startPeriodicEvents(1000, 1000);
    const auto periodic = [] { return Event::makeOtherEvent(EventType::Periodic, Point(), 0, Event::currentTimestamp(), 0, 0, 0, 0); };
    controlTestTrack(window.get(), Point::make(7, 7),
                     {periodic(), controlTestMouse(EventType::LeftMouseDragged, window.get(), Point::make(60, 7)), periodic(),
                      controlTestMouse(EventType::LeftMouseUp, window.get(), Point::make(60, 7))});
    Application::shared()->stopPeriodicEvents();
    ASSERT_EQ(target->seen.size(), 2u);
    EXPECT_EQ(target->seen[0].first, ScrollerPart::IncrementLine);
    EXPECT_EQ(target->seen[1].first, ScrollerPart::IncrementLine);
}

TEST(ScrollerDrawingTest, DrawingGoesThroughTheOverridableSteps)
{
    ScrollerArrowsScope together(true);
    Ref<ScrollerTestRecorder> scroller = makeRef<ScrollerTestRecorder>(Rect::makeXYWH(0, 0, 15, 200));
    scroller->setFloatValueKnobProportion(1, 0.5);
    QImage picture;
    scroller->cacheDisplayInRect(scroller->bounds(), picture);
    EXPECT_EQ(scroller->steps, (std::vector<std::string>{"slot 170", "arrow 0 part -1", "arrow 1 part -1", "knob 85"}));
    // The one-flag form presses the arrow itself.
    scroller->steps.clear();
    scroller->drawArrow(ScrollerArrow::DecrementArrow, true);
    scroller->drawArrow(ScrollerArrow::IncrementArrow, false);
    EXPECT_EQ(scroller->steps, (std::vector<std::string>{"arrow 1 part 1", "arrow 0 part -1"}));
}
