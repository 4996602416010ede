#include "KRRBezierPathAdditions.h"

#include "KRRBezierPath.h"

#include "BezierPath.h"
#include "Color.h"
#include "GraphicsContext.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

Ref<BezierPath> pathAdditionsPolyline(std::initializer_list<Point> points, bool closed = false)
{
    Ref<BezierPath> path = BezierPath::make();
    appendPolyline(*path, points, closed);
    return path;
}

void expectRect(const Rect& actual, float x, float y, float width, float height)
{
    EXPECT_NEAR(actual.minX(), x, 1e-4);
    EXPECT_NEAR(actual.minY(), y, 1e-4);
    EXPECT_NEAR(actual.width(), width, 1e-4);
    EXPECT_NEAR(actual.height(), height, 1e-4);
}

void expectPoint(Point actual, float x, float y, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, x, tolerance);
    EXPECT_NEAR(actual.y, y, tolerance);
}

} // namespace

TEST(KRRBezierPathAdditionsTest, OpenAndEffectivelyClosedPaths)
{
    Ref<BezierPath> twoSubpaths = pathAdditionsPolyline({{0, 0}, {10, 0}});
    twoSubpaths->moveToPoint({0, 5});
    twoSubpaths->lineToPoint({10, 5});
    Ref<BezierPath> curve = pathAdditionsPolyline({{0, 0}});
    curve->curveToPoint({10, 0}, {3, 5}, {7, 5});
    Ref<BezierPath> curveBack = pathAdditionsPolyline({{0, 0}});
    curveBack->curveToPoint({0, 0}, {3, 5}, {7, 5});
    Ref<BezierPath> justLines = BezierPath::make();
    justLines->lineToPoint({5, 0});
    justLines->lineToPoint({5, 5});

    const struct {
        const char* name;
        Ref<BezierPath> path;
        bool open, closed;
    } cases[] = {
        {"empty", BezierPath::make(), false, false},
        {"one move", pathAdditionsPolyline({{3, 3}}), false, false},
        {"a line", pathAdditionsPolyline({{0, 0}, {10, 0}}), true, false},
        {"a line back to its start", pathAdditionsPolyline({{0, 0}, {10, 0}, {0, 0}}), false, true},
        {"a closed triangle", pathAdditionsPolyline({{0, 0}, {10, 0}, {5, 5}}, true), false, true},
        {"two subpaths", twoSubpaths, false, false},
        {"an open curve", curve, true, false},
        {"a curve back to its start", curveBack, false, true},
        {"lines without a move", justLines, true, false},
        {"an oval", BezierPath::bezierPathWithOvalInRect(Rect::makeXYWH(0, 0, 10, 10)), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isOpen(*c.path), c.open);
        EXPECT_EQ(effectivelyClosed(*c.path), c.closed);
    }
}

TEST(KRRBezierPathAdditionsTest, BoundsIncludingStrokeFollowTheCapAndTheMiters)
{
    Ref<BezierPath> line = pathAdditionsPolyline({{0, 0}, {100, 0}});
    line->setLineWidth(4);
    expectRect(boundsIncludingStroke(*line), -2, -2, 104, 4);
    line->setLineCapStyle(BezierPath::LineCap::Round);
    expectRect(boundsIncludingStroke(*line), -2, -2, 104, 4);
    line->setLineCapStyle(BezierPath::LineCap::Square);
    expectRect(boundsIncludingStroke(*line), -2.84f, -2.84f, 105.68f, 5.68f);

    // A right angle's miter reaches √2 half widths beyond the corner.
    Ref<BezierPath> vee = pathAdditionsPolyline({{0, 0}, {10, 10}, {20, 0}});
    vee->setLineWidth(2);
    EXPECT_NEAR(boundsIncludingStroke(*vee).maxY(), 10 + std::sqrt(2.0f), 1e-4);
    vee->setLineJoinStyle(BezierPath::LineJoin::Bevel);
    EXPECT_NEAR(boundsIncludingStroke(*vee).maxY(), 11, 1e-4);
    // Past the miter limit the corner is bevelled and adds nothing.
    vee->setLineJoinStyle(BezierPath::LineJoin::Miter);
    vee->setMiterLimit(1.2f);
    EXPECT_NEAR(boundsIncludingStroke(*vee).maxY(), 11, 1e-4);

    // A closed square's corners miter where the closing line meets the first one too.
    Ref<BezierPath> square = BezierPath::bezierPathWithRect(Rect::makeXYWH(0, 0, 10, 10));
    square->setLineWidth(2);
    expectRect(boundsIncludingStroke(*square), -1, -1, 12, 12);
    Ref<BezierPath> diamond = pathAdditionsPolyline({{10, 0}, {20, 10}, {10, 20}, {0, 10}}, true);
    diamond->setLineWidth(2);
    expectRect(boundsIncludingStroke(*diamond), -std::sqrt(2.0f), -std::sqrt(2.0f), 20 + 2 * std::sqrt(2.0f),
               20 + 2 * std::sqrt(2.0f));

    EXPECT_EQ(boundsIncludingStroke(*BezierPath::make()), Rect::zero());
}

