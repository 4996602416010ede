#include "KRDPathSource.h"

#include "KRDAffineGeometry.h"
#include "KRDBezierNode.h"
#include "KRDCallout2PathSource.h"
#include "KRDBezierPathSource.h"
#include "KRDEditableBezierPathSource.h"
#include "KRDPointPathSource.h"
#include "KRDScalarPathSource.h"
#include "KRDStarController.h"

#include "KRAXMLUnarchiver.h"

#include "BezierPath.h"
#include "Exception.h"
#include "MutableArray.h"
#include "Number.h"
#include "TessaryArchiveTestSupport.h"
#include "TestSupport.h"
#include "Value.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expectPathSourcePointNear(Point actual, Point expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

std::vector<Point> pathSourceVertices(const BezierPath& path)
{
    std::vector<Point> points;
    for (const BezierPath::Element& element : path.elements()) {
        if (element.type == BezierPath::ElementType::MoveTo || element.type == BezierPath::ElementType::LineTo)
            points.push_back(element.points[0]);
    }
    return points;
}

} // namespace

TEST(KRDPathSourceTest, ABezierSourceWithoutPathIsNotMade)
{
    EXPECT_FALSE(KRDBezierPathSource::pathSourceWithBezierPath(nullptr));
    Ref<KRDBezierPathSource> source = KRDBezierPathSource::makeEmpty();
    try {
        source->setPath(nullptr);
        ADD_FAILURE() << "a nil path raises";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.reason(), QStringLiteral("Attempt to set nil path."));
        EXPECT_EQ(exception.name(), ExceptionName::InvalidArgument);
    }
}

TEST(KRDPathSourceTest, ABezierSourceScalesItsPathToANaturalSize)
{
    Ref<KRDBezierPathSource> rectangle
        = KRDBezierPathSource::pathSourceWithBezierPath(BezierPath::bezierPathWithRect(Rect::makeXYWH(0, 0, 100, 50)));
    ASSERT_TRUE(rectangle);
    EXPECT_TRUE(rectangle->isRectangular());
    rectangle->setNaturalSize(Size::make(200, 100));
    EXPECT_EQ(rectangle->path()->bounds(), Rect::makeXYWH(0, 0, 200, 100));
    EXPECT_TRUE(rectangle->isRectangular());

    Ref<BezierPath> line = BezierPath::make();
    line->moveToPoint(Point::make(0, 0));
    line->lineToPoint(Point::make(80, 0));
    Ref<KRDBezierPathSource> flat = KRDBezierPathSource::pathSourceWithBezierPath(line);
    flat->setNaturalSize(Size::make(160, 40));
    EXPECT_EQ(flat->naturalSize(), Size::make(160, 0)) << "a dimension without extent keeps factor 1";
    EXPECT_FALSE(flat->isRectangular());
}

TEST(KRDPathSourceTest, FlipsMirrorAboutTheCentre)
{
    Ref<BezierPath> path = BezierPath::make();
    path->moveToPoint(Point::make(10, 5));
    path->lineToPoint(Point::make(100, 50));
    path->lineToPoint(Point::make(0, 0));
    Ref<KRDBezierPathSource> source = KRDBezierPathSource::pathSourceWithBezierPath(path);
    source->setHasHorizontalFlip(true);
    source->setHasVerticalFlip(true);
    EXPECT_EQ(source->path()->elementAtIndex(0).points[0], Point::make(90, 45));
    EXPECT_EQ(source->pathWithoutFlips()->elementAtIndex(0).points[0], Point::make(10, 5));
    EXPECT_EQ(source->path()->bounds(), Rect::makeXYWH(0, 0, 100, 50)) << "the same bounds";
}

