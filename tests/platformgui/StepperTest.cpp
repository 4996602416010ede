#include "Stepper.h"

#include "ControlTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class StepperTestTarget : public Responder {
    TV_OBJECT(StepperTestTarget)
public:
    std::vector<double> values;
    void stepped(Object* sender) { values.push_back(objectCast<Stepper>(sender)->doubleValue()); }

protected:
    ~StepperTestTarget() override = default;
};
TV_DEFINE_CLASS(StepperTestTarget, Responder)

[[maybe_unused]] const bool stepperTestActions = [] {
    Responder::addActionMethod<StepperTestTarget>("stepped:", &StepperTestTarget::stepped);
    return true;
}();

Ref<Event> stepperTestPeriodic()
{
    return Event::makeOtherEvent(EventType::Periodic, Point(), 0, Event::currentTimestamp(), 0, 0, 0, 0);
}

class StepperTest : public ControlTestWindowFixture {};

} // namespace

TEST(StepperCellTest, StepsWrapOrStopAtTheEnds)
{
    struct Row {
        double value;
        bool up;
        bool wraps;
        double next;
    };
    const Row rows[] = {
        {5, true, true, 5.5},  {10, true, true, 0},   {10, true, false, 10},
        {0, false, true, 10},  {0, false, false, 0},  {9.8, true, false, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.value << (row.up ? " up" : " down") << (row.wraps ? " wrapping" : ""));
        Ref<StepperCell> cell = StepperCell::create();
        cell->setMaxValue(10);
        cell->setIncrement(0.5);
        cell->setValueWraps(row.wraps);
        cell->setDoubleValue(row.value);
        cell->stepValue(row.up);
        EXPECT_DOUBLE_EQ(cell->doubleValue(), row.next);
    }
    Ref<StepperCell> defaults = StepperCell::create();
    EXPECT_EQ(defaults->maxValue(), 59);
    EXPECT_TRUE(defaults->valueWraps());
    EXPECT_TRUE(defaults->autorepeat());
}

TEST_F(StepperTest, APressStepsByTheHalfItLandsOnAndRepeatsWhileHeld)
{
    Ref<Stepper> stepper = Stepper::create(Rect::makeXYWH(0, 0, 19, 28));
    Ref<StepperTestTarget> target = makeRef<StepperTestTarget>();
    stepper->setTarget(target.get());
    stepper->setAction(Selector("stepped:"));
    stepper->setDoubleValue(3);
    window->contentView()->addSubview(stepper.get());
    // The tracking takes the periodic events already running, which are too slow to come during
    // the test, so only the script's own periodic events repeat.
    Application::shared()->startPeriodicEvents(1000, 1000);
    // The window's coordinates run up: y 20 is the stepper's upper half.
    controlTestTrack(window.get(), Point::make(9, 20),
                     {stepperTestPeriodic(), stepperTestPeriodic(),
                      controlTestMouse(EventType::LeftMouseUp, window.get(), Point::make(9, 20))});
    EXPECT_EQ(target->values, (std::vector<double>{4, 5, 6}));
    // Nor does the tracking stop what it did not start.
    EXPECT_TRUE(Application::shared()->periodicEventsRunning());

    // Held on the lower half, then moved off it: the repeats stop.
    target->values.clear();
    controlTestTrack(window.get(), Point::make(9, 5),
                     {stepperTestPeriodic(), controlTestMouse(EventType::LeftMouseDragged, window.get(), Point::make(9, 20)),
                      stepperTestPeriodic(), controlTestMouse(EventType::LeftMouseUp, window.get(), Point::make(9, 20))});
    EXPECT_EQ(target->values, (std::vector<double>{5, 4}));
    Application::shared()->stopPeriodicEvents();

    // Without repeating, one step a press.
    target->values.clear();
    stepper->setAutorepeat(false);
    controlTestTrack(window.get(), Point::make(9, 20),
                     {controlTestMouse(EventType::LeftMouseUp, window.get(), Point::make(9, 20))});
    EXPECT_EQ(target->values, (std::vector<double>{5}));
}
