#include "HUDDoubleSlider.h"
#include "SliderValueIndicatorUIElement.h"

#include "Application.h"
#include "Array.h"
#include "Event.h"
#include "Number.h"
#include "RunLoop.h"
#include "String.h"
#include "Timer.h"
#include "Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class DoubleSliderCounter : public Object {
    TV_OBJECT(DoubleSliderCounter)
public:
    DoubleSliderCounter()
    {
        static const bool added = [] {
            for (const char* name : {"moved:", "down:", "up:"}) {
                const std::string key = name;
                staticClass().addMethod(Selector(name), [key](Object& self, const Arguments&) -> Ref<Object> {
                    static_cast<DoubleSliderCounter&>(self).heard.push_back(key);
                    return nullptr;
                });
            }
            return true;
        }();
        (void)added;
    }
    std::vector<std::string> heard;

protected:
    ~DoubleSliderCounter() override = default;
};
TV_DEFINE_CLASS(DoubleSliderCounter, Object)

Ref<SliderValueIndicatorUIElement> doubleSliderThumb(HUDDoubleSlider& slider, int index)
{
    Ref<Array> children = objectCast<Array>(slider.accessibilityAttributeValue(AccessibilityAttribute::Children));
    return objectCast<SliderValueIndicatorUIElement>(children->objectAtIndex(std::size_t(index)));
}

} // namespace

TEST(HUDDoubleSliderTest, StartsAsTypeZeroOverMinusOneToOne)
{
    Ref<HUDDoubleSlider> slider = HUDDoubleSlider::create(Rect::makeXYWH(0, 0, 200, 20));
    EXPECT_EQ(slider->type(), 0);
    EXPECT_FLOAT_EQ(slider->minValue(), -1);
    EXPECT_FLOAT_EQ(slider->maxValue(), 1);
    EXPECT_FLOAT_EQ(slider->leftFloatValue(), 0);
    EXPECT_FLOAT_EQ(slider->rightFloatValue(), 1);
    EXPECT_FLOAT_EQ(slider->floatValue(), 1);
    // The 150-wide dashed track is centred, its origin fractional; thumbs land on whole points.
    EXPECT_EQ(slider->trackRect(), Rect::makeXYWH(25, 5.5f, 150, 8));
    EXPECT_FLOAT_EQ(slider->leftKnobRect().origin.x, std::floor(75 - 5.5f + 25));
    EXPECT_FLOAT_EQ(slider->rightKnobRect().origin.x, std::floor(150 - 5.5f + 25));
    EXPECT_FLOAT_EQ(slider->leftKnobRect().origin.y, std::floor(5.5f + 4 - 6.5f));
}

TEST(HUDDoubleSliderTest, TypeOneSitsOnWholePointsOutsideItsValues)
{
    Ref<HUDDoubleSlider> slider = HUDDoubleSlider::create(Rect::makeXYWH(0, 0, 201, 21));
    slider->setType(1);
    const Rect track = slider->trackRect();
    EXPECT_EQ(track.origin.x, std::floor(track.origin.x));
    EXPECT_EQ(track.origin.y, std::floor(track.origin.y));
    EXPECT_FLOAT_EQ(slider->leftValueOffset(), slider->leftKnobRect().size.width);
    EXPECT_FLOAT_EQ(slider->rightValueOffset(), 0);
    EXPECT_FLOAT_EQ(slider->knobYOffset(), -3);
    slider->setMinValue(0);
    slider->resetValues();
    // The start thumb's right edge and the end thumb's left edge mark the ends of the track.
    EXPECT_FLOAT_EQ(slider->leftKnobRect().origin.x + slider->leftKnobRect().size.width, track.origin.x);
    EXPECT_FLOAT_EQ(slider->rightKnobRect().origin.x, track.origin.x + track.size.width);
}

TEST(HUDDoubleSliderTest, ClampsValuesToTheRange)
{
    Ref<HUDDoubleSlider> slider = HUDDoubleSlider::create(Rect::makeXYWH(0, 0, 200, 20));
    slider->setMinValue(0);
    slider->setMaxValue(1);
    slider->setCurrentLeftValue(5);
    EXPECT_FLOAT_EQ(slider->leftFloatValue(), 1);
    slider->setCurrentLeftValue(-3);
    EXPECT_FLOAT_EQ(slider->leftFloatValue(), 0);
    // Changing the range does not re-clamp.
    slider->setCurrentRightValue(0.5f);
    slider->setMaxValue(0.25f);
    EXPECT_FLOAT_EQ(slider->rightFloatValue(), 0.5f);
}

