#include "KRRStar.h"

#include "KRRRegularPolygon.h"
#include "KRRUtility.h"

#include "AffineTransformObject.h"
#include "BezierPath.h"
#include "KRRCOWAffineTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

/// The vertices of a path of one move, lines and a close.
std::vector<Point> starTestVertices(const BezierPath* path)
{
    std::vector<Point> vertices;
    if (!path)
        return vertices;
    for (const BezierPath::Element& element : path->elements()) {
        if (element.type != BezierPath::ElementType::ClosePath)
            vertices.push_back(element.points[0]);
    }
    return vertices;
}

float starTestCross(Point a, Point b, Point c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

} // namespace

TEST(KRRStarTest, AStarAlternatesTipsAndNotches)
{
    Ref<KRRStar> star = KRRStar::starWithInnerRadius(4, 10, 5);
    ASSERT_TRUE(star->path());
    const BezierPath& path = *star->path();
    ASSERT_EQ(path.elementCount(), 11u);
    EXPECT_EQ(path.elementAtIndex(0).type, BezierPath::ElementType::MoveTo);
    EXPECT_EQ(path.elementAtIndex(10).type, BezierPath::ElementType::ClosePath);
    // The path is placed at the origin and gives the shape its size.
    const Rect bounds = path.bounds();
    EXPECT_NEAR(bounds.minX(), 0, 1e-4);
    EXPECT_NEAR(bounds.minY(), 0, 1e-4);
    EXPECT_EQ(star->naturalSize(), bounds.size);
    // Tips lie on one circle, notches on another, about the same centre.
    const std::vector<Point> vertices = starTestVertices(&path);
    Point centre{0, 0};
    for (int i = 0; i < 10; i += 2)
        centre = KRRAddPoints(centre, KRRMultiplyPointScalar(vertices[std::size_t(i)], 0.2f));
    for (std::size_t i = 0; i < vertices.size(); ++i)
        EXPECT_NEAR(KRRDistance(vertices[i], centre), i % 2 == 0 ? 10 : 4, 1e-3) << i;
}

TEST(KRRStarTest, OptimizeLinesTheEdgesUp)
{
    const struct {
        int points;
        float ratio;
    } cases[] = {{3, 0.125f}, {4, 0.2f}, {5, 0.381966f}, {6, 0.57735f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        Ref<KRRStar> star = KRRStar::starWithInnerRadius(1, 50, c.points);
        star->optimize();
        EXPECT_NEAR(star->innerRadius(), c.ratio * 50, 1e-3);
        EXPECT_EQ(star->outerRadius(), 50);
    }
    // In the optimized five-pointed star an edge runs on through the next notch to the tip
    // two on: tip 0, notches 1 and 3 and tip 4 lie on one line.
    Ref<KRRStar> star = KRRStar::starWithInnerRadius(1, 50, 5);
    star->optimize();
    const std::vector<Point> v = starTestVertices(star->path());
    ASSERT_EQ(v.size(), 10u);
    EXPECT_NEAR(starTestCross(v[0], v[1], v[3]), 0, 0.05f);
    EXPECT_NEAR(starTestCross(v[0], v[1], v[4]), 0, 0.05f);
}

TEST(KRRStarTest, CountsAreRaisedByTheSettersOnly)
{
    for (int count : {2, 1, 0, -4}) {
        SCOPED_TRACE(count);
        Ref<KRRStar> star = KRRStar::starWithInnerRadius(2, 6, 5);
        star->setNumberOfPoints(count);
        EXPECT_EQ(star->numberOfPoints(), 3);
        EXPECT_EQ(starTestVertices(star->path()).size(), 6u);
        Ref<KRRRegularPolygon> polygon = KRRRegularPolygon::regularPolygonWithRadius(5, 6);
        polygon->setNumberOfSides(count);
        EXPECT_EQ(polygon->numberOfSides(), 3);
        EXPECT_EQ(starTestVertices(polygon->path()).size(), 3u);
    }
    Ref<KRRStar> none = KRRStar::starWithInnerRadius(2, 6, 0);
    EXPECT_EQ(none->numberOfPoints(), 0);
    ASSERT_TRUE(none->path());
    EXPECT_TRUE(none->path()->isEmpty());
    Ref<KRRRegularPolygon> noSides = KRRRegularPolygon::regularPolygonWithRadius(5, -1);
    ASSERT_TRUE(noSides->path());
    EXPECT_TRUE(noSides->path()->isEmpty());
}

TEST(KRRStarTest, CentreUsesTheLargerRadiusAndTheTransform)
{
    Ref<KRRStar> star = KRRStar::starWithInnerRadius(8, 5, 4);
    EXPECT_EQ(star->center(), Point::make(8, 8));
    star->setTransform(AffineTransformObject::make(AffineTransform::translation(10, 20)).get());
    EXPECT_EQ(star->center(), Point::make(18, 28));
}

TEST(KRRStarTest, APolygonHasItsOutlineFromTheStart)
{
    Ref<KRRRegularPolygon> hexagon = KRRRegularPolygon::regularPolygonWithRadius(10, 6);
    ASSERT_TRUE(hexagon->path());
    EXPECT_EQ(hexagon->path()->elementCount(), 7u);
    const Rect bounds = hexagon->path()->bounds();
    EXPECT_NEAR(bounds.width(), 20, 1e-4);
    EXPECT_NEAR(bounds.height(), 20 * std::sin(3.14159265f / 3), 1e-4);
    const std::vector<Point> v = starTestVertices(hexagon->path());
    for (std::size_t i = 0; i < v.size(); ++i)
        EXPECT_NEAR(KRRDistance(v[i], v[(i + 1) % v.size()]), 10, 1e-4) << i;
    hexagon->setRadius(5);
    EXPECT_NEAR(hexagon->path()->bounds().width(), 10, 1e-4);
    EXPECT_EQ(hexagon->radius(), 5);
}