TEST(KRRBezierPathAdditionsTest, OutlineStrokeCarriesCapsAndDashes)
{
    Ref<BezierPath> line = pathAdditionsPolyline({{0, 0}, {100, 0}});
    line->setLineWidth(4);
    expectRect(outlineStroke(*line)->bounds(), 0, -2, 100, 4);
    line->setLineCapStyle(BezierPath::LineCap::Square);
    expectRect(outlineStroke(*line)->bounds(), -2, -2, 104, 4);

    // Dashes of 10 on, 10 off measured in the path's units: nothing is painted between 10 and 20.
    line->setLineCapStyle(BezierPath::LineCap::Butt);
    line->setLineDash({10, 10}, 0);
    Ref<BezierPath> dashed = outlineStroke(*line);
    EXPECT_TRUE(dashed->containsPoint({5, 0}));
    EXPECT_FALSE(dashed->containsPoint({15, 0}));
    EXPECT_TRUE(dashed->containsPoint({25, 0}));
}

TEST(KRRBezierPathAdditionsTest, IntersectionsGiveTheElementAndItsParameter)
{
    // A line and a circle of radius 24 around its end meet at x = 76, 0.76 along the first line.
    Ref<BezierPath> line = pathAdditionsPolyline({{0, 0}, {100, 0}});
    Ref<BezierPath> circle = BezierPath::bezierPathWithOvalInRect(Rect::makeXYWH(76, -24, 48, 48));
    std::vector<KRRPathIntersection> found;
    addIntersectionsWithPath(*line, *circle, found);
    ASSERT_EQ(found.size(), 1u);
    expectPoint(found[0].point, 76, 0, 1e-3f);
    EXPECT_EQ(found[0].segment, 1);
    EXPECT_NEAR(found[0].t, 0.76f, 1e-5);

    // The other way round, the crossings lie on the circle's curves.
    found.clear();
    Ref<BezierPath> through = pathAdditionsPolyline({{-10, 3}, {20, 3}});
    Ref<BezierPath> ring = BezierPath::bezierPathWithOvalInRect(Rect::makeXYWH(0, 0, 10, 10));
    addIntersectionsWithPath(*ring, *through, found);
    std::sort(found.begin(), found.end(), KRRIntersectionSort);
    ASSERT_EQ(found.size(), 2u);
    for (const KRRPathIntersection& crossing : found) {
        EXPECT_EQ(ring->elementAtIndex(std::size_t(crossing.segment)).type, BezierPath::ElementType::CurveTo);
        EXPECT_NEAR(crossing.point.y, 3, 1e-3);
    }
    EXPECT_LT(found[0].segment, found[1].segment);

    // A crossing on the joint of a polyline is reported once per element it ends or begins.
    found.clear();
    Ref<BezierPath> corner = pathAdditionsPolyline({{0, 0}, {10, 0}, {10, 10}});
    addIntersectionsWithPath(*corner, *pathAdditionsPolyline({{5, -5}, {15, 5}}), found);
    ASSERT_FALSE(found.empty());
    for (const KRRPathIntersection& crossing : found)
        expectPoint(crossing.point, 10, 0, 1e-3f);

    // A closing element counts as the line it draws.
    found.clear();
    Ref<BezierPath> triangle = pathAdditionsPolyline({{0, 0}, {10, 0}, {10, 10}}, true);
    addIntersectionsWithPath(*triangle, *pathAdditionsPolyline({{0, 5}, {4, 1}}), found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].segment, 3);
    expectPoint(found[0].point, 2.5f, 2.5f, 1e-3f);

    found.clear();
    addIntersectionsWithPath(*line, *pathAdditionsPolyline({{0, 5}, {100, 5}}), found);
    EXPECT_TRUE(found.empty());
}