TEST(HUDDoubleSliderTest, AnEmptyRangeKeepsBothThumbsAtTheTrackStart)
{
    Ref<HUDDoubleSlider> slider = HUDDoubleSlider::create(Rect::makeXYWH(0, 0, 200, 20));
    slider->setMinValue(2);
    slider->setMaxValue(2);
    slider->setCurrentLeftValue(2);
    slider->setCurrentRightValue(2);
    const float start = slider->trackRect().origin.x;
    EXPECT_FLOAT_EQ(slider->leftKnobRect().origin.x, std::floor(start - slider->leftValueOffset()));
    EXPECT_FLOAT_EQ(slider->rightKnobRect().origin.x, std::floor(start - slider->rightValueOffset()));
    EXPECT_TRUE(std::isfinite(slider->valueForTrackPoint(100)));
    EXPECT_FLOAT_EQ(slider->valueForTrackPoint(100), 2);
    EXPECT_TRUE(std::isfinite(slider->trackPointForValue(2)));
}

TEST(HUDDoubleSliderTest, APressTakesTheNearerThumb)
{
    Ref<HUDDoubleSlider> slider = HUDDoubleSlider::create(Rect::makeXYWH(0, 0, 200, 20));
    slider->setCurrentLeftValue(-0.5f);
    slider->setCurrentRightValue(0.5f);
    const Rect left = slider->leftKnobRect();
    const Rect right = slider->rightKnobRect();
    const float leftEdge = left.origin.x + left.size.width;
    const float midway = (leftEdge + right.origin.x) / 2;
    EXPECT_FALSE(slider->pressChoosesLeftThumb(Point{midway, 30})); // a tie: the right thumb
    EXPECT_TRUE(slider->pressChoosesLeftThumb(Point{leftEdge + 2, 30}));
    EXPECT_TRUE(slider->pressChoosesLeftThumb(Point{left.origin.x + 1, left.origin.y + 1}));
    EXPECT_FALSE(slider->pressChoosesLeftThumb(Point{right.origin.x + 1, right.origin.y + 1}));
}

class HUDDoubleSliderTrackingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = Window::create(Rect::makeXYWH(0, 0, 300, 300), WindowStyle::Titled);
        window->orderFront();
        slider = HUDDoubleSlider::create(Rect::makeXYWH(0, 100, 200, 20));
        window->contentView()->addSubview(slider.get());
        slider->setMinValue(0);
        slider->setMaxValue(1);
        slider->setCurrentLeftValue(0.2f);
        slider->setCurrentRightValue(0.6f);
        slider->setTarget(counter.get());
        slider->setAction(Selector("moved:"));
        slider->setMouseDownAction(Selector("down:"));
        slider->setMouseUpAction(Selector("up:"));
    }
    void TearDown() override
    {
        window->orderOut();
        Application::shared()->discardEventsMatchingMask(EventMask::Any, nullptr);
    }

    // The window point over the slider's point (the slider is flipped within the content view).
    Point inWindow(float x, float y) { return slider->convertPointToView(Point{x, y}, nullptr); }

    void track(Point down, const std::vector<Ref<Event>>& script)
    {
        Application* application = Application::shared();
        std::size_t next = 0;
        Ref<Timer> feeder = Timer::create(0, true, [&](Timer& timer) {
            if (next >= script.size()) {
                timer.invalidate();
                return;
            }
            EXPECT_TRUE(slider->isChanging());
            application->postEvent(script[next++].get(), false);
        });
        RunLoop::current().addTimer(feeder, RunLoopMode::EventTracking);
        slider->mouseDown(mouse(EventType::LeftMouseDown, down).get());
        feeder->invalidate();
        EXPECT_EQ(next, script.size());
        EXPECT_FALSE(slider->isChanging());
    }
    Ref<Event> mouse(EventType type, Point at) { return Event::makeMouseEvent(type, at, 0, 0, window->windowNumber(), 0, 1); }

    Ref<Window> window;
    Ref<HUDDoubleSlider> slider;
    Ref<DoubleSliderCounter> counter = makeRef<DoubleSliderCounter>();
};

