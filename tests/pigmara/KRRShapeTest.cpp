#include "KRRShape.h"

#include "KRRCanvas.h"
#include "KRRLineEnd.h"
#include "KRRShapePainter.h"
#include "KRRStroke.h"

#include "AffineTransformObject.h"
#include "Array.h"
#include "BezierPath.h"
#include "Color.h"
#include "GraphicsContext.h"
#include "TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace {

Ref<BezierPath> shapeTestLine(Point from, Point to)
{
    Ref<BezierPath> path = BezierPath::make();
    path->moveToPoint(from);
    path->lineToPoint(to);
    return path;
}

/// A zig-zag of `elements` elements (a move and lines), off the pixel grid.
Ref<BezierPath> shapeTestZigZag(int elements)
{
    Ref<BezierPath> path = BezierPath::make();
    path->moveToPoint({10.3f, 10.3f});
    for (int i = 1; i < elements; ++i)
        path->lineToPoint({10.3f + 4.0f * float(i), i % 2 ? 30.7f : 10.3f});
    return path;
}

void expectShapeRectNear(const Rect& actual, const Rect& expected)
{
    EXPECT_NEAR(actual.minX(), expected.minX(), 1e-4);
    EXPECT_NEAR(actual.minY(), expected.minY(), 1e-4);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-4);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-4);
}

/// Shows which path the shape would draw.
class ShapeTestProbe : public KRRShape {
public:
    static Ref<ShapeTestProbe> make(BezierPath* path)
    {
        Ref<ShapeTestProbe> probe = Ref<ShapeTestProbe>::adopt(new ShapeTestProbe);
        probe->setPath(path);
        return probe;
    }
    using KRRShape::p_transformedPathWithAntialiasingAdjustmentForContext;

protected:
    ShapeTestProbe() = default;
    ~ShapeTestProbe() override = default;
};

/// A fill that keeps the renderable it paints, as image fills do.
class ShapeTestOwnedFill : public Object, public KRRShapePainter {
public:
    static Ref<ShapeTestOwnedFill> make() { return Ref<ShapeTestOwnedFill>::adopt(new ShapeTestOwnedFill); }
    void paintShape(KRRShape& shape) override
    {
        ++paints;
        paintedTransform = shape.transform()->transformStruct();
        if (Ref<AffineTransformObject> gradient = shape.gradientTransform())
            paintedGradientTransform = gradient->transformStruct();
    }
    void paintRect(const Rect&) override {}
    bool respondsToSetOwner() const override { return true; }
    void setOwner(KRRRenderable* renderable) override { owner = renderable; }
    bool respondsToSetDynamicallyTransforming() const override { return true; }
    void setDynamicallyTransforming(bool transforming) override { this->transforming = transforming; }

    KRRRenderable* owner = nullptr;
    bool transforming = false;
    int paints = 0;
    AffineTransform paintedTransform;
    AffineTransform paintedGradientTransform;

protected:
    ShapeTestOwnedFill() = default;
    ~ShapeTestOwnedFill() override = default;
};

/// A stroke of a class of its own: it draws its path exactly.
class ShapeTestSmartStroke : public KRRStroke {
    TV_OBJECT(ShapeTestSmartStroke)
public:
    static Ref<ShapeTestSmartStroke> make() { return Ref<ShapeTestSmartStroke>::adopt(new ShapeTestSmartStroke); }

protected:
    ShapeTestSmartStroke() = default;
    ~ShapeTestSmartStroke() override = default;
};

} // namespace

TV_DEFINE_CLASS(ShapeTestSmartStroke, KRRStroke)