TEST(KRRBezierPathAdditionsTest, IntersectionSortOrdersBySegmentThenT)
{
    std::vector<KRRPathIntersection> crossings = {
        {{0, 0}, 2, 0.1f}, {{0, 0}, 1, 0.9f}, {{0, 0}, 2, 0.05f}, {{0, 0}, 1, 0.2f}};
    std::sort(crossings.begin(), crossings.end(), KRRIntersectionSort);
    const std::pair<int, float> expected[] = {{1, 0.2f}, {1, 0.9f}, {2, 0.05f}, {2, 0.1f}};
    for (std::size_t i = 0; i < crossings.size(); ++i) {
        EXPECT_EQ(crossings[i].segment, expected[i].first);
        EXPECT_EQ(crossings[i].t, expected[i].second);
    }
}

TEST(KRRBezierPathAdditionsTest, AppendingThePartOfAPathBetweenTwoPositions)
{
    Ref<BezierPath> corner = pathAdditionsPolyline({{0, 0}, {10, 0}, {10, 10}});
    const auto describe = [](const BezierPath& path) { return path.description().toStdString(); };

    Ref<BezierPath> part = BezierPath::make();
    appendBezierPath(*part, *corner, 1, 0.5f, 2, 0.5f, false);
    EXPECT_EQ(describe(*part), describe(*pathAdditionsPolyline({{5, 0}, {10, 0}, {10, 5}})));

    // Continuing from the receiver's point: no move, the first piece starts where the receiver is.
    Ref<BezierPath> continued = pathAdditionsPolyline({{-1, 0}});
    appendBezierPath(*continued, *corner, 1, 0.5f, 2, 0.5f, true);
    EXPECT_EQ(describe(*continued), describe(*pathAdditionsPolyline({{-1, 0}, {10, 0}, {10, 5}})));

    // Indices of 0 or less, or beyond the path, stand for its start and end.
    const struct {
        int from, to;
    } wholes[] = {{0, 0}, {-1, -1}, {3, 0}, {-1, 7}};
    for (const auto& c : wholes) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        Ref<BezierPath> whole = BezierPath::make();
        appendBezierPath(*whole, *corner, c.from, 0.5f, c.to, 0.5f, false);
        EXPECT_EQ(describe(*whole), describe(*corner));
    }

    // From an element to the end of the path, and a piece within one element.
    Ref<BezierPath> tail = BezierPath::make();
    appendBezierPath(*tail, *corner, 2, 0.25f, -1, 0, false);
    EXPECT_EQ(describe(*tail), describe(*pathAdditionsPolyline({{10, 2.5f}, {10, 10}})));
    Ref<BezierPath> within = BezierPath::make();
    appendBezierPath(*within, *corner, 1, 0.25f, 1, 0.75f, false);
    EXPECT_EQ(describe(*within), describe(*pathAdditionsPolyline({{2.5f, 0}, {7.5f, 0}})));

    // A curve is split at its parameters: the middle half of a symmetric arch peaks at 0.75 × its
    // control height and runs between the points at t = 0.25 and t = 0.75.
    Ref<BezierPath> arch = pathAdditionsPolyline({{0, 0}});
    arch->curveToPoint({8, 0}, {0, 8}, {8, 8});
    Ref<BezierPath> middle = BezierPath::make();
    appendBezierPath(*middle, *arch, 1, 0.25f, 1, 0.75f, false);
    ASSERT_EQ(middle->elementCount(), 2u);
    expectPoint(middle->elementAtIndex(0).points[0], 1.25f, 4.5f);
    ASSERT_EQ(middle->elementAtIndex(1).type, BezierPath::ElementType::CurveTo);
    expectPoint(middle->elementAtIndex(1).points[2], 6.75f, 4.5f);
    EXPECT_NEAR(middle->bounds().maxY(), 6, 1e-4);

    // A closed subpath appended whole keeps its close; cut into, the close becomes a line.
    Ref<BezierPath> triangle = pathAdditionsPolyline({{0, 0}, {10, 0}, {10, 10}}, true);
    Ref<BezierPath> closed = BezierPath::make();
    appendBezierPath(*closed, *triangle, 0, 0, 0, 0, false);
    EXPECT_EQ(describe(*closed), describe(*triangle));
    Ref<BezierPath> opened = BezierPath::make();
    appendBezierPath(*opened, *triangle, 2, 0, 3, 0.5f, false);
    EXPECT_EQ(describe(*opened), describe(*pathAdditionsPolyline({{10, 0}, {10, 10}, {5, 5}})));
}

