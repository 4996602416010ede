#include "KRCCenteredSlider.h"
#include "KRCDashSpacingStepper.h"
#include "KRCLogSlider.h"
#include "KRCStepper.h"
#include "KRCStrokeWidthStepper.h"

#include "Array.h"
#include "Exception.h"
#include "Number.h"
#include "String.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Ref<Array> stepperNumbers(std::initializer_list<double> values)
{
    std::vector<Ref<Object>> numbers;
    for (double v : values)
        numbers.push_back(Number::fromDouble(v));
    return Array::make(numbers);
}

// One click of the toolkit's own stepping (by its increment of 1), then the ratchet.
double stepperClick(KRCStepper& stepper, double value, bool up)
{
    stepper.setDoubleValue(value);
    stepper.updateIncrementsForCurrentState();
    stepper.setDoubleValue(up ? value + 1 : value - 1);
    return stepper.ratchetedValue();
}

} // namespace

TEST(KRCLogSliderTest, HoldsTheLogarithmAsItsPosition)
{
    Ref<KRCLogSlider> slider = KRCLogSlider::create(Rect::makeXYWH(0, 0, 200, 20));
    slider->setMinValue(0.1);
    slider->setMaxValue(1000);
    EXPECT_NEAR(slider->Slider::minValue(), -1, 1e-12);
    EXPECT_NEAR(slider->Slider::maxValue(), 3, 1e-12);
    slider->setDoubleValue(10);
    EXPECT_NEAR(slider->Slider::doubleValue(), 1, 1e-12);
    EXPECT_NEAR(slider->doubleValue(), 10, 1e-9);
    EXPECT_EQ(slider->intValue(), 10);
    EXPECT_NEAR(slider->minValue(), 0.1, 1e-12);
    slider->setStringValue(QStringLiteral("100"));
    EXPECT_NEAR(slider->Slider::doubleValue(), 2, 1e-12);
}

TEST(KRCLogSliderTest, AValueAtOrBelowZeroGoesToTheMinimum)
{
    Ref<KRCLogSlider> slider = KRCLogSlider::create(Rect::makeXYWH(0, 0, 200, 20));
    slider->setMinValue(0.1);
    slider->setMaxValue(1000);
    for (double value : {0.0, -5.0}) {
        slider->setDoubleValue(100);
        slider->setDoubleValue(value);
        EXPECT_TRUE(std::isfinite(slider->Slider::doubleValue())) << value;
        EXPECT_NEAR(slider->Slider::doubleValue(), -1, 1e-12) << value;
        EXPECT_NEAR(slider->doubleValue(), 0.1, 1e-12) << value;
    }
}

TEST(KRCCenteredSliderTest, MapsEachHalfLinearlyOrLogarithmically)
{
    Ref<KRCCenteredSlider> linear = KRCCenteredSlider::create(Rect::makeXYWH(0, 0, 200, 20));
    linear->Slider::setMinValue(-1);
    linear->Slider::setMaxValue(1);
    linear->setMinValue(-250);
    linear->setCenterValue(0);
    linear->setMaxValue(250);
    EXPECT_EQ(linear->precision(), -INFINITY);
    struct Case {
        double position;
        double value;
    } linearCases[] = {{-0.5, -125}, {0.25, 62.5}, {0, 0}, {1, 250}};
    for (const Case& c : linearCases) {
        linear->Slider::setDoubleValue(c.position);
        EXPECT_NEAR(linear->doubleValue(), c.value, 1e-9) << c.position;
    }
    linear->setDoubleValue(1000);
    EXPECT_NEAR(linear->Slider::doubleValue(), 1, 1e-12);
    linear->setDoubleValue(-1000);
    EXPECT_NEAR(linear->Slider::doubleValue(), -1, 1e-12);

    Ref<KRCCenteredSlider> log = KRCCenteredSlider::create(Rect::makeXYWH(0, 0, 200, 20));
    log->Slider::setMinValue(-1);
    log->Slider::setMaxValue(1);
    log->setMinValue(0.01);
    log->setCenterValue(1);
    log->setMaxValue(10);
    log->setPrecision(0.1);
    log->setLogarithmic(true);
    Case logCases[] = {{1, 10}, {0, 1}, {0.5, 3.2}};
    for (const Case& c : logCases) {
        log->Slider::setDoubleValue(c.position);
        EXPECT_NEAR(log->doubleValue(), c.value, 1e-9) << c.position;
    }
    log->setDoubleValue(10);
    EXPECT_NEAR(log->Slider::doubleValue(), 1, 1e-12);
    log->setPrecision(0);
    log->setDoubleValue(0.505);
    EXPECT_NEAR(log->Slider::doubleValue(), -std::log10((0.505 - 1) / (0.01 - 1) * 9 + 1), 1e-9);
}

