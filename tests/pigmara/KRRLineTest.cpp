#include "KRRLine.h"

#include "KRRLineEnd.h"
#include "KRRStroke.h"

#include "PigmaraTestSupport.h"

#include "AffineTransformObject.h"
#include "Color.h"
#include "GraphicsContext.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

using pigmaratest::RecordingCanvas;

namespace {

Ref<KRRLine> lineTestLine(Point tail, Point head, float width, unsigned cap = 0)
{
    Ref<KRRLine> line = KRRLine::lineWithTail(tail, head);
    Ref<KRRStroke> stroke = KRRStroke::strokeWithColor(Color::black().get(), width);
    stroke->setCap(cap);
    line->setStroke(stroke.get());
    return line;
}

struct LineTestEnds {
    Point tail;
    Point head;
};

LineTestEnds lineTestVisibleEnds(const KRRLine& line, const GraphicsContext* context = nullptr)
{
    LineTestEnds ends;
    line._getTail(&ends.tail, &ends.head, context);
    return ends;
}

} // namespace

TEST(KRRLineTest, MeasuresItsSegment)
{
    Ref<KRRLine> line = KRRLine::make();
    EXPECT_NEAR(line->lineLength(), 141.42, 0.01);
    EXPECT_FLOAT_EQ(line->angle(), float(M_PI / 4));
    EXPECT_FALSE(line->isAxisAligned());
    EXPECT_EQ(line->center(), (Point{50, 50}));
    EXPECT_FLOAT_EQ(line->stroke()->width(), 1.0f);

    Ref<KRRLine> dot = KRRLine::lineWithTail(Point{5, 7}, Point{5, 7});
    EXPECT_FLOAT_EQ(dot->angle(), 0);
    EXPECT_TRUE(dot->isAxisAligned());
    EXPECT_TRUE(dot->_isHorizontal());
    EXPECT_EQ(dot->geometricBounds(), Rect::makeXYWH(5, 7, 1, 1));
    dot->setDefeatsAntialiasing(false);
    dot->setHeadLineEnd(KRRLineEnd::simpleArrow().get());
    const LineTestEnds ends = lineTestVisibleEnds(*dot);
    EXPECT_EQ(ends.head, (Point{5, 7})) << "no pull-back without a direction";

    Ref<KRRLine> vertical = KRRLine::lineWithTail(Point{0, 0}, Point{0, 10});
    EXPECT_TRUE(vertical->isAxisAligned());
    EXPECT_FALSE(vertical->_isHorizontal());
}