TEST(KRRBezierPathAdditionsTest, EqualityAllowsAHundredthAndNeedsTheSameClass)
{
    Ref<BezierPath> a = pathAdditionsPolyline({{0, 0}, {10, 0}});
    Ref<BezierPath> near = pathAdditionsPolyline({{0.009f, 0}, {10, -0.009f}});
    Ref<BezierPath> far = pathAdditionsPolyline({{0.011f, 0}, {10, 0}});
    Ref<BezierPath> otherKind = pathAdditionsPolyline({{0, 0}});
    otherKind->curveToPoint({10, 0}, {0, 0}, {10, 0});
    EXPECT_TRUE(isEqual(*a, a.get()));
    EXPECT_TRUE(isEqual(*a, near.get()));
    EXPECT_FALSE(isEqual(*a, far.get()));
    EXPECT_FALSE(isEqual(*a, otherKind.get()));
    EXPECT_FALSE(isEqual(*a, pathAdditionsPolyline({{0, 0}, {10, 0}, {10, 0}}).get()));
    EXPECT_FALSE(isEqual(*a, Color::black().get()));
    EXPECT_FALSE(isEqual(*a, nullptr));

    Ref<KRRBezierPath> own = KRRBezierPath::bezierPathWithPath(*a);
    EXPECT_FALSE(isEqual(*a, own.get()));
    EXPECT_TRUE(own->isEqual(KRRBezierPath::bezierPathWithPath(*near).get()));
    EXPECT_FALSE(own->isEqual(a.get()));
}

TEST(KRRBezierPathAdditionsTest, PointOnPathWithinTheTolerance)
{
    Ref<BezierPath> triangle = pathAdditionsPolyline({{0, 0}, {10, 0}, {10, 10}}, true);
    const struct {
        Point point;
        float tolerance;
        bool on;
    } cases[] = {
        {{5, 1}, 1, true},   {{5, 1.1f}, 1, false}, {{12, 5}, 2, true},  {{13, 13}, 4.3f, true},
        {{5, 5}, 0.1f, true}, {{3, 7}, 2, false},   {{6, 2}, 1.9f, false},   {{-2, 0}, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + ", " + std::to_string(c.point.y));
        EXPECT_EQ(pointOnPath(*triangle, c.point, c.tolerance), c.on);
    }
    // The closing line of an unclosed polyline is not part of it.
    EXPECT_FALSE(pointOnPath(*pathAdditionsPolyline({{0, 0}, {10, 0}, {10, 10}}), {5, 5}, 0.5f));
    // Curves are tested along their flattened points.
    Ref<BezierPath> circle = BezierPath::bezierPathWithOvalInRect(Rect::makeXYWH(0, 0, 20, 20));
    EXPECT_TRUE(pointOnPath(*circle, {10 + 10 * std::cos(0.7f), 10 + 10 * std::sin(0.7f)}, 0.7f));
    EXPECT_FALSE(pointOnPath(*circle, {10, 10}, 5));
}