TEST_F(HUDDoubleSliderTrackingTest, ALeftThumbStopsAtTheRightThumbsValue)
{
    const Rect left = slider->leftKnobRect();
    const float y = left.origin.y + 2;
    const Point grab = inWindow(left.origin.x + slider->leftValueOffset(), y);
    track(grab, {mouse(EventType::LeftMouseDragged, inWindow(190, y)), mouse(EventType::LeftMouseUp, inWindow(190, y))});
    EXPECT_TRUE(slider->isChangingLeft());
    EXPECT_NEAR(slider->leftFloatValue(), slider->valueForTrackPoint(slider->rightKnobRect().origin.x + slider->rightValueOffset()), 1e-6);
    ASSERT_GE(counter->heard.size(), 3u);
    EXPECT_EQ(counter->heard.front(), "down:");
    EXPECT_EQ(counter->heard.back(), "up:");
}

TEST_F(HUDDoubleSliderTrackingTest, DraggingFarFromTheTrackRestoresTheValue)
{
    const Rect right = slider->rightKnobRect();
    const float y = right.origin.y + 2;
    track(inWindow(right.origin.x + slider->rightValueOffset(), y),
          {mouse(EventType::LeftMouseDragged, inWindow(150, y)),
           mouse(EventType::LeftMouseDragged, inWindow(150, y + 140)), // more than 100 points off
           mouse(EventType::LeftMouseUp, inWindow(150, y + 140))});
    EXPECT_FALSE(slider->isChangingLeft());
    EXPECT_FLOAT_EQ(slider->rightFloatValue(), 0.6f);
    // down, the first move at the press, the drag, the restore (twice: drag and up), then up.
    EXPECT_EQ(counter->heard, (std::vector<std::string>{"down:", "moved:", "moved:", "moved:", "moved:", "up:"}));
}

TEST(HUDDoubleSliderTest, ThumbsAreElementsThatStepWithinTheirLimits)
{
    Ref<HUDDoubleSlider> slider = HUDDoubleSlider::create(Rect::makeXYWH(0, 0, 200, 20));
    slider->setMinValue(0);
    slider->setMaxValue(1);
    slider->setCurrentLeftValue(0.1f);
    slider->setCurrentRightValue(0.98f);
    Ref<SliderValueIndicatorUIElement> start = doubleSliderThumb(*slider, 0);
    Ref<SliderValueIndicatorUIElement> end = doubleSliderThumb(*slider, 1);
    EXPECT_TRUE(start->isLeftThumb());
    EXPECT_FALSE(end->isLeftThumb());
    EXPECT_TRUE(start->isEqual(doubleSliderThumb(*slider, 0).get()));
    EXPECT_EQ(start->hash(), doubleSliderThumb(*slider, 0)->hash());
    EXPECT_FALSE(start->isEqual(end.get()));
    end->accessibilityPerformAction(AccessibilityAction::Increment);
    EXPECT_FLOAT_EQ(slider->rightFloatValue(), 1);

    slider->setMinValue(-1);
    slider->setCurrentLeftValue(0.02f);
    start->accessibilityPerformAction(AccessibilityAction::Decrement);
    EXPECT_NEAR(slider->leftFloatValue(), -0.08f, 1e-6);
    // The left thumb steps up no further than the right one's value.
    slider->setCurrentLeftValue(0.95f);
    start->accessibilityPerformAction(AccessibilityAction::Increment);
    EXPECT_FLOAT_EQ(slider->leftFloatValue(), 1);

    EXPECT_TRUE(end->accessibilityIsAttributeSettable(AccessibilityAttribute::Value));
    EXPECT_FALSE(slider->accessibilityIsAttributeSettable(AccessibilityAttribute::Value));
    end->accessibilitySetValue(Number::fromFloat(-0.5f).get(), AccessibilityAttribute::Value);
    EXPECT_FLOAT_EQ(slider->rightFloatValue(), -0.5f);
    EXPECT_EQ(end->accessibilityAttributeValue(AccessibilityAttribute::Role)->description(), AccessibilityRole::ValueIndicator);
    EXPECT_EQ(slider->accessibilityAttributeValue(AccessibilityAttribute::Role)->description(), AccessibilityRole::Slider);
    EXPECT_EQ(objectCast<Number>(slider->accessibilityAttributeValue(AccessibilityAttribute::Value))->floatValue(), 1);
}
