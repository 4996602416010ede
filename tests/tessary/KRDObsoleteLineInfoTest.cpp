#include "KRDObsoleteLineInfo.h"

#include "KRDAffineGeometry.h"
#include "KRDGraphicStyle.h"
#include "KRDShapeInfo.h"

#include "KRSStyle.h"

#include "Exception.h"
#include "Number.h"
#include "TestSupport.h"

#include "TessaryShapeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Ref<KRSStyle> obsoleteLineTestStyle()
{
    return tessarytest::shapeTestGraphicStyle();
}

} // namespace

TEST(KRDObsoleteLineInfoTest, TheGeometryRunsFromTheTailToTheHead)
{
    struct Case {
        const char* name;
        bool flipped;
        float shear;
        Point head, tail;
        float width, angle;
        Point position;
    } const cases[] = {
        {"plain", false, 0, Point::make(10, 0), Point::make(0, 0), 10, 0, Point::make(0, 0)},
        {"flipped", true, 0, Point::make(10, 0), Point::make(0, 0), 10, 180, Point::make(0, 0)},
        {"diagonal", false, 0, Point::make(3, 4), Point::make(0, 0), 5, float(360 - std::atan2(4.0, 3.0) * 180 / M_PI),
            Point::make(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create();
        geometry->setHorizontalFlip(c.flipped);
        p_updateGeometryFromHeadAndTail(*geometry, c.head, c.tail);
        EXPECT_NEAR(geometry->size().width, c.width, 1e-4);
        EXPECT_EQ(geometry->size().height, 0);
        EXPECT_NEAR(geometry->angleInDegrees(), c.angle, 1e-3);
        EXPECT_EQ(geometry->position(), c.position);
    }
}

TEST(KRDObsoleteLineInfoTest, EndsAndBoundsOfAHorizontalLine)
{
    Ref<KRDObsoleteLineInfo> line = KRDObsoleteLineInfo::lineWithHead(Point::make(60, 20), Point::make(10, 20),
        obsoleteLineTestStyle().get());
    ASSERT_TRUE(line);
    EXPECT_NEAR(line->head().x, 60, 1e-4);
    EXPECT_NEAR(line->head().y, 20, 1e-4);
    EXPECT_NEAR(line->tail().x, 10, 1e-4);
    EXPECT_EQ(line->bounds().size.height, 1) << "a zero extent counts as 1";
    EXPECT_EQ(line->minimumSize(), Size::make(1, 0));
    EXPECT_EQ(line->supportedStrokeTypes(), 1);

    line->setValue(Number::fromFloat(40), KRDHeadYProperty);
    EXPECT_NEAR(line->head().x, 60, 1e-3);
    EXPECT_NEAR(line->head().y, 40, 1e-3);
    EXPECT_NEAR(line->tail().x, 10, 1e-3);
    EXPECT_NEAR(line->tail().y, 20, 1e-3);
    EXPECT_NEAR(objectCast<Number>(line->valueForProperty(KRDHeadYProperty))->floatValue(), 40, 1e-3);
}

TEST(KRDObsoleteLineInfoTest, HeightsAndImmutableKeysAreRefused)
{
    {
        testsupport::AssertionsAsInProgram inProgram;
        testsupport::CapturedLog log;
        Ref<KRDAffineGeometry> tall = KRDAffineGeometry::create(Size::make(10, 5), Size::make(10, 5), true, false, Point(), 0,
            false, false);
        EXPECT_FALSE(KRDObsoleteLineInfo::lineWithGeometry(tall.get(), obsoleteLineTestStyle().get()));
        EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("[Attempt to create a line with a non-zero height.")));
    }
    Ref<KRDObsoleteLineInfo> line = KRDObsoleteLineInfo::lineWithHead(Point::make(60, 0), Point(), obsoleteLineTestStyle().get());
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->validateValue(Number::fromFloat(0).get(), KRDHeightProperty));
    EXPECT_FALSE(line->validateValue(Number::fromFloat(3).get(), KRDHeightProperty));
    line->setIsLocked(true, false);
    try {
        line->setValue(Number::fromFloat(1), KRDHeadXProperty);
        ADD_FAILURE() << "a locked line's keys are immutable";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.name(), ExceptionName::InvalidArgument);
        EXPECT_EQ(exception.reason(), QStringLiteral("Attempt to set value for immutable property headX."));
    }
}