TEST(KRRLineTest, SnapsThinAxisAlignedLinesToThePixelGrid)
{
    const struct {
        Point tail, head;
        float width;
        unsigned cap;
        Point visibleTail, visibleHead;
    } cases[] = {
        {{10.3f, 20.2f}, {50.7f, 20.2f}, 1, 0, {10, 20.5f}, {51, 20.5f}},
        {{10.3f, 20.2f}, {50.7f, 20.2f}, 1, 1, {10.5f, 20.5f}, {51.5f, 20.5f}},
        {{10.3f, 20.2f}, {50.7f, 20.2f}, 2, 0, {10, 20}, {51, 20}},
        {{20.2f, 10.3f}, {20.2f, 50.7f}, 3, 2, {20.5f, 10.5f}, {20.5f, 51.5f}},
        {{10.3f, 20.2f}, {50.7f, 30.2f}, 1, 0, {10.3f, 20.2f}, {50.7f, 30.2f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " cap " << c.cap << " to " << c.head.x);
        Ref<KRRLine> line = lineTestLine(c.tail, c.head, c.width, c.cap);
        const LineTestEnds ends = lineTestVisibleEnds(*line);
        EXPECT_NEAR(ends.tail.x, c.visibleTail.x, 1e-5);
        EXPECT_NEAR(ends.tail.y, c.visibleTail.y, 1e-5);
        EXPECT_NEAR(ends.head.x, c.visibleHead.x, 1e-5);
        EXPECT_NEAR(ends.head.y, c.visibleHead.y, 1e-5);
    }
    Ref<KRRLine> unsnapped = lineTestLine({10.3f, 20.2f}, {50.7f, 20.2f}, 1);
    unsnapped->setDefeatsAntialiasing(false);
    EXPECT_EQ(lineTestVisibleEnds(*unsnapped).tail, (Point{10.3f, 20.2f}));
}

TEST(KRRLineTest, PullsItsVisibleEndBackUnderALineEnd)
{
    Ref<KRRLine> line = lineTestLine({0, 0}, {100, 0}, 4);
    line->setDefeatsAntialiasing(false);
    line->setHeadLineEnd(KRRLineEnd::simpleArrow().get());
    const LineTestEnds ends = lineTestVisibleEnds(*line);
    // Six units of the arrow at 2.8 times for a width of 4.
    EXPECT_NEAR(ends.head.x, 100 - 6 * 2.8, 1e-4);
    EXPECT_FLOAT_EQ(ends.tail.x, 0);
    const Rect bounds = line->alignmentBounds();
    EXPECT_NEAR(bounds.maxX(), 100, 0.01) << "the arrow's tip lands on the head";
    EXPECT_FLOAT_EQ(bounds.minX(), 0) << "caps are not counted";
    EXPECT_TRUE(line->containsPoint(Point{99, 0})) << "inside the arrow";
}

TEST(KRRLineTest, IsHitWithinHalfItsWidthButAtLeastThreeUnits)
{
    const struct {
        float width;
        float accepted, refused;
    } cases[] = {{1, 2.9f, 3.1f}, {10, 4.9f, 5.1f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Ref<KRRLine> line = lineTestLine({0, 0}, {100, 0}, c.width);
        EXPECT_TRUE(line->containsPoint(Point{50, c.accepted}));
        EXPECT_FALSE(line->containsPoint(Point{50, c.refused}));
        EXPECT_FALSE(line->containsPoint(Point{101 + c.width, 0})) << "not past its end";
    }
    Ref<KRRLine> line = lineTestLine({0, 0}, {100, 0}, 1);
    EXPECT_TRUE(line->intersectsRect(Rect::makeXYWH(40, -1, 2, 2)));
    EXPECT_FALSE(line->intersectsRect(Rect::makeXYWH(40, 1, 2, 2)));
}

TEST(KRRLineTest, TransformsAndMovesItsPoints)
{
    Ref<KRRLine> line = lineTestLine({0, 0}, {100, 0}, 1);
    line->rotateByRadians(float(M_PI / 2), Point{0, 0});
    EXPECT_NEAR(line->head().x, 0, 1e-4);
    EXPECT_NEAR(line->head().y, 100, 1e-4);
    line->scaleXBy(1, 2, Point{0, 0});
    EXPECT_NEAR(line->head().y, 200, 1e-3) << "applied to the points as they are";
    line->offsetTo(Point{10, 10});
    EXPECT_NEAR(line->tail().x, 10, 1e-4);
    EXPECT_NEAR(line->tail().y, 10, 1e-4);
    EXPECT_NEAR(line->head().y, 210, 1e-3);
    Ref<KRRLine> vertical = lineTestLine({0, 0}, {0, 50}, 1);
    EXPECT_EQ(vertical->geometricBounds(), Rect::makeXYWH(0, 0, 1, 50)) << "a vertical line is one unit wide";
}

TEST(KRRLineTest, ATemporaryOffsetIsReplacedNotAddedAndRedrawsNothing)
{
    Ref<RecordingCanvas> canvas = RecordingCanvas::make();
    Ref<KRRLine> line = lineTestLine({0, 0}, {100, 0}, 1);
    line->setCanvas(canvas.get());
    canvas->reset();
    line->temporarilyOffsetBy(Point{10, 0});
    line->temporarilyOffsetBy(Point{5, 0});
    EXPECT_EQ(line->tail(), (Point{15, 0}));
    line->discardTemporaryOffset();
    EXPECT_EQ(line->tail(), (Point{10, 0})) << "only the second offset is taken back";
    EXPECT_EQ(line->temporaryOffset(), (Point{0, 0}));
    EXPECT_TRUE(canvas->erasedRects.empty());
    EXPECT_EQ(canvas->invalidations, 0);
    EXPECT_TRUE(line->autoInvalidates());
    line->setCanvas(nullptr);
}

TEST(KRRLineTest, MovingBothEndsRepaintsWhereTheLineWasAndIsNow)
{
    Ref<RecordingCanvas> canvas = RecordingCanvas::make();
    Ref<KRRLine> line = lineTestLine({10, 10}, {60, 10}, 1);
    line->setCanvas(canvas.get());
    const Rect before = line->geometricBounds();
    canvas->reset();
    line->setHead(Point{60, 110}, Point{10, 110});
    EXPECT_EQ(line->geometricBounds(), Rect::makeXYWH(10, 110, 50, 1)) << "moved along";
    bool oldAreaErased = false;
    for (const Rect& rect : canvas->erasedRects)
        oldAreaErased |= containsRect(rect, before);
    EXPECT_TRUE(oldAreaErased);
    EXPECT_EQ(canvas->invalidations, 1);
    line->setHead(Point{70, 110}, Point{10, 100});
    EXPECT_EQ(line->geometricBounds(), Rect::makeXYWH(10, 100, 60, 10)) << "computed again";
    line->setCanvas(nullptr);
}

TEST(KRRLineTest, FoldsItsStrokeColoursAlphaIntoItsOpacity)
{
    Ref<KRRLine> line = KRRLine::make();
    line->setStroke(KRRStroke::strokeWithColor(Color::calibratedRGB(1, 0, 0, 0.5f).get(), 1).get());
    line->setOpacity(0.8f);
    EXPECT_FLOAT_EQ(line->opacity(), 0.4f);
    EXPECT_FLOAT_EQ(line->opacityForCompositorLayer(), 0.4f);
}

TEST(KRRLineTest, DrawsOnWholePixelsWithItsColourOpaque)
{
    Ref<KRRLine> line = lineTestLine({10.3f, 20.2f}, {50.7f, 20.2f}, 1);
    line->setStroke(KRRStroke::strokeWithColor(Color::calibratedRGB(0, 0, 1, 0.5f).get(), 1).get());
    QImage image(80, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        context->translateCTM(0, 40);
        context->scaleCTM(1, -1);
        line->renderIntoContext(*context);
    }
    // Snapped in the bitmap's own pixel space, whose y runs upwards: the line at 20.2 lands on the
    // pixel row from canvas y = 19 to 20, exactly one row.
    EXPECT_EQ(image.pixel(30, 19), 0xFF0000FFu) << "one full pixel row, the alpha left to the layer";
    EXPECT_EQ(qAlpha(image.pixel(30, 18)), 0);
    EXPECT_EQ(qAlpha(image.pixel(30, 20)), 0);
    EXPECT_EQ(qAlpha(image.pixel(10, 19)), 255);
    EXPECT_EQ(qAlpha(image.pixel(51, 19)), 0) << "a butt cap ends at the snapped head";
}

TEST(KRRLineTest, AWidthThatDoesNotScaleKeepsItsDevicePixelsAtEveryZoom)
{
    const struct {
        bool scales;
        int rows;
    } cases[] = {{true, 4}, {false, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scales);
        Ref<KRRLine> line = lineTestLine({5, 10}, {35, 10}, 2);
        line->setDefeatsAntialiasing(false);
        line->setStrokeWidthScales(c.scales);
        // Drawn at twice the size: 2 device pixels to a canvas unit.
        QImage image(80, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(0);
        {
            Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
            context->translateCTM(0, 40);
            context->scaleCTM(2, -2);
            line->renderIntoContext(*context);
        }
        int rows = 0;
        for (int y = 0; y < 40; ++y)
            rows += qAlpha(image.pixel(40, y)) == 255 ? 1 : 0;
        EXPECT_EQ(rows, c.rows);
    }
}