TEST(KRRShapeTest, SettingThePathMovesItToTheOriginAndTheShapeToWhereItWas)
{
    Ref<BezierPath> rect = BezierPath::bezierPathWithRect(Rect::makeXYWH(10, 20, 100, 50));
    Ref<KRRShape> shape = KRRShape::shapeWithBezierPath(rect.get());
    EXPECT_EQ(shape->path(), rect.get()) << "the caller's path object itself";
    EXPECT_EQ(rect->controlPointBounds(), Rect::makeXYWH(0, 0, 100, 50));
    EXPECT_EQ(shape->naturalSize(), (Size{100, 50}));
    EXPECT_EQ(shape->transform()->transformStruct().tX, 10.0f);
    EXPECT_EQ(shape->transform()->transformStruct().tY, 20.0f);
    EXPECT_EQ(shape->transformedPath()->controlPointBounds(), Rect::makeXYWH(10, 20, 100, 50));

    Ref<KRRShape> kept = KRRShape::make();
    kept->offsetTo({5, 5});
    kept->setPath(BezierPath::bezierPathWithRect(Rect::makeXYWH(10, 20, 100, 50)).get(), false);
    EXPECT_EQ(kept->path()->controlPointBounds(), Rect::makeXYWH(0, 0, 100, 50));
    EXPECT_EQ(kept->transform()->transformStruct().tX, 5.0f) << "without preserving the offset it stays";
}

TEST(KRRShapeTest, ANewShapeFillsWhiteAndStrokesWithTheDefaultStroke)
{
    Ref<KRRShape> shape = KRRShape::shapeWithRect(Rect::makeXYWH(0, 0, 10, 10));
    ASSERT_TRUE(shape->fill());
    EXPECT_TRUE(shape->fill()->isEqual(Color::white().get()));
    ASSERT_TRUE(shape->stroke());
    EXPECT_EQ(shape->stroke()->width(), 1.0f);
    EXPECT_TRUE(shape->stroke()->color()->isEqual(Color::black().get()));
    EXPECT_TRUE(shape->defeatsAntialiasing());
    EXPECT_FALSE(shape->headLineEnd());
    EXPECT_EQ(shape->styles()->count(), 2u);

    shape->setFill(nullptr);
    ASSERT_EQ(shape->styles()->count(), 1u);
    EXPECT_EQ(shape->styles()->objectAtIndex(0).get(), static_cast<Object*>(shape->stroke()));
}

TEST(KRRShapeTest, AMissingPathIsReportedAndLeavesNoBounds)
{
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    Ref<KRRShape> shape = KRRShape::make();
    shape->setPath(nullptr);
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("invalid nil value for variable/parameter path")));
    EXPECT_FALSE(shape->transformedPath());
    EXPECT_FALSE(shape->strokedPath());
    EXPECT_EQ(shape->alignmentBounds(), Rect::zero());
    EXPECT_FALSE(shape->containsPoint({0, 0}));
}