TEST(KRCStepperTest, RatchetsAlongTheStrokeWidthGrid)
{
    Ref<KRCStrokeWidthStepper> stepper = KRCStrokeWidthStepper::create(Rect::makeXYWH(0, 0, 15, 22));
    stepper->setMinValue(0.25);
    stepper->setMaxValue(100);
    struct Case {
        double value;
        double up;
        double down;
    } cases[] = {{0.6, 0.75, 0.5}, {1.0, 2.0, 0.75}, {2.5, 3.0, 2.0}, {0.25, 0.5, 0.25}, {3, 4, 2}};
    for (const Case& c : cases) {
        EXPECT_NEAR(stepperClick(*stepper, c.value, true), c.up, 1e-9) << c.value;
        EXPECT_NEAR(stepperClick(*stepper, c.value, false), c.down, 1e-9) << c.value;
    }
    // A click the toolkit could not apply answers the previous value.
    stepper->setDoubleValue(100);
    stepper->updateIncrementsForCurrentState();
    EXPECT_DOUBLE_EQ(stepper->ratchetedValue(), 100);
    Ref<KRCDashSpacingStepper> dashes = KRCDashSpacingStepper::create(Rect::makeXYWH(0, 0, 15, 22));
    dashes->setMaxValue(100);
    EXPECT_NEAR(stepperClick(*dashes, 0.6, true), 0.75, 1e-9);
}

TEST(KRCStepperTest, RefusesGridsThatDoNotFit)
{
    Ref<KRCStepper> stepper = KRCStepper::create(Rect::makeXYWH(0, 0, 15, 22));
    EXPECT_EQ(stepper->vertices()->count(), 0u);
    EXPECT_EQ(stepper->increments()->count(), 1u);
    EXPECT_FALSE(stepper->setVertices(stepperNumbers({1, 2}).get(), stepperNumbers({0.5, 1}).get()));
    EXPECT_FALSE(stepper->setVertices(stepperNumbers({1}).get(), stepperNumbers({0, 1}).get()));
    EXPECT_FALSE(stepper->setVertices(Array::make({String::make(QStringLiteral("1"))}).get(), stepperNumbers({1, 1}).get()));
    EXPECT_EQ(stepper->vertices()->count(), 0u);
    EXPECT_TRUE(stepper->setVertices(stepperNumbers({1, 10}).get(), stepperNumbers({0.1, 1, 5}).get()));
    stepper->setMaxValue(100);
    EXPECT_NEAR(stepperClick(*stepper, 12, true), 15, 1e-9);
    EXPECT_NEAR(stepperClick(*stepper, 12, false), 10, 1e-9);
    // The plain stepper steps by whole numbers from 0.
    Ref<KRCStepper> plain = KRCStepper::create(Rect::makeXYWH(0, 0, 15, 22));
    plain->setMaxValue(100);
    EXPECT_NEAR(stepperClick(*plain, 2.5, true), 3, 1e-9);
    EXPECT_TRUE(plain->description().startsWith(QStringLiteral("\n<KRCStepper 0x")));
    EXPECT_TRUE(plain->description().contains(QStringLiteral("decreasingIncrement=0.500000")));
}
