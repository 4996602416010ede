#include "KRDStarController.h"

#include "KRDAffineGeometry.h"
#include "KRDDrawableAttachment.h"
#include "KRDDrawableRep.h"
#include "KRDPointPathSource.h"
#include "KRDShapeInfo.h"

#include "KRWPFrame.h"

#include "Application.h"
#include "Event.h"

#include "TessaryShapeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct StarFixture {
    explicit StarFixture(Size size)
    {
        Ref<KRDPointPathSource> source = KRDPointPathSource::starWithPoint(Point::make(5, 0.5f), size);
        shape = KRDShapeInfo::shapeInfoWithPathSource(source.get(),
            KRDAffineGeometry::create(size, size, true, false, Point(), 0, false, false).get(),
            tessarytest::shapeTestGraphicStyle().get(), KRWPFrame::make());
        if (!shape)
            return;
        rep = shape->createDrawableRep();
        controller = KRDAdjustablePathController::controllerWithRep(KRDStarController::staticClass(), rep.get());
    }

    float fraction() const { return objectCast<KRDPointPathSource>(shape->pathSource())->point().y; }

    Ref<KRDShapeInfo> shape;
    Ref<KRDDrawableAttachment> attachment;
    Ref<KRDDrawableRep> rep;
    Ref<KRDAdjustablePathController> controller;
};

/// Holds the Command key down for the scope through the application's modifier state.
class CommandKeyHeld {
public:
    CommandKeyHeld() { send(0x100000); }
    ~CommandKeyHeld() { send(0); }

private:
    static void send(unsigned flags)
    {
        Application::shared()->sendEvent(Event::makeKeyEvent(EventType::FlagsChanged, Point(), flags, 0, 0, QString(),
            QString(), false, 0).get());
    }
};

} // namespace

TEST(KRDStarControllerTest, OptimalInnerRadiiAreThoseOfTheRegularStarPolygons)
{
    // A star polygon {n/k} has the inner radius cos(kπ/n) / cos((k − 1)π/n) of its outer one.
    const auto starPolygon = [](int n, int k) { return float(std::cos(k * M_PI / n) / std::cos((k - 1) * M_PI / n)); };
    struct Case {
        int points;
        std::vector<float> expected;
    } const cases[] = {
        {3, {0.125f}},
        {4, {0.2f}},
        {5, {starPolygon(5, 2)}},
        {6, {starPolygon(6, 2)}},
        {7, {starPolygon(7, 2), starPolygon(7, 3)}},
        {8, {starPolygon(8, 2), starPolygon(8, 3)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        const std::vector<float> values = KRDStarController::optimalInnerRadiusPercentages(c.points);
        ASSERT_EQ(values.size(), c.expected.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], c.expected[i], 1e-5);
    }
}

TEST(KRDStarControllerTest, TheKnobSnapsToTheOptimalRadiusNearItAndIsClampedElsewhere)
{
    const float optimal = KRDStarController::optimalInnerRadiusPercentages(5).front();
    struct Case {
        const char* name;
        Size size;
        Point knob;
        bool command;
        float fraction;
        bool inText = false;
    } const cases[] = {
        {"within 5 points of the optimal radius", Size::make(100, 100), Point::make(70, 50), false, optimal},
        {"just beyond 5 points", Size::make(100, 100), Point::make(50 + 50 * optimal + 5.5f, 50), false,
            optimal + 5.5f / 50},
        {"far from it", Size::make(100, 100), Point::make(80, 50), false, 0.6f},
        {"outside the star", Size::make(100, 100), Point::make(99, 50), false, 0.9f},
        {"at the centre", Size::make(100, 100), Point::make(51, 50), false, 0.1f},
        {"Command held", Size::make(100, 100), Point::make(70, 50), true, 0.4f},
        {"squashed: distances in y count double", Size::make(100, 50), Point::make(50, 25 + 0.4f * 25), false, optimal},
        {"squashed, far", Size::make(100, 50), Point::make(50, 25 + 0.7f * 25), false, 0.7f},
        // In text the knob's projection on the squashed inner vertex's direction counts.
        {"squashed in text", Size::make(100, 50), Point::make(80, 25), false,
            float(30 * 50 * std::cos(M_PI / 5 - M_PI / 2)
                / (std::pow(50 * std::cos(M_PI / 5 - M_PI / 2), 2) + std::pow(25 * std::sin(M_PI / 5 - M_PI / 2), 2))),
            true},
        {"the same knob outside text", Size::make(100, 50), Point::make(80, 25), false, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StarFixture fixture(c.size);
        ASSERT_TRUE(fixture.controller);
        if (c.inText) {
            fixture.attachment = KRDDrawableAttachment::create(fixture.shape.get());
            ASSERT_TRUE(fixture.shape->isAttached());
        }
        if (c.command) {
            CommandKeyHeld command;
            fixture.controller->moveControlKnob(11, c.knob);
        } else {
            fixture.controller->moveControlKnob(11, c.knob);
        }
        EXPECT_NEAR(fixture.fraction(), c.fraction, 1e-4);
        EXPECT_EQ(objectCast<KRDPointPathSource>(fixture.shape->pathSource())->point().x, 5) << "the points stay";
    }
}

TEST(KRDStarControllerTest, TheKnobSitsOnTheInnerVertexItSets)
{
    StarFixture fixture(Size::make(100, 100));
    ASSERT_TRUE(fixture.controller);
    fixture.controller->moveControlKnob(11, Point::make(80, 50));
    const Point knob = fixture.controller->positionOfKnob(11);
    fixture.controller->moveControlKnob(11, knob);
    EXPECT_NEAR(fixture.fraction(), 0.6f, 1e-4) << "dragging the knob where it is changes nothing";
}