TEST(KRRShapeTest, AlignmentBoundsMeasureTheStrokeWithItsOwnCap)
{
    const struct {
        const char* name;
        unsigned cap;
        bool strokedPathFirst;
        bool interior;
        Rect expected;
    } cases[] = {
        {"butt", 0, false, false, Rect::makeXYWH(-2, -2, 104, 4)},
        {"round", 1, true, false, Rect::makeXYWH(-2, -2, 104, 4)},
        {"square, stroked path built first", 2, true, false, Rect::makeXYWH(-2.84f, -2.84f, 105.68f, 5.68f)},
        // Measured before anything set the stroke's cap on the path: the cap is still the stroke's.
        {"square, nothing built", 2, false, false, Rect::makeXYWH(-2.84f, -2.84f, 105.68f, 5.68f)},
        {"interior", 2, false, true, Rect::makeXYWH(0, 0, 100, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<KRRShape> shape = KRRShape::shapeWithBezierPath(shapeTestLine({0, 0}, {100, 0}).get());
        shape->setStroke(
            KRRStroke::create(Color::black().get(), 4, c.cap, 0, KRRStrokePattern::solidPattern().get()).get());
        shape->setWantsInteriorStroke(c.interior);
        if (c.strokedPathFirst) {
            ASSERT_TRUE(shape->strokedPath());
        }
        expectShapeRectNear(shape->alignmentBounds(), c.expected);
    }
}

TEST(KRRShapeTest, ATranslationMovesTheStrokedPathAndARotationDropsIt)
{
    Ref<KRRShape> shape = KRRShape::shapeWithBezierPath(shapeTestLine({0, 0}, {100, 0}).get());
    BezierPath* stroked = shape->strokedPath();
    ASSERT_TRUE(stroked);
    EXPECT_EQ(stroked, shape->transformedPath()) << "the stroke sets up the transformed path itself";
    shape->offsetBy({5, 7});
    EXPECT_EQ(shape->strokedPath(), stroked) << "a move keeps the stroked path";
    EXPECT_EQ(stroked->elementAtIndex(0).points[0], (Point{5, 7}));
    EXPECT_EQ(shape->transformedPath()->elementAtIndex(1).points[0], (Point{105, 7}));

    Ref<BezierPath> keep = Ref<BezierPath>::retain(stroked);
    shape->rotateByRadians(float(M_PI / 2), {5, 7});
    EXPECT_NE(shape->strokedPath(), keep.get());
    const Point end = shape->transformedPath()->elementAtIndex(1).points[0];
    EXPECT_NEAR(end.x, 5, 1e-3);
    EXPECT_NEAR(std::abs(end.y - 7), 100, 1e-3);
}

TEST(KRRShapeTest, HitTests)
{
    Ref<KRRShape> filled = KRRShape::shapeWithRect(Rect::makeXYWH(0, 0, 100, 100));
    Ref<KRRShape> hollow = KRRShape::shapeWithRect(Rect::makeXYWH(0, 0, 100, 100));
    hollow->setFill(nullptr);
    Ref<KRRShape> line = KRRShape::shapeWithBezierPath(shapeTestLine({0, 0}, {100, 0}).get());
    line->setStroke(nullptr);
    Ref<KRRShape> wide = KRRShape::shapeWithBezierPath(shapeTestLine({0, 0}, {100, 0}).get());
    wide->setStroke(KRRStroke::strokeWithColor(Color::black().get(), 14).get());

    const struct {
        const char* name;
        KRRShape* shape;
        Point point;
        bool hit;
    } cases[] = {
        {"inside the fill", filled.get(), {50, 50}, true},
        {"on the outline outside the fill", filled.get(), {-3, 50}, false},
        {"inside an unfilled outline", hollow.get(), {50, 50}, false},
        {"near an unfilled outline", hollow.get(), {-3, 50}, true},
        {"a line without a stroke, 9.5 off", line.get(), {50, 9.5f}, true},
        {"a line without a stroke, 10.5 off", line.get(), {50, 10.5f}, false},
        {"a 14-wide stroke, 13.5 off", wide.get(), {50, 13.5f}, true},
        {"a 14-wide stroke, 14.5 off", wide.get(), {50, 14.5f}, false},
        {"beyond the bounds grown by 10", wide.get(), {50, 17.5f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.shape->containsPoint(c.point), c.hit);
    }

    // Squashed to no width, nothing can be mapped back into the shape.
    filled->scaleXBy(0, 1, {0, 0});
    EXPECT_FALSE(filled->containsPoint({0, 50}));
}

TEST(KRRShapeTest, TransformedPathTestsUseTheCachedBounds)
{
    Ref<KRRShape> shape = KRRShape::shapeWithRect(Rect::makeXYWH(10, 10, 40, 20));
    EXPECT_TRUE(shape->transformedPathContainsPoint({20, 20}));
    EXPECT_FALSE(shape->transformedPathContainsPoint({5, 20}));
    EXPECT_TRUE(shape->intersectsRect(Rect::makeXYWH(45, 25, 10, 10)));
    EXPECT_FALSE(shape->intersectsRect(Rect::makeXYWH(60, 25, 10, 10)));
}

TEST(KRRShapeTest, AFillThatKeepsItsOwnerHearsOfItsShape)
{
    Ref<ShapeTestOwnedFill> fill = ShapeTestOwnedFill::make();
    {
        Ref<KRRShape> shape = KRRShape::shapeWithRect(Rect::makeXYWH(0, 0, 10, 10));
        shape->setFill(fill.get());
        EXPECT_EQ(fill->owner, shape.get());
        shape->setDynamicallyTransforming(true);
        EXPECT_TRUE(fill->transforming);
        shape->setFill(Color::white().get());
        EXPECT_EQ(fill->owner, nullptr) << "a replaced fill forgets the shape";
        shape->setFill(fill.get());
    }
    EXPECT_EQ(fill->owner, nullptr) << "the owner never outlives the shape";
}

TEST(KRRShapeTest, LineEndsFollowTheStroke)
{
    Ref<KRRShape> shape = KRRShape::shapeWithBezierPath(shapeTestLine({0, 0}, {100, 0}).get());
    shape->setHeadLineEnd(KRRLineEnd::simpleArrow().get());
    shape->setTailLineEnd(KRRLineEnd::filledCircle().get());
    EXPECT_TRUE(shape->headLineEnd());
    EXPECT_TRUE(shape->pathIsOpen());
    shape->setStroke(nullptr);
    EXPECT_FALSE(shape->headLineEnd()) << "no stroke, no line ends";
    EXPECT_FALSE(shape->tailLineEnd());
    shape->setHeadLineEnd(KRRLineEnd::simpleArrow().get());
    EXPECT_FALSE(shape->headLineEnd());

    // A line end of a particular stroke becomes the plain one of its name.
    shape->setStroke(KRRStroke::stroke().get());
    Ref<KRRLineEnd> special = KRRLineEnd::create(BezierPath::make(), {0, 0}, false, QStringLiteral("brush:open arrow"));
    shape->setHeadLineEnd(special.get());
    ASSERT_TRUE(shape->headLineEnd());
    EXPECT_EQ(shape->headLineEnd()->identifier(), QStringLiteral("open arrow"));
    Ref<KRRLineEnd> custom = KRRLineEnd::create(BezierPath::make(), {0, 0}, true, QString());
    EXPECT_EQ(KRRStroke::stroke()->strokeLineEnd(custom.get()).get(), custom.get());
    Ref<KRRLineEnd> named = KRRLineEnd::create(BezierPath::make(), {0, 0}, true, QStringLiteral("filled circle"));
    EXPECT_EQ(KRRStroke::stroke()->strokeLineEnd(named.get()).get(), named.get());

    Ref<KRRShape> closed = KRRShape::shapeWithRect(Rect::makeXYWH(0, 0, 10, 10));
    EXPECT_FALSE(closed->pathIsOpen());
}

TEST(KRRShapeTest, SnapsOnlyPlainStrokesOfShortPathsOnScreen)
{
    Ref<KRRCanvas> canvas = KRRCanvas::create(Rect::makeXYWH(0, 0, 200, 100));
    canvas->setUsesCompositor(false);
    const auto snaps = [&](KRRShape& shape) {
        Ref<BezierPath> drawn
            = static_cast<ShapeTestProbe&>(shape).p_transformedPathWithAntialiasingAdjustmentForContext(nullptr);
        return drawn.get() != shape.transformedPath();
    };
    Ref<ShapeTestProbe> ten = ShapeTestProbe::make(shapeTestZigZag(10).get());
    Ref<ShapeTestProbe> thirty = ShapeTestProbe::make(shapeTestZigZag(30).get());
    Ref<ShapeTestProbe> smart = ShapeTestProbe::make(shapeTestZigZag(10).get());
    Ref<ShapeTestSmartStroke> smartStroke = ShapeTestSmartStroke::make();
    smartStroke->setPattern(KRRStrokePattern::shortDashPattern().get());
    smart->setStroke(smartStroke.get());
    Ref<ShapeTestProbe> exact = ShapeTestProbe::make(shapeTestZigZag(10).get());
    exact->setDefeatsAntialiasing(false);
    Ref<ShapeTestProbe> tiny
        = ShapeTestProbe::make(BezierPath::bezierPathWithRect(Rect::makeXYWH(3.3f, 3.3f, 0.5f, 0.5f)).get());
    for (KRRShape* shape : {static_cast<KRRShape*>(ten.get()), static_cast<KRRShape*>(thirty.get()),
                            static_cast<KRRShape*>(smart.get()), static_cast<KRRShape*>(exact.get()),
                            static_cast<KRRShape*>(tiny.get())})
        shape->setCanvas(canvas.get());

    EXPECT_TRUE(snaps(*ten));
    EXPECT_FALSE(snaps(*thirty));
    EXPECT_FALSE(snaps(*smart));
    EXPECT_FALSE(snaps(*exact));
    EXPECT_FALSE(snaps(*tiny));

    canvas->setRenderingDestination(KRRRenderingDestinationNonScreen);
    EXPECT_FALSE(snaps(*ten)) << "printing draws the exact path";

    for (KRRShape* shape : {static_cast<KRRShape*>(ten.get()), static_cast<KRRShape*>(thirty.get()),
                            static_cast<KRRShape*>(smart.get()), static_cast<KRRShape*>(exact.get()),
                            static_cast<KRRShape*>(tiny.get())})
        shape->setCanvas(nullptr);
}

TEST(KRRShapeTest, TheStrokeIsCutBackUnderTheLineEnds)
{
    // Arrows longer than the path cover it whole: one segment between the points half a width
    // beyond each arrow's base (a twentieth of a unit for older documents).
    Ref<KRRShape> shape = KRRShape::shapeWithBezierPath(shapeTestLine({0, 0}, {3, 0}).get());
    shape->setHeadLineEnd(KRRLineEnd::simpleArrow().get());
    shape->setTailLineEnd(KRRLineEnd::simpleArrow().get());
    const struct {
        const char* name;
        Ref<BezierPath> cut;
        float from, to;
    } cases[] = {
        {"current", shape->clippedStrokedPath(), 5.5f, -2.5f},
        {"legacy", shape->legacyClippedStrokedPath(), 5.95f, -2.95f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.cut);
        ASSERT_EQ(c.cut->elementCount(), 2u);
        EXPECT_NEAR(c.cut->elementAtIndex(0).points[0].x, c.from, 1e-4);
        EXPECT_NEAR(c.cut->elementAtIndex(1).points[0].x, c.to, 1e-4);
        EXPECT_EQ(c.cut->lineWidth(), 1.0f);
        EXPECT_NE(c.cut.get(), shape->strokedPath());
    }

    Ref<KRRShape> wide = KRRShape::shapeWithBezierPath(shapeTestLine({0, 0}, {100, 0}).get());
    wide->setStroke(KRRStroke::strokeWithColor(Color::black().get(), 6).get());
    wide->setHeadLineEnd(KRRLineEnd::simpleArrow().get());
    EXPECT_NEAR(wide->headPoint().x, 76, 1e-3);
    const Ref<BezierPath> cut = wide->clippedStrokedPath();
    ASSERT_TRUE(cut);
    EXPECT_NEAR(cut->currentPoint().x, 79, 1e-3);
    EXPECT_EQ(cut->lineWidth(), 6.0f);

    Ref<KRRShape> closed = KRRShape::shapeWithRect(Rect::makeXYWH(0, 0, 10, 10));
    closed->setHeadLineEnd(KRRLineEnd::simpleArrow().get());
    EXPECT_EQ(closed->clippedStrokedPath().get(), closed->strokedPath());
    EXPECT_EQ(closed->legacyClippedStrokedPath().get(), closed->strokedPath());
}

TEST(KRRShapeTest, PaintersOfASnappedLineSeeAFiniteCorrection)
{
    // A horizontal line has no height to scale: the correction onto the snapped box only moves it.
    Ref<KRRCanvas> canvas = KRRCanvas::create(Rect::makeXYWH(0, 0, 100, 40));
    canvas->setUsesCompositor(false);
    Ref<KRRShape> line = KRRShape::shapeWithBezierPath(shapeTestLine({10.3f, 20.3f}, {90.3f, 20.3f}).get());
    Ref<ShapeTestOwnedFill> fill = ShapeTestOwnedFill::make();
    line->setFill(fill.get());
    line->setCanvas(canvas.get());
    QImage image(100, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        CurrentGraphicsContextScope current(context.get(), true);
        line->renderIntoContext(*context);
        context->flush();
    }
    line->setCanvas(nullptr);
    ASSERT_EQ(fill->paints, 1);
    const AffineTransform& t = fill->paintedTransform;
    const AffineTransform& g = fill->paintedGradientTransform;
    for (float value : {t.m11, t.m12, t.m21, t.m22, t.tX, t.tY, g.m11, g.m22, g.tX, g.tY})
        EXPECT_TRUE(std::isfinite(value));
    EXPECT_EQ(t.m22, 1.0f);
    EXPECT_NE(t.tY, 20.3f) << "moved onto the snapped line";
    EXPECT_EQ(fill->owner, line.get()) << "the fill's owner is the shape again after the temporary one";
}
