#include "Slider.h"

#include "ControlTestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

namespace {

class SliderTestTarget : public Responder {
    TV_OBJECT(SliderTestTarget)
public:
    std::vector<double> values;
    void moved(Object* sender) { values.push_back(objectCast<Slider>(sender)->doubleValue()); }

protected:
    ~SliderTestTarget() override = default;
};
TV_DEFINE_CLASS(SliderTestTarget, Responder)

[[maybe_unused]] const bool sliderTestActions = [] {
    Responder::addActionMethod<SliderTestTarget>("moved:", &SliderTestTarget::moved);
    return true;
}();

// Records the bar and knob rectangles it is asked to draw.
class SliderTestPictureCell : public SliderCell {
    TV_OBJECT(SliderTestPictureCell)
public:
    std::vector<Rect> bars;
    std::vector<Rect> knobs;
    void drawBarInside(const Rect& rect, bool flipped) override { bars.push_back(rect); }
    void drawKnob(const Rect& knobRect) override { knobs.push_back(knobRect); }

protected:
    ~SliderTestPictureCell() override = default;
};
TV_DEFINE_CLASS(SliderTestPictureCell, SliderCell)

} // namespace

TEST(SliderCellTest, ASubclassDrawsBarAndKnobItself)
{
    Ref<SliderTestPictureCell> cell = makeRef<SliderTestPictureCell>();
    Ref<Slider> slider = Slider::create(Rect::makeXYWH(0, 0, 121, 21));
    slider->setCell(cell.get());
    slider->setDoubleValue(0.5);
    QImage picture;
    slider->cacheDisplayInRect(slider->bounds(), picture);
    EXPECT_EQ(cell->bars, (std::vector<Rect>{Rect::makeXYWH(2, 8.5f, 117, 4)}));
    EXPECT_EQ(cell->knobs, (std::vector<Rect>{Rect::makeXYWH(50, 0, 21, 21)}));
}

TEST(SliderCellTest, TheValueStaysInTheRange)
{
    Ref<SliderCell> cell = SliderCell::create();
    cell->setMinValue(-1);
    cell->setMaxValue(3);
    const struct {
        double set;
        double stored;
    } rows[] = {{0.5, 0.5}, {7, 3}, {-4, -1}, {std::nan(""), -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.set);
        cell->setDoubleValue(row.set);
        EXPECT_DOUBLE_EQ(cell->doubleValue(), row.stored);
    }
    cell->setStringValue(QStringLiteral("2.5"));
    EXPECT_DOUBLE_EQ(cell->doubleValue(), 2.5);
    EXPECT_EQ(cell->intValue(), 2);
    EXPECT_TRUE(cell->isContinuous());
}

TEST(SliderCellTest, TheKnobStandsAtTheValuesFractionOfTheTrack)
{
    Ref<Slider> slider = Slider::create(Rect::makeXYWH(0, 0, 121, 21));
    SliderCell* cell = slider->sliderCell();
    ASSERT_TRUE(cell);
    QImage picture;
    slider->setDoubleValue(0.5);
    slider->cacheDisplayInRect(slider->bounds(), picture); // the drawing sets the track
    EXPECT_EQ(cell->trackRect(), slider->bounds());
    EXPECT_FALSE(cell->isVertical());
    EXPECT_EQ(cell->knobRectFlipped(true), Rect::makeXYWH(50, 0, 21, 21));
    EXPECT_DOUBLE_EQ(cell->valueForPoint(Point::make(60.5f, 10), true), 0.5);
    slider->setDoubleValue(1);
    EXPECT_EQ(cell->knobRectFlipped(true).minX(), 100);

    // A vertical slider has its minimum at the bottom, flipped or not.
    Ref<Slider> vertical = Slider::create(Rect::makeXYWH(0, 0, 21, 121));
    vertical->cacheDisplayInRect(vertical->bounds(), picture);
    SliderCell* upright = vertical->sliderCell();
    ASSERT_TRUE(upright->isVertical());
    EXPECT_EQ(upright->knobRectFlipped(true).maxY(), 121);
    EXPECT_EQ(upright->knobRectFlipped(false).minY(), 0);
    vertical->setDoubleValue(1);
    EXPECT_EQ(upright->knobRectFlipped(true).minY(), 0);
}

TEST(SliderCellTest, TickMarksDivideTheRange)
{
    Ref<SliderCell> cell = SliderCell::create();
    cell->setMinValue(0);
    cell->setMaxValue(10);
    EXPECT_DOUBLE_EQ(cell->closestTickMarkValueToValue(3.3), 3.3);
    cell->setNumberOfTickMarks(5);
    EXPECT_DOUBLE_EQ(cell->tickMarkValueAtIndex(0), 0);
    EXPECT_DOUBLE_EQ(cell->tickMarkValueAtIndex(1), 2.5);
    EXPECT_DOUBLE_EQ(cell->tickMarkValueAtIndex(4), 10);
    EXPECT_DOUBLE_EQ(cell->closestTickMarkValueToValue(3.3), 2.5);
    EXPECT_DOUBLE_EQ(cell->closestTickMarkValueToValue(99), 10);
}

class SliderTest : public ControlTestWindowFixture {};

TEST_F(SliderTest, DraggingMovesTheValueAndSendsAsItGoes)
{
    // 121 wide with a 21-unit knob: 100 units of travel for the range 0 … 100.
    Ref<Slider> slider = Slider::create(Rect::makeXYWH(0, 0, 121, 21));
    slider->setMaxValue(100);
    Ref<SliderTestTarget> target = makeRef<SliderTestTarget>();
    slider->setTarget(target.get());
    slider->setAction(Selector("moved:"));
    window->contentView()->addSubview(slider.get());
    // A press beside the knob puts its centre there; the drag then follows, even far outside,
    // and the value stays in the range.
    controlTestTrack(window.get(), Point::make(60.5f, 10),
                     {controlTestMouse(EventType::LeftMouseDragged, window.get(), Point::make(70.5f, 10)),
                      controlTestMouse(EventType::LeftMouseDragged, window.get(), Point::make(500, 90)),
                      controlTestMouse(EventType::LeftMouseUp, window.get(), Point::make(30.5f, 90))});
    EXPECT_EQ(target->values, (std::vector<double>{60, 100, 20}));
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 20);

    // Taken by the knob off its centre, the knob keeps the offset instead of jumping.
    target->values.clear();
    controlTestTrack(window.get(), Point::make(35.5f, 10),
                     {controlTestMouse(EventType::LeftMouseUp, window.get(), Point::make(45.5f, 10))});
    EXPECT_EQ(target->values, (std::vector<double>{30}));

    // Only tick mark values.
    target->values.clear();
    slider->setNumberOfTickMarks(3);
    slider->setAllowsTickMarkValuesOnly(true);
    controlTestTrack(window.get(), Point::make(70.5f, 10),
                     {controlTestMouse(EventType::LeftMouseUp, window.get(), Point::make(70.5f, 10))});
    EXPECT_EQ(target->values, (std::vector<double>{50}));
}