TEST(KRRBezierPathAdditionsTest, IntersectsRectByOutlineOrArea)
{
    Ref<BezierPath> triangle = pathAdditionsPolyline({{0, 0}, {100, 0}, {100, 100}}, true);
    const struct {
        const char* name;
        Rect rect;
        bool meets;
    } cases[] = {
        {"across an edge", Rect::makeXYWH(40, -5, 10, 10), true},
        {"inside the area", Rect::makeXYWH(70, 10, 5, 5), true},
        {"around the whole", Rect::makeXYWH(-10, -10, 200, 200), true},
        {"beside the slanted edge", Rect::makeXYWH(10, 50, 10, 10), false},
        {"apart", Rect::makeXYWH(200, 200, 10, 10), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(intersectsRect(*triangle, c.rect), c.meets);
    }
    EXPECT_FALSE(intersectsRect(*BezierPath::make(), Rect::makeXYWH(0, 0, 10, 10)));
}

TEST(KRRBezierPathAdditionsTest, AliasedPathsLieOnThePixelGrid)
{
    Ref<BezierPath> rect = BezierPath::bezierPathWithRect(Rect::makeXYWH(10.3f, 10.2f, 20, 20));
    rect->setLineWidth(1);

    // Odd widths sit on pixel centres, even ones (and 0) on pixel corners.
    Ref<BezierPath> odd = aliasedPathWithViewScale(*rect, 1, 1);
    ASSERT_NE(odd.get(), rect.get());
    EXPECT_NE(dynamic_cast<KRRBezierPath*>(odd.get()), nullptr);
    expectRect(odd->bounds(), 10.5f, 10.5f, 20, 20);
    EXPECT_EQ(odd->lineWidth(), 1);
    expectRect(aliasedPathWithViewScale(*rect, 1, 2)->bounds(), 10, 10, 20, 20);
    expectRect(aliasedPathWithViewScale(*rect, 1, 0)->bounds(), 10, 10, 20, 20);
    // At view scale 2 the grid is half a unit: 20.6 device pixels round to 21, 1 pixel wide.
    expectRect(aliasedPathWithViewScale(*rect, 2, 1)->bounds(), 10.75f, 10.25f, 20, 20);

    EXPECT_EQ(aliasedPathWithViewScale(*rect, 1, 1.5f).get(), rect.get());
    Ref<BezierPath> empty = BezierPath::make();
    EXPECT_EQ(aliasedPathWithViewScale(*empty, 1, 1).get(), empty.get());

    // Through a context, the grid is its device space: a 3-unit outline stroked there covers
    // whole pixels only, every touched pixel fully painted.
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        Ref<BezierPath> snapped = aliasedPathInContext(*rect, *context, 3);
        expectRect(snapped->bounds(), 10.5f, 10.5f, 20, 20);
        snapped->setLineWidth(3);
        context->setLineAttributes(*snapped);
        context->strokePath(*snapped);
    }
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            EXPECT_TRUE(alpha == 0 || alpha == 255) << x << ", " << y << ": " << alpha;
            painted += alpha == 255;
        }
    }
    EXPECT_EQ(painted, 23 * 23 - 17 * 17);
}

