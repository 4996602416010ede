#include "HUDSlider.h"
#include "ImageSlider.h"
#include "ImageSliderValueIndicatorUIElement.h"
#include "SaturationSlider.h"

#include "Application.h"
#include "Array.h"
#include "Event.h"
#include "Image.h"
#include "Number.h"
#include "RunLoop.h"
#include "String.h"
#include "TextField.h"
#include "Timer.h"
#include "Window.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ImageSliderListener : public Object {
    TV_OBJECT(ImageSliderListener)
public:
    ImageSliderListener()
    {
        static const bool added = [] {
            for (const char* name : {"changed:", "down:", "up:"}) {
                const std::string key = name;
                staticClass().addMethod(Selector(name), [key](Object& self, const Arguments&) -> Ref<Object> {
                    static_cast<ImageSliderListener&>(self).heard.push_back(key);
                    return nullptr;
                });
            }
            return true;
        }();
        (void)added;
    }
    std::vector<std::string> heard;

protected:
    ~ImageSliderListener() override = default;
};
TV_DEFINE_CLASS(ImageSliderListener, Object)

} // namespace

TEST(HUDSliderTest, CentresItsTrackAndStartsAtZero)
{
    Ref<HUDSlider> slider = HUDSlider::create(Rect::makeXYWH(0, 0, 200, 20));
    ASSERT_TRUE(slider->background());
    ASSERT_FLOAT_EQ(slider->background()->size().width, 150);
    EXPECT_FLOAT_EQ(slider->trackRect().origin.x, 25);
    EXPECT_FLOAT_EQ(slider->trackRect().origin.x + slider->trackRect().size.width, 175);
    EXPECT_FLOAT_EQ(slider->floatValue(), 0);
    EXPECT_FLOAT_EQ(slider->minValue(), -1);
    EXPECT_FLOAT_EQ(slider->maxValue(), 1);
    EXPECT_FLOAT_EQ(slider->knobRect().origin.x + slider->knobRect().size.width / 2, 100);
    slider->setCurrentValue(1);
    EXPECT_FLOAT_EQ(slider->knobRect().origin.x + slider->knobRect().size.width / 2, 175);
    // The track picture is drawn from the track's x, not from the view's left edge.
    QImage drawn;
    slider->cacheDisplayInRect(slider->bounds(), drawn);
    const int trackRow = 3; // the picture's middle row: the control is flipped, its track at the top
    EXPECT_EQ(qAlpha(drawn.pixel(10, trackRow)), 0);
    EXPECT_GT(qAlpha(drawn.pixel(40, trackRow)), 0);
    EXPECT_EQ(qAlpha(drawn.pixel(190, trackRow)), 0);
    Image* knob = slider->knob();
    slider->setRounded(true);
    EXPECT_NE(slider->knob(), knob);
}

TEST(HUDSliderTest, ShowsItsValueThroughTheLabelsAndFormat)
{
    Ref<HUDSlider> slider = HUDSlider::create(Rect::makeXYWH(0, 0, 200, 20));
    Ref<TextField> field = TextField::create(Rect::makeXYWH(0, 0, 40, 16));
    slider->setTextField(field.get());
    slider->setMinLabel(-50, 100, QStringLiteral("%1.0f"));
    slider->setCurrentValue(0.0004f);
    EXPECT_FLOAT_EQ(slider->floatValue(), 0);
    EXPECT_EQ(field->stringValue(), QStringLiteral("0"));
    slider->setCurrentValue(0.5f);
    EXPECT_EQ(field->stringValue(), QStringLiteral("50"));
    slider->setCurrentValue(-0.5f);
    EXPECT_EQ(field->stringValue(), QStringLiteral("-25")); // -0.5 / -1 of the label -50
    // Without the snap to 0.
    slider->setSliderValue(0.0004f, false);
    EXPECT_FLOAT_EQ(slider->floatValue(), 0.0004f);
    slider->setCurrentValue(7);
    EXPECT_FLOAT_EQ(slider->floatValue(), 1);
    EXPECT_EQ(slider->accessibilityAttributeValue(AccessibilityAttribute::ValueDescription)->description(), QStringLiteral("1"));
    slider->resetValue();
    EXPECT_FLOAT_EQ(slider->floatValue(), 0);
}

TEST(HUDSliderTest, LoadsOnlyValuesAwayFromTheMiddleAndStepsByAHalfPercent)
{
    Ref<HUDSlider> slider = HUDSlider::create(Rect::makeXYWH(0, 0, 200, 20));
    Ref<ImageSliderListener> listener = makeRef<ImageSliderListener>();
    slider->setTarget(listener.get());
    slider->setAction(Selector("changed:"));
    slider->setMouseUpAction(Selector("up:"));
    slider->loadValue(1e-8f);
    EXPECT_TRUE(listener->heard.empty());
    slider->loadValue(0.25f);
    EXPECT_FLOAT_EQ(slider->floatValue(), 0.25f);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"changed:"}));
    slider->rightButtonClicked(nullptr);
    EXPECT_FLOAT_EQ(slider->floatValue(), 0.26f);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"changed:", "changed:", "up:"}));
}

TEST(SaturationSliderTest, ShowsZeroToAHundred)
{
    Ref<SaturationSlider> slider = SaturationSlider::create(Rect::makeXYWH(0, 0, 200, 20));
    Ref<TextField> field = TextField::create(Rect::makeXYWH(0, 0, 40, 16));
    slider->setTextField(field.get());
    slider->setMinLabel(0, 100, QStringLiteral("%d"));
    slider->setCurrentValue(0.5f);
    EXPECT_EQ(field->stringValue(), QStringLiteral("75"));
    slider->setCurrentValue(-1);
    EXPECT_EQ(field->stringValue(), QStringLiteral("0"));
}