TEST(KRDPathSourceTest, EqualityNeedsTheSameClassAndFlips)
{
    Ref<BezierPath> square = BezierPath::bezierPathWithRect(Rect::makeXYWH(0, 0, 10, 10));
    Ref<KRDBezierPathSource> a = KRDBezierPathSource::pathSourceWithBezierPath(square);
    Ref<KRDBezierPathSource> b = objectCast<KRDBezierPathSource>(a->copy());
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_EQ(a->hash(), b->hash());
    b->setHasVerticalFlip(true);
    EXPECT_FALSE(a->isEqual(b.get()));
    Ref<KRDEditableBezierPathSource> editable = KRDEditableBezierPathSource::editableBezierPathSourceWithBezierPath(square);
    EXPECT_FALSE(a->isEqual(editable.get()));
    EXPECT_FALSE(editable->isEqual(a.get()));

    Ref<KRDScalarPathSource> small = KRDScalarPathSource::roundedRectangleWithScalar(5, Size::make(10, 10));
    Ref<KRDScalarPathSource> large = KRDScalarPathSource::roundedRectangleWithScalar(5, Size::make(20, 10));
    EXPECT_FALSE(small->isEqual(large.get()));
    EXPECT_EQ(small->hash(), large->hash());
}

TEST(KRDPathSourceTest, AligningToTheOriginKeepsTheShapeInPlace)
{
    struct Case {
        const char* name;
        Rect outline;
        Size size;
    } const cases[] = {
        {"an ordinary outline", Rect::makeXYWH(10, 20, 30, 40), Size::make(30, 40)},
        {"a thin outline", Rect::makeXYWH(10, 20, 30, 0.2f), Size::make(30, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::AssertionsAsInProgram inProgram;
        Ref<KRDBezierPathSource> source = KRDBezierPathSource::makeEmpty();
        source->setPath(BezierPath::bezierPathWithRect(c.outline)); // off the origin: reported, kept
        Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create(Size::make(50, 50), Size::make(50, 50), true, false,
            Point::make(100, 100), 0, false, false);
        source->adjustGeometryForAlignToOrigin(*geometry);
        source->alignToOrigin();
        EXPECT_EQ(geometry->position(), Point::make(110, 120));
        EXPECT_EQ(geometry->size(), c.size);
        EXPECT_EQ(source->pathWithoutFlips()->bounds().origin, Point::make(0, 0));
    }
}

TEST(KRDPathSourceTest, StarsAndPolygonsPutTheirFirstPointAtTheTop)
{
    Ref<BezierPath> star = KRDPointPathSource::starWithPoint(Point::make(5, 0.5f), Size::make(100, 100))->path();
    std::vector<Point> points = pathSourceVertices(*star);
    ASSERT_EQ(points.size(), 10u);
    expectPathSourcePointNear(points[0], Point::make(50, 0));
    const float inner = std::hypot(points[1].x - 50, points[1].y - 50);
    EXPECT_NEAR(inner, 25, 1e-3);

    struct Case {
        float scalar;
        std::size_t corners;
    } const cases[] = {{2.9f, 3}, {3.7f, 3}, {5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scalar);
        Ref<BezierPath> polygon = KRDScalarPathSource::regularPolygonWithScalar(c.scalar, Size::make(100, 60))->path();
        points = pathSourceVertices(*polygon);
        ASSERT_EQ(points.size(), c.corners);
        expectPathSourcePointNear(points[0], Point::make(50, 0));
        for (const Point& point : points)
            EXPECT_LE(point.y, 60.001f) << "stretched to the height";
    }
}

TEST(KRDPathSourceTest, ArrowsLeaveAShaftlessOutlineOpen)
{
    Ref<KRDPointPathSource> arrow = KRDPointPathSource::rightSingleArrowWithPoint(Point::make(44, 0.34f), Size::make(100, 100));
    Ref<BezierPath> path = arrow->path();
    EXPECT_FALSE(arrow->isOpen());
    EXPECT_EQ(path->bounds(), Rect::makeXYWH(0, 0, 100, 100));
    EXPECT_EQ(pathSourceVertices(*path)[2], Point::make(100, 50)) << "the tip";
    arrow->setPoint(Point::make(44, 0.5f));
    EXPECT_TRUE(arrow->isOpen());
}

TEST(KRDPathSourceTest, ParameterSettersAnswerTheirValuesByName)
{
    Ref<KRDPointPathSource> star = KRDPointPathSource::starWithPoint(Point::make(5, 0.5f), Size::make(100, 100));
    EXPECT_EQ(star->preferredControllerClass(), &KRDStarController::staticClass());
    EXPECT_TRUE(star->respondsToSelector(Selector("setPointValue:")));
    EXPECT_FALSE(star->respondsToSelector(Selector("setScalarValue:")));
    star->perform(Selector("setPointValue:"), {Value::fromPoint(Point::make(6, 0.4f))});
    EXPECT_EQ(objectCast<Value>(star->valueForSetSelector(Selector("setPointValue:")))->pointValue(), Point::make(6, 0.4f));
    EXPECT_FALSE(star->valueForSetSelector(Selector("setTailPositionValue:")));

    Ref<KRDScalarPathSource> polygon = KRDScalarPathSource::regularPolygonWithScalar(5, Size::make(100, 100));
    polygon->perform(Selector("setScalarValue:"), {Number::fromFloat(7)});
    EXPECT_EQ(objectCast<Number>(polygon->valueForSetSelector(Selector("setScalarValue:")))->floatValue(), 7);
    EXPECT_EQ(polygon->preferredControllerClass(), nullptr);
}

TEST(KRDPathSourceTest, ParametricSourcesRoundTripThroughTheArchive)
{
    tessarytest::ensureTessaryArchiving();
    const KRAVersion version = 92008102400ULL;
    Ref<KRDPointPathSource> star = KRDPointPathSource::starWithPoint(Point::make(6, 0.25f), Size::make(80, 40));
    star->setHasHorizontalFlip(true);
    Ref<KRDPointPathSource> starRead = tessarytest::readArchived<KRDPointPathSource>(
        tessarytest::writeArchivedObject(*star, "point-path", version));
    ASSERT_TRUE(starRead);
    EXPECT_TRUE(starRead->isEqual(star.get()));

    Ref<KRDScalarPathSource> chevron = KRDScalarPathSource::chevronWithScalar(0.3f, Size::make(120, 30));
    Ref<KRDScalarPathSource> chevronRead = tessarytest::readArchived<KRDScalarPathSource>(
        tessarytest::writeArchivedObject(*chevron, "scalar-path", version));
    ASSERT_TRUE(chevronRead);
    EXPECT_TRUE(chevronRead->isEqual(chevron.get()));

    Ref<BezierPath> curve = BezierPath::make();
    curve->moveToPoint(Point::make(0, 0));
    curve->curveToPoint(Point::make(50, 50), Point::make(10, 40), Point::make(30, 50));
    curve->lineToPoint(Point::make(0, 50));
    curve->closePath();
    Ref<KRDEditableBezierPathSource> editable = KRDEditableBezierPathSource::editableBezierPathSourceWithBezierPath(curve);
    Ref<KRDEditableBezierPathSource> editableRead = tessarytest::readArchived<KRDEditableBezierPathSource>(
        tessarytest::writeArchivedObject(*editable, "editable-bezier-path", version));
    ASSERT_TRUE(editableRead);
    EXPECT_TRUE(editableRead->isEqual(editable.get()));
    EXPECT_EQ(editableRead->nodes()->count(), 3u);
}

TEST(KRDPathSourceTest, OldArrowsStoredTheirHeadLengthAsAFractionOfTheWidth)
{
    tessarytest::ensureTessaryArchiving();
    Ref<KRDPointPathSource> written = KRDPointPathSource::rightSingleArrowWithPoint(Point::make(0.25f, 0.3f), Size::make(200, 50));
    const QByteArray text = tessarytest::writeArchivedObject(*written, "point-path", 92008102400ULL);
    struct Case {
        KRAVersion version;
        float headLength;
    } const cases[] = {{62005060300ULL, 50}, {62005060301ULL, 0.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Ref<KRDPointPathSource> source = KRDPointPathSource::make();
        Ref<Object> result;
        tessarytest::readArchivedObject(text, KRDPointPathSource::staticClass(), [&](KRAXMLUnarchiver& unarchiver) {
            result = source->initWithXMLUnarchiver(unarchiver, unarchiver.rootNode(), c.version);
        });
        ASSERT_EQ(result.get(), source.get());
        EXPECT_NEAR(source->point().x, c.headLength, 1e-5);
        EXPECT_NEAR(source->point().y, 0.3f, 1e-6) << "the inset is never converted";
        EXPECT_EQ(source->type(), KRDPointPathSource::RightArrow);
    }
}

TEST(KRDPathSourceTest, EditablePathsDropTheDuplicateNodeOfAClosedSubpath)
{
    Ref<BezierPath> open = BezierPath::make();
    open->moveToPoint(Point::make(0, 0));
    open->lineToPoint(Point::make(40, 0));
    open->lineToPoint(Point::make(40, 30));
    open->lineToPoint(Point::make(0, 0));
    Ref<KRDEditableBezierPathSource> source = KRDEditableBezierPathSource::editableBezierPathSourceWithBezierPath(open);
    EXPECT_TRUE(source->isOpen()) << "ends that meet are not yet a close";
    EXPECT_EQ(source->nodes()->count(), 4u);
    EXPECT_TRUE(source->closeIfEndpointsAreEqual());
    EXPECT_FALSE(source->isOpen());
    EXPECT_EQ(source->nodes()->count(), 3u);
    EXPECT_FALSE(source->closeIfEndpointsAreEqual()) << "already closed";

    source->smoothAllNodes();
    const Ref<MutableArray> smoothed = source->nodes();
    for (const Ref<Object>& object : *smoothed) {
        const auto* node = objectCast<KRDBezierNode>(object.get());
        EXPECT_NE(node->inControlPoint(), node->nodePoint());
        EXPECT_EQ(node->reflectedState(), 1);
    }
    source->sharpenAllNodes();
    const Ref<MutableArray> sharpened = source->nodes();
    for (const Ref<Object>& object : *sharpened) {
        const auto* node = objectCast<KRDBezierNode>(object.get());
        EXPECT_EQ(node->inControlPoint(), node->nodePoint());
        EXPECT_EQ(node->outControlPoint(), node->nodePoint());
    }
    EXPECT_TRUE(KRDEditableBezierPathSource::editableBezierPathSource()->isDegenerate());
}

TEST(KRDPathSourceTest, NewerCalloutsKeepOvalBodiesAndClampTheirTail)
{
    Ref<KRDCallout2PathSource> bubble
        = KRDCallout2PathSource::quoteBubbleWithTailPosition(Point::make(-40, 120), 10, Size::make(100, 80));
    EXPECT_TRUE(bubble->isOval());
    bubble->setNaturalSize(Size::make(200, 80));
    EXPECT_EQ(bubble->storedCornerRadius(), 41) << "one more than half the smaller side";
    EXPECT_EQ(bubble->tailCenter(), Point::make(100, 40));

    Ref<KRDCallout2PathSource> callout
        = KRDCallout2PathSource::calloutWithCornerRadius(10, Point::make(50, 40), 10, Size::make(100, 80));
    EXPECT_FALSE(callout->isOval());
    const Ref<BezierPath> bodyOnly = callout->path();
    EXPECT_EQ(bodyOnly->bounds(), Rect::makeXYWH(0, 0, 100, 80)) << "a tip inside the body draws no tail";
    callout->perform(Selector("setTailPositionValue:"), {Value::fromPoint(Point::make(-50, 40))});
    const Rect withTail = callout->path()->bounds();
    EXPECT_NEAR(withTail.origin.x, -50, 1e-3) << "the tail reaches its tip";
    EXPECT_NEAR(withTail.size.height, 80, 1e-3);

    callout->perform(Selector("setTailSizeValue:"), {Number::fromFloat(500)});
    EXPECT_EQ(callout->tailSize(), 100);
    callout->perform(Selector("setTailSizeValue:"), {Number::fromFloat(-500)});
    EXPECT_EQ(callout->tailSize(), -100);
}

TEST(KRDPathSourceTest, ANewerCalloutsTailNarrowsFromTheBodysEdgeToItsTip)
{
    // A 100 × 80 body with radius 10 and its tip at (−50, 40): the tail aims at the left edge at
    // (0, 40), 50 away. The rays from the tip through the body's points leave at most about 35 at
    // that edge on either side, so the tail is at most 0.9 of that wide there.
    struct Case {
        const char* name;
        float tailSize;
        float halfWidthHalfway; // at x = −25
    } const cases[] = {
        {"as wide as asked", 10, 5},
        {"held to the rays past the body", 100, 0.9f * 35.02f / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<KRDCallout2PathSource> callout
            = KRDCallout2PathSource::calloutWithCornerRadius(10, Point::make(-50, 40), c.tailSize, Size::make(100, 80));
        const Ref<BezierPath> path = callout->path();
        EXPECT_TRUE(path->containsPoint(Point::make(-25, 40 + c.halfWidthHalfway - 0.5f)));
        EXPECT_TRUE(path->containsPoint(Point::make(-25, 40 - c.halfWidthHalfway + 0.5f)));
        EXPECT_FALSE(path->containsPoint(Point::make(-25, 40 + c.halfWidthHalfway + 0.5f)));
        EXPECT_FALSE(path->containsPoint(Point::make(-25, 40 - c.halfWidthHalfway - 0.5f)));
        EXPECT_TRUE(path->containsPoint(Point::make(-49, 40))) << "the tip";
        EXPECT_TRUE(path->containsPoint(Point::make(50, 40))) << "the body";
    }
}

TEST(KRDPathSourceTest, ANewerCalloutsTailSizeKnobSitsOnABasePointAndSetsTheWidthFromTheTip)
{
    Ref<KRDCallout2PathSource> callout
        = KRDCallout2PathSource::calloutWithCornerRadius(10, Point::make(-50, 40), 10, Size::make(100, 80));
    // The base points lie one unit inside the left edge, 10 either side of the aim; the knob is
    // the upper one.
    const Point knob = callout->tailSizeKnobPosition();
    EXPECT_NEAR(knob.x, 0.98f, 0.01f);
    EXPECT_NEAR(knob.y, 29.8f, 0.01f);

    struct Case {
        const char* name;
        Point knob;
        float tailSize;
    } const cases[] = {
        {"10 above the aim at the edge", Point::make(0, 30), -10},
        {"the knob where it is", knob, -10},
        {"20 below the aim, halfway", Point::make(-25, 60), 40},
        {"on the aim", Point::make(-10, 40), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        callout->perform(Selector("setTailSizeKnobPosition:"), {Value::fromPoint(c.knob)});
        EXPECT_NEAR(callout->tailSize(), c.tailSize, 0.01f);
        EXPECT_NEAR(objectCast<Value>(callout->valueForSetSelector(Selector("setTailSizeKnobPosition:")))->pointValue().x,
            callout->tailSizeKnobPosition().x, 1e-6);
    }
}

TEST(KRDPathSourceTest, NewerCalloutsReadTheirTemporaryScale)
{
    tessarytest::ensureTessaryArchiving();
    Ref<KRDCallout2PathSource> callout
        = KRDCallout2PathSource::calloutWithCornerRadius(8, Point::make(-30, 20), 6, Size::make(120, 60));
    callout->setTemporaryScale(2);
    const QByteArray text = tessarytest::writeArchivedObject(*callout, "callout2-path", 92008102400ULL);
    Ref<KRDCallout2PathSource> read = tessarytest::readArchived<KRDCallout2PathSource>(text);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isEqual(callout.get()));
    EXPECT_EQ(read->cornerRadius(), 16) << "twice the stored radius";
    EXPECT_EQ(read->tailPosition(), Point::make(-60, 40));

    QByteArray missing = text;
    missing.replace("tailSize=", "tailBreadth=");
    testsupport::CapturedLog log;
    EXPECT_FALSE(tessarytest::readArchived<KRDCallout2PathSource>(missing));
}

TEST(KRDPathSourceTest, AHugeOrMissingCountGivesABoundedOutline)
{
    struct Case {
        const char* name;
        float count;
        std::size_t polygonCorners;
    } const cases[] = {
        {"beyond the integers", 1e30f, KRDMaximumOutlineCount},
        {"not a number", NAN, 3},
        {"negative", -12, 3},
        {"an ordinary count", 12.7f, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<BezierPath> polygon = KRDScalarPathSource::regularPolygonWithScalar(c.count, Size::make(100, 100))->path();
        EXPECT_EQ(pathSourceVertices(*polygon).size(), c.polygonCorners);
        Ref<BezierPath> star = KRDPointPathSource::starWithPoint(Point::make(c.count, 0.5f), Size::make(100, 100))->path();
        EXPECT_EQ(pathSourceVertices(*star).size(), 2 * c.polygonCorners);
    }
    EXPECT_EQ(KRDTruncatedInt(1e30f), INT32_MAX);
    EXPECT_EQ(KRDTruncatedInt(-7.9f), -7);
    EXPECT_EQ(KRDTruncatedInt(NAN), 0);
}