TEST(KRRBezierPathAdditionsTest, OwnPathStrokesInTheCurrentContext)
{
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        CurrentGraphicsContextScope scope(context.get(), false);
        KRRBezierPath::strokeRect(Rect::makeXYWH(2.5f, 2.5f, 10, 10));
        KRRBezierPath::strokeLineFromPoint({2, 16.5f}, {18, 16.5f});
    }
    // y up: user y is pixel row 19 − y.
    auto alphaAt = [&](int x, int y) { return qAlpha(image.pixel(x, 19 - y)); };
    EXPECT_EQ(alphaAt(2, 7), 255);
    EXPECT_EQ(alphaAt(12, 7), 255);
    EXPECT_EQ(alphaAt(7, 2), 255);
    EXPECT_EQ(alphaAt(7, 7), 0);
    EXPECT_EQ(alphaAt(10, 16), 255);
    EXPECT_EQ(alphaAt(10, 15), 0);
    EXPECT_EQ(alphaAt(1, 16), 0);
}

TEST(KRRBezierPathAdditionsTest, UnitesTheAreasOfTwoPaths)
{
    Ref<BezierPath> left = BezierPath::bezierPathWithRect(Rect::makeXYWH(0, 0, 20, 20));
    Ref<BezierPath> right = BezierPath::bezierPathWithRect(Rect::makeXYWH(10, 10, 20, 20));
    Ref<KRRBezierPath> overlapping = uniteWithBezierPath(*left, *right);
    EXPECT_EQ(overlapping->bounds(), Rect::makeXYWH(0, 0, 30, 30));
    for (const Point inside : {Point{5, 5}, Point{15, 15}, Point{25, 25}})
        EXPECT_TRUE(overlapping->containsPoint(inside)) << inside.x;
    EXPECT_FALSE(overlapping->containsPoint(Point{25, 5})) << "the union is no box";
    EXPECT_EQ(overlapping->elementCount(), 9u) << "one outline of eight corners: a move, seven lines, a close";

    Ref<BezierPath> apart = BezierPath::bezierPathWithRect(Rect::makeXYWH(50, 0, 10, 10));
    Ref<KRRBezierPath> two = uniteWithBezierPath(*left, *apart);
    EXPECT_TRUE(two->containsPoint(Point{5, 5}));
    EXPECT_TRUE(two->containsPoint(Point{55, 5}));
    EXPECT_FALSE(two->containsPoint(Point{35, 5}));
}

TEST(KRRBezierPathAdditionsTest, AUnionKeepsHolesAndFlattensCurves)
{
    // An even-odd ring: the hole stays a hole in the union's non-zero fill.
    Ref<BezierPath> ring = BezierPath::bezierPathWithRect(Rect::makeXYWH(0, 0, 40, 40));
    ring->appendBezierPathWithRect(Rect::makeXYWH(10, 10, 20, 20));
    ring->setWindingRule(BezierPath::WindingRule::EvenOdd);
    Ref<BezierPath> disc = BezierPath::bezierPathWithOvalInRect(Rect::makeXYWH(60, 0, 40, 40));
    Ref<KRRBezierPath> united = uniteWithBezierPath(*ring, *disc);
    EXPECT_EQ(united->windingRule(), BezierPath::WindingRule::NonZero);
    EXPECT_TRUE(united->containsPoint(Point{5, 20}));
    EXPECT_FALSE(united->containsPoint(Point{20, 20})) << "the hole";
    EXPECT_TRUE(united->containsPoint(Point{80, 20}));
    EXPECT_FALSE(united->containsPoint(Point{62, 2})) << "outside the disc's curve, inside its box";
    for (const BezierPath::Element& element : united->elements())
        EXPECT_NE(element.type, BezierPath::ElementType::CurveTo);
    const Rect discBounds = Rect::makeXYWH(60, 0, 40, 40);
    EXPECT_NEAR(united->bounds().maxX(), discBounds.maxX(), 0.7);
}

TEST(KRRBezierPathAdditionsTest, AUnionWithoutAreaIsEmpty)
{
    Ref<BezierPath> line = BezierPath::make();
    line->moveToPoint(Point{0, 0});
    line->lineToPoint(Point{10, 0});
    EXPECT_TRUE(uniteWithBezierPath(*line, *BezierPath::make())->isEmpty());
    Ref<BezierPath> far = BezierPath::bezierPathWithRect(Rect::makeXYWH(0, 0, INFINITY, 10));
    EXPECT_TRUE(uniteWithBezierPath(*far, *BezierPath::make())->isEmpty()) << "no number, no area";
}

