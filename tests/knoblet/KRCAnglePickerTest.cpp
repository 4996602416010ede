#include "KRC3DRotationWidget.h"
#include "KRC3DRotationWidgetCell.h"
#include "KRCAngleFunctions.h"
#include "KRCAnglePicker.h"

#include "Application.h"
#include "Dictionary.h"
#include "Event.h"
#include "Number.h"
#include "RunLoop.h"
#include "String.h"
#include "Timer.h"
#include "Window.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

class RotationListener : public Object, public KRC3DRotationWidgetDelegate {
    TV_OBJECT(RotationListener)
public:
    RotationListener()
    {
        static const bool added = [] {
            staticClass().addMethod(Selector("rotate:"), [](Object& self, const Arguments&) -> Ref<Object> {
                ++static_cast<RotationListener&>(self).actions;
                return nullptr;
            });
            return true;
        }();
        (void)added;
    }
    void controlIsSendingContinuousUpdates(KRC3DRotationWidget*, bool sending) override { told.push_back(sending); }
    int actions = 0;
    std::vector<bool> told;

protected:
    ~RotationListener() override = default;
};
TV_DEFINE_CLASS(RotationListener, Object)

std::uint32_t anglePickerBits(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

class AngleTrackingFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = Window::create(Rect::makeXYWH(0, 0, 300, 300), WindowStyle::Titled);
        window->orderFront();
    }
    void TearDown() override
    {
        window->orderOut();
        Application::shared()->discardEventsMatchingMask(EventMask::Any, nullptr);
    }
    Ref<Event> mouse(EventType type, View* view, Point local, unsigned modifiers = 0)
    {
        return Event::makeMouseEvent(type, view->convertPointToView(local, nullptr), modifiers, 0, window->windowNumber(), 0, 1);
    }
    // Feeds the script to a tracking loop that `start` begins.
    void feed(const std::vector<Ref<Event>>& script, const std::function<void()>& start)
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
        start();
        feeder->invalidate();
        EXPECT_EQ(next, script.size());
    }

    Ref<Window> window;
};

} // namespace