TEST(ImageSliderTest, AnswersAsASliderWithAKnobElement)
{
    Ref<ImageSlider> slider = ImageSlider::create(Rect::makeXYWH(0, 0, 120, 20));
    slider->setTrackRect(Rect::makeXYWH(10, 0, 100, 10));
    slider->setCurrentValue(50);
    slider->accessibilityPerformAction(AccessibilityAction::Increment);
    EXPECT_FLOAT_EQ(slider->floatValue(), 55);
    slider->accessibilityPerformAction(AccessibilityAction::Decrement);
    slider->accessibilityPerformAction(AccessibilityAction::Decrement);
    EXPECT_FLOAT_EQ(slider->floatValue(), 45);
    Ref<Array> children = objectCast<Array>(slider->accessibilityAttributeValue(AccessibilityAttribute::Children));
    ASSERT_EQ(children->count(), 1u);
    auto element = objectCast<ImageSliderValueIndicatorUIElement>(children->objectAtIndex(0));
    ASSERT_TRUE(element);
    EXPECT_TRUE(element->isEqual(ImageSliderValueIndicatorUIElement::elementWithParent(slider.get()).get()));
    element->accessibilitySetValue(Number::fromFloat(20).get(), AccessibilityAttribute::Value);
    EXPECT_FLOAT_EQ(slider->floatValue(), 20);
    EXPECT_FALSE(slider->accessibilityIsAttributeSettable(AccessibilityAttribute::Value));
    EXPECT_EQ(slider->accessibilityAttributeValue(AccessibilityAttribute::Orientation)->description(),
              AccessibilityOrientationValue::Horizontal);
    slider->setWholeNumbersOnly(true);
    EXPECT_FLOAT_EQ(slider->valueForTrackPoint(10 + 33.6f), 34);
}

class ImageSliderTrackingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = Window::create(Rect::makeXYWH(0, 0, 300, 300), WindowStyle::Titled);
        window->orderFront();
        slider = HUDSlider::create(Rect::makeXYWH(0, 100, 200, 20));
        window->contentView()->addSubview(slider.get());
        slider->setTarget(listener.get());
        slider->setAction(Selector("changed:"));
        slider->setMouseDownAction(Selector("down:"));
        slider->setMouseUpAction(Selector("up:"));
    }
    void TearDown() override
    {
        window->orderOut();
        Application::shared()->discardEventsMatchingMask(EventMask::Any, nullptr);
    }
    Point inWindow(float x, float y) { return slider->convertPointToView(Point{x, y}, nullptr); }
    Ref<Event> mouse(EventType type, Point at) { return Event::makeMouseEvent(type, at, 0, 0, window->windowNumber(), 0, 1); }
    void track(Point down, const std::vector<Ref<Event>>& script)
    {
        std::size_t next = 0;
        Ref<Timer> feeder = Timer::create(0, true, [&](Timer& timer) {
            if (next >= script.size()) {
                timer.invalidate();
                return;
            }
            Application::shared()->postEvent(script[next++].get(), false);
        });
        RunLoop::current().addTimer(feeder, RunLoopMode::EventTracking);
        slider->mouseDown(mouse(EventType::LeftMouseDown, down).get());
        feeder->invalidate();
        EXPECT_EQ(next, script.size());
        EXPECT_FALSE(slider->isChanging());
    }

    Ref<Window> window;
    Ref<HUDSlider> slider;
    Ref<ImageSliderListener> listener = makeRef<ImageSliderListener>();
};

TEST_F(ImageSliderTrackingTest, AClickOnTheKnobKeepsTheValueAndOneElsewhereJumps)
{
    const float y = slider->knobRect().origin.y + 2;
    track(inWindow(103, y), {mouse(EventType::LeftMouseUp, inWindow(103, y))});
    EXPECT_FLOAT_EQ(slider->floatValue(), 0);
    track(inWindow(137.5f, y), {mouse(EventType::LeftMouseUp, inWindow(137.5f, y))});
    EXPECT_FLOAT_EQ(slider->floatValue(), 0.5f);
}

TEST_F(ImageSliderTrackingTest, DraggingFarBelowRestoresTheValueAtThePress)
{
    slider->setCurrentValue(0.2f);
    const float y = slider->knobRect().origin.y + 2;
    const float knobCentre = slider->knobRect().origin.x + slider->knobRect().size.width / 2;
    track(inWindow(knobCentre, y), {mouse(EventType::LeftMouseDragged, inWindow(knobCentre + 30, y)),
                                    mouse(EventType::LeftMouseDragged, inWindow(knobCentre + 30, y + 150)),
                                    mouse(EventType::LeftMouseUp, inWindow(knobCentre + 30, y + 150))});
    EXPECT_FLOAT_EQ(slider->floatValue(), 0.2f);
    EXPECT_EQ(listener->heard.front(), "down:");
    EXPECT_EQ(listener->heard.back(), "up:");
}

TEST_F(ImageSliderTrackingTest, ANonContinuousSliderSendsOnceAfterTheRelease)
{
    slider->setIsContinuous(false);
    const float y = slider->knobRect().origin.y + 2;
    track(inWindow(60, y), {mouse(EventType::LeftMouseDragged, inWindow(70, y)), mouse(EventType::LeftMouseDragged, inWindow(80, y)),
                            mouse(EventType::LeftMouseUp, inWindow(80, y))});
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"changed:", "up:"}));
}