TEST(KRRBezierPathAdditionsTest, OffsettingGrowsWithRoundCornersAndShrinksInward)
{
    Ref<BezierPath> box = BezierPath::bezierPathWithRect(Rect::makeXYWH(0, 0, 20, 10));
    Ref<KRRBezierPath> grown = bezierPathByOffsettingPath(*box, 6, 1);
    expectRect(grown->bounds(), -6, -6, 32, 22);
    EXPECT_TRUE(grown->containsPoint(Point{-5, 5})) << "beside an edge, within the distance";
    // A round corner stays within the distance of the corner: the box corner of the grown bounds
    // is 6·√2 away, so it lies outside, while a miter join reaches it.
    EXPECT_FALSE(grown->containsPoint(Point{-5.5f, -5.5f}));
    EXPECT_TRUE(grown->containsPoint(Point{-4, -4}));
    EXPECT_TRUE(bezierPathByOffsettingPath(*box, 6, 0)->containsPoint(Point{-5.5f, -5.5f}));
    EXPECT_GT(grown->elementCount(), 9u) << "the round joins are flattened into several corners";

    expectRect(bezierPathByOffsettingPath(*box, -2, 1)->bounds(), 2, 2, 16, 6);
    EXPECT_TRUE(bezierPathByOffsettingPath(*box, -6, 1)->isEmpty()) << "shrunk away";
    EXPECT_TRUE(bezierPathByOffsettingPath(*box, NAN, 1)->isEmpty());
    Ref<BezierPath> line = pathAdditionsPolyline({Point{0, 0}, Point{10, 0}});
    EXPECT_TRUE(bezierPathByOffsettingPath(*line, 3, 1)->isEmpty()) << "no area to grow";
}

TEST(KRRBezierPathAdditionsTest, RectanglesAreClosedAxisAlignedRightAngles)
{
    struct Case {
        const char* name;
        Ref<BezierPath> path;
        bool rectangular;
    };
    Ref<BezierPath> curved = BezierPath::bezierPathWithOvalInRect(Rect::makeXYWH(0, 0, 10, 10));
    Ref<BezierPath> twoSubpaths = BezierPath::bezierPathWithRect(Rect::makeXYWH(0, 0, 10, 10));
    twoSubpaths->appendBezierPathWithRect(Rect::makeXYWH(20, 0, 10, 10));
    const Case cases[] = {
        {"rectangle", BezierPath::bezierPathWithRect(Rect::makeXYWH(5, 5, 30, 20)), true},
        {"closed by a line back to the start",
            pathAdditionsPolyline({{0, 0}, {30, 0}, {30, 20}, {0, 20}, {0, 0}}), true},
        {"open", pathAdditionsPolyline({{0, 0}, {30, 0}, {30, 20}, {0, 20}}), false},
        {"rotated", pathAdditionsPolyline({{10, 0}, {20, 10}, {10, 20}, {0, 10}}, true), false},
        {"parallelogram", pathAdditionsPolyline({{0, 0}, {30, 0}, {40, 20}, {10, 20}}, true), false},
        {"oval", curved, false},
        {"two rectangles", twoSubpaths, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isRectangular(*c.path), c.rectangular);
    }
}

TEST(KRRBezierPathAdditionsTest, LineSegmentsAreAMoveAndOneStraightElement)
{
    Ref<BezierPath> straightCurve = BezierPath::make();
    straightCurve->moveToPoint(Point::make(0, 0));
    straightCurve->curveToPoint(Point::make(30, 0), Point::make(10, 0), Point::make(20, 0));
    Ref<BezierPath> bowed = BezierPath::make();
    bowed->moveToPoint(Point::make(0, 0));
    bowed->curveToPoint(Point::make(30, 0), Point::make(10, 10), Point::make(20, 10));
    EXPECT_TRUE(isLineSegment(*pathAdditionsPolyline({{0, 0}, {30, 5}})));
    EXPECT_TRUE(isLineSegment(*straightCurve));
    EXPECT_FALSE(isLineSegment(*bowed));
    EXPECT_FALSE(isLineSegment(*pathAdditionsPolyline({{0, 0}, {30, 5}, {40, 5}})));
}