TEST(KRCAngleFunctionsTest, AnglesOfVectors)
{
    struct Case {
        float dx, dy;
        float expected;
    } cases[] = {
        {0, 5, 1.5707964f}, {0, -5, -1.5707963f}, {-3, 0, 3.1415927f}, {1, 1, float(M_PI / 4)},
        {1, -1, float(-M_PI / 4)}, {2, 0, 0}, {-1, -1, float(-3 * M_PI / 4)},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(KRCAngleFromDelta(c.dx, c.dy), c.expected) << c.dx << ", " << c.dy;
    EXPECT_EQ(anglePickerBits(KRCAngleFromDelta(0, 5)), 0x3FC90FDBu);
    EXPECT_EQ(anglePickerBits(KRCAngleFromDelta(0, -5)), 0xBFC90FDAu);
    float x = 0;
    float y = 0;
    KRCOriginRotate(10, &x, &y, float(M_PI / 2));
    EXPECT_NEAR(x, 0, 1e-5);
    EXPECT_FLOAT_EQ(y, 10);
}

TEST(KRCAngleFunctionsTest, RoundsToPrecisionWithTiesToEven)
{
    EXPECT_DOUBLE_EQ(KRCRoundToPrecision(7.5, 5), 10);
    EXPECT_DOUBLE_EQ(KRCRoundToPrecision(12.5, 5), 10);
    EXPECT_DOUBLE_EQ(KRCRoundToPrecision(3.3, 0), 3.3);
    EXPECT_NEAR(KRCRoundToPrecision(3.162, 0.1), 3.2, 1e-12);
}

TEST(KRCAnglePickerTest, ConvertsBetweenRadiansAndDegrees)
{
    Ref<KRCAnglePicker> picker = KRCAnglePicker::create(Rect::makeXYWH(0, 0, 34, 34));
    picker->setAngle(1);
    EXPECT_EQ(picker->intValue(), 57);
    EXPECT_EQ(picker->stringValue(), QStringLiteral("57"));
    picker->setIntValue(90);
    EXPECT_EQ(picker->angle(), float(90 * 0.017453292519943295));
    EXPECT_FLOAT_EQ(picker->angle(), float(M_PI / 2));
    picker->setFloatValue(180);
    EXPECT_FLOAT_EQ(picker->angle(), float(M_PI));
    EXPECT_EQ(picker->knobCenter(), (Point{16.5f, 17.5f}));
}

TEST(KRCAnglePickerTest, StepsForAssistiveSoftwareAndWrapsAtTheEnds)
{
    Ref<KRCAnglePicker> picker = KRCAnglePicker::create(Rect::makeXYWH(0, 0, 34, 34));
    struct Case {
        int degrees;
        const QString& action;
        double expected;
    } cases[] = {
        {359, AccessibilityAction::Increment, 0},  {1, AccessibilityAction::Decrement, 360},
        {90, AccessibilityAction::Increment, 92},  {90, AccessibilityAction::Decrement, 88},
    };
    for (const Case& c : cases) {
        picker->setIntValue(c.degrees);
        picker->accessibilityPerformAction(c.action);
        EXPECT_NEAR(picker->angleInDegrees(), c.expected, 1e-4) << c.degrees;
    }
    picker->setIntValue(45);
    EXPECT_EQ(picker->accessibilityAttributeValue(AccessibilityAttribute::ValueDescription)->description(), QStringLiteral("45 degrees"));
    EXPECT_EQ(objectCast<Number>(picker->accessibilityAttributeValue(AccessibilityAttribute::MaxValue))->intValue(), 360);
    picker->accessibilitySetValue(Number::fromDouble(30).get(), AccessibilityAttribute::Value);
    EXPECT_EQ(picker->intValue(), 30);
}

TEST(KRCAnglePickerTest, FollowsTheMixedStatusOfTheSelection)
{
    Ref<KRCAnglePicker> picker = KRCAnglePicker::create(Rect::makeXYWH(0, 0, 34, 34));
    picker->updateFromMixedStatus(
        Dictionary::make({{QStringLiteral("allAreLocked"), Number::fromBool(false)}, {QStringLiteral("canAnyMutateProperty"), Number::fromBool(true)}}).get(),
        33.9f);
    EXPECT_EQ(picker->intValue(), 33);
    EXPECT_TRUE(picker->isEnabled());
    picker->updateFromMixedStatus(Dictionary::make({{QStringLiteral("allAreLocked"), Number::fromBool(true)},
                                                    {QStringLiteral("canAnyMutateProperty"), Number::fromBool(true)}}).get(),
                                  10);
    EXPECT_FALSE(picker->isEnabled());
}

TEST_F(AngleTrackingFixture, APressPointsTheDialAndShiftSnaps)
{
    Ref<KRCAnglePicker> picker = KRCAnglePicker::create(Rect::makeXYWH(20, 20, 34, 34));
    window->contentView()->addSubview(picker.get());
    const Point c = picker->knobCenter();
    feed({mouse(EventType::LeftMouseUp, picker.get(), Point{c.x - 10, c.y})},
         [&] { picker->mouseDown(mouse(EventType::LeftMouseDown, picker.get(), Point{c.x - 10, c.y}).get()); });
    EXPECT_NEAR(picker->angleInDegrees(), 180, 1e-4);
    const Point at30{c.x + 10 * float(std::cos(M_PI / 6)), c.y + 10 * float(std::sin(M_PI / 6))};
    feed({mouse(EventType::LeftMouseUp, picker.get(), at30, ModifierFlag::Shift)},
         [&] { picker->mouseDown(mouse(EventType::LeftMouseDown, picker.get(), at30, ModifierFlag::Shift).get()); });
    EXPECT_NEAR(picker->angleInDegrees(), 45, 1e-4);
    EXPECT_FALSE(picker->isDragging());
}

TEST_F(AngleTrackingFixture, DraggingHalfATurnAddsPiAndStaysWithinATurn)
{
    Ref<KRCAnglePicker> picker = KRCAnglePicker::create(Rect::makeXYWH(20, 20, 34, 34));
    window->contentView()->addSubview(picker.get());
    const Point c = picker->knobCenter();
    const Point start{c.x + 5, c.y + 5};             // 45°
    const Point across{c.x - 5, c.y - 5};            // 225°
    const Point onward{c.x + 5, c.y - 5};            // 315°: 270° on from the press
    std::vector<float> seen;
    feed({mouse(EventType::LeftMouseDragged, picker.get(), across), mouse(EventType::LeftMouseDragged, picker.get(), onward),
          mouse(EventType::LeftMouseUp, picker.get(), onward)},
         [&] { picker->mouseDown(mouse(EventType::LeftMouseDown, picker.get(), start).get()); });
    EXPECT_NEAR(picker->angleInDegrees(), 315, 1e-3);
    EXPECT_EQ(picker->sequencePosition(), 2);
    // Half a turn from the press, by hand: the angle at the press plus π.
    picker->setAngle(float(M_PI / 4));
    feed({mouse(EventType::LeftMouseUp, picker.get(), start)},
         [&] { picker->mouseDown(mouse(EventType::LeftMouseDown, picker.get(), start).get()); });
    picker->incrementAngle(picker->computeAngle(start, across), false);
    EXPECT_NEAR(picker->angle(), 5 * M_PI / 4, 1e-5);
    picker->incrementAngle(float(2 * M_PI), false);
    EXPECT_GE(picker->angle(), 0);
    EXPECT_LT(picker->angle(), float(2 * M_PI) + 1e-5f);
}

TEST(KRC3DRotationWidgetTest, KeepsValuesWithinTheirLimits)
{
    Ref<KRC3DRotationWidget> widget = KRC3DRotationWidget::create(Rect::makeXYWH(0, 0, 64, 64));
    EXPECT_EQ(widget->rotationMode(), 0);
    EXPECT_DOUBLE_EQ(widget->minValueH(), -10);
    widget->setMinValueH(2);
    EXPECT_DOUBLE_EQ(widget->doubleValueH(), 2);
    widget->setDoubleValueV(40);
    EXPECT_DOUBLE_EQ(widget->doubleValueV(), 10);
    widget->setMaxValueV(5);
    EXPECT_DOUBLE_EQ(widget->doubleValueV(), 5);
    struct Case {
        Point position;
        int mode;
    } cases[] = {{{0.5f, 0.5f}, 1}, {{0.5f, 0.8f}, 3}, {{0.15f, 0.5f}, 2}, {{0.8f, 0.45f}, 2}, {{0.02f, 0.02f}, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(KRC3DRotationWidget::modeForPosition(c.position), c.mode) << c.position.x << ", " << c.position.y;
    EXPECT_EQ(widget->expandedRectForHitRegionRect(Rect::makeXYWH(0.5f, 0.25f, 0.25f, 0.5f)), Rect::makeXYWH(32, 16, 16, 32));
    EXPECT_EQ(widget->cell()->accessibilityAttributeValue(AccessibilityAttribute::Role)->description(), AccessibilityRole::Button);
}

TEST_F(AngleTrackingFixture, ARotationDragMovesTheAxesOfItsMode)
{
    Ref<KRC3DRotationWidget> widget = KRC3DRotationWidget::create(Rect::makeXYWH(10, 10, 100, 100));
    window->contentView()->addSubview(widget.get());
    Ref<RotationListener> listener = makeRef<RotationListener>();
    widget->cell()->setTarget(listener.get());
    widget->cell()->setAction(Selector("rotate:"));
    widget->setDelegate(listener.get());
    // A press on the left arrow: horizontal.
    widget->mouseDown(mouse(EventType::LeftMouseDown, widget.get(), Point{15, 50}).get());
    EXPECT_EQ(widget->rotationMode(), KRC3DRotationWidget::Horizontal);
    feed({mouse(EventType::LeftMouseUp, widget.get(), Point{25, 55})},
         [&] { widget->mouseDragged(mouse(EventType::LeftMouseDragged, widget.get(), Point{25, 55}).get()); });
    EXPECT_NEAR(widget->doubleValueH(), 2, 1e-5);
    EXPECT_DOUBLE_EQ(widget->doubleValueV(), 0);
    EXPECT_EQ(widget->rotationMode(), 0);
    EXPECT_EQ(listener->told, (std::vector<bool>{true, false}));
    EXPECT_EQ(listener->actions, 2); // the drag, then the release
}