TEST(KRRBezierPathAdditionsTest, GradientIsTheUnitDirectionOfAnElement)
{
    Ref<BezierPath> path = pathAdditionsPolyline({{0, 0}, {10, 0}, {10, 0}, {10, 20}});
    expectPoint(gradientAt(*path, 0.5f, 1), 1, 0);
    expectPoint(gradientAt(*path, 0.5f, 3), 0, 1);
    expectPoint(gradientAt(*path, 0.5f, 0), 0, 0); // a move has no direction
    expectPoint(gradientAt(*path, 0.5f, 2), 0, 0); // nor has an element without length
    expectPoint(gradientAt(*path, 0.5f, 9), 0, 0);

    Ref<BezierPath> curve = BezierPath::make();
    curve->moveToPoint(Point::make(0, 0));
    curve->curveToPoint(Point::make(10, 10), Point::make(0, 10), Point::make(0, 10));
    const Point start = gradientAt(*curve, 0, 1); // clamped to 0.01: nearly straight down
    EXPECT_NEAR(std::hypot(start.x, start.y), 1, 1e-5);
    EXPECT_GT(start.y, 0.99f);
}

TEST(KRRBezierPathAdditionsTest, CopyingThePartBetweenTwoParameters)
{
    Ref<BezierPath> path = pathAdditionsPolyline({{0, 0}, {10, 0}, {10, 20}});
    Ref<BezierPath> part = copyFromSegment(*path, 1, 0.5f, 2, 0.5f);
    ASSERT_EQ(part->elementCount(), 3u);
    expectPoint(part->elementAtIndex(0).points[0], 5, 0);
    expectPoint(part->elementAtIndex(1).points[0], 10, 0);
    expectPoint(part->elementAtIndex(2).points[0], 10, 10);
    Ref<BezierPath> toEnd = copyFromSegment(*path, 2, 0.25f, -1, 0);
    ASSERT_EQ(toEnd->elementCount(), 2u);
    expectPoint(toEnd->elementAtIndex(0).points[0], 10, 5);
    expectPoint(toEnd->currentPoint(), 10, 20);
}

TEST(KRRBezierPathAdditionsTest, ReversingRunsEachSubpathBackwardsWithSwappedControls)
{
    Ref<BezierPath> path = BezierPath::make();
    path->moveToPoint(Point{0, 0});
    path->curveToPoint(Point{10, 0}, Point{1, 5}, Point{9, 5});
    path->lineToPoint(Point{10, 10});
    path->moveToPoint(Point{20, 0});
    path->lineToPoint(Point{30, 0});
    path->lineToPoint(Point{30, 10});
    path->closePath();

    const Ref<BezierPath> reversed = bezierPathByReversingPath(*path);
    using Type = BezierPath::ElementType;
    const std::vector<BezierPath::Element> expected = {
        {Type::MoveTo, {Point{20, 0}}},
        {Type::LineTo, {Point{30, 10}}},
        {Type::LineTo, {Point{30, 0}}},
        {Type::LineTo, {Point{20, 0}}},
        {Type::ClosePath, {}},
        {Type::MoveTo, {Point{10, 10}}},
        {Type::LineTo, {Point{10, 0}}},
        {Type::CurveTo, {Point{9, 5}, Point{1, 5}, Point{0, 0}}},
    };
    ASSERT_EQ(reversed->elementCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(reversed->elementAtIndex(i) == expected[i]);
    }
    EXPECT_TRUE(bezierPathByReversingPath(*BezierPath::make())->isEmpty());
}
