// Shapes drawn through the direct path, as printing and image export draw them, compared with
// reference images where the whole picture matters and with what single pixels must show.

#include "KRRShape.h"

#include "KRRCanvas.h"
#include "KRRColorAdditions.h"
#include "KRRCompositorLayer.h"
#include "KRRLineEnd.h"
#include "KRRStroke.h"

#include "PigmaraTestSupport.h"

#include "BezierPath.h"
#include "Color.h"
#include "GraphicsContext.h"

#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

/// Draws the shape on a white ground through the canvas's direct path, `scale` device pixels a
/// canvas unit, the canvas flipped as on screen.
QImage shapeDrawingRender(KRRShape& shape, KRRCanvas& canvas, Size size, float scale = 1)
{
    QImage image(int(size.width * scale), int(size.height * scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    canvas.setScale(scale, false);
    shape.setCanvas(&canvas);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        context->translateCTM(0, float(image.height()));
        context->scaleCTM(1, -1);
        context->scaleCTM(scale, scale);
        CurrentGraphicsContextScope current(context.get(), true);
        shape.renderLayeredIntoContext(*context);
        context->flush();
    }
    shape.setCanvas(nullptr);
    return image;
}

Ref<KRRCanvas> shapeDrawingCanvas()
{
    Ref<KRRCanvas> canvas = KRRCanvas::create(Rect::makeXYWH(0, 0, 100, 60));
    canvas->setUsesCompositor(false);
    return canvas;
}

Ref<BezierPath> shapeDrawingLine(Point from, Point to)
{
    Ref<BezierPath> path = BezierPath::make();
    path->moveToPoint(from);
    path->lineToPoint(to);
    return path;
}

/// How much ink lies along the row from `x` on until the first blank pixel, in pixels of full
/// coverage.
double shapeDrawingRunLength(const QImage& image, int x, int y)
{
    double ink = 0;
    for (; x < image.width(); ++x) {
        const double coverage = 1.0 - qRed(image.pixel(x, y)) / 255.0;
        if (coverage < 0.02)
            break;
        ink += coverage;
    }
    return ink;
}

int shapeDrawingFirstInk(const QImage& image, int y)
{
    for (int x = 0; x < image.width(); ++x) {
        if (qRed(image.pixel(x, y)) < 250)
            return x;
    }
    return -1;
}

} // namespace

// A half-transparent red line with an arrow head: the stroke runs on under the arrow's base, and
// the two are blended once, so the overlap is as light as the rest. The reference was made from
// this drawing and checked by eye: a pink line and a pink arrow of one even tone, pointing right.
TEST(KRRShapeDrawingTest, AHalfTransparentStrokeAndItsArrowAreBlendedOnce)
{
    Ref<KRRCanvas> canvas = shapeDrawingCanvas();
    Ref<KRRShape> shape = KRRShape::shapeWithBezierPath(shapeDrawingLine({10, 30}, {90, 30}).get());
    shape->setStroke(KRRStroke::strokeWithColor(Color::calibratedRGB(1, 0, 0, 0.5f).get(), 6).get());
    shape->setHeadLineEnd(KRRLineEnd::simpleArrow().get());
    const QImage image = shapeDrawingRender(*shape, *canvas, {100, 60});

    const QRgb pink = qRgb(255, 128, 128);
    EXPECT_LE(pigmaratest::channelDistance(image.pixel(40, 30), pink), 2) << "the line";
    // The arrow (24 long for a 6-wide stroke) begins at 66; the stroke runs on to 69 under it.
    EXPECT_LE(pigmaratest::channelDistance(image.pixel(67, 30), pink), 2) << "where stroke and arrow overlap";
    EXPECT_LE(pigmaratest::channelDistance(image.pixel(75, 30), pink), 2) << "the arrow";
    EXPECT_EQ(image.pixel(40, 40), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(92, 30), qRgb(255, 255, 255)) << "the tip ends at the path's end";

    const int distance = pigmaratest::distanceFromReference(image, QStringLiteral("shape-half-transparent-arrow.png"));
    EXPECT_GE(distance, 0) << "missing reference";
    EXPECT_LE(distance, 2);
}

// A 6-unit stroke with a simple arrow on a 100-unit line: the arrow's tip lands on the path's
// end, its base 24 back, and the stroke stops under it.
TEST(KRRShapeDrawingTest, AnArrowHeadEndsAtThePathsEnd)
{
    Ref<KRRCanvas> canvas = shapeDrawingCanvas();
    Ref<KRRShape> shape = KRRShape::shapeWithBezierPath(shapeDrawingLine({0, 20}, {100, 20}).get());
    shape->setStroke(KRRStroke::strokeWithColor(Color::black().get(), 6).get());
    shape->setHeadLineEnd(KRRLineEnd::simpleArrow().get());
    EXPECT_NEAR(shape->headPoint().x, 76, 1e-3);
    const QImage image = shapeDrawingRender(*shape, *canvas, {120, 40});
    EXPECT_LT(qRed(image.pixel(98, 20)), 200) << "ink up to the tip";
    EXPECT_EQ(image.pixel(101, 20), qRgb(255, 255, 255)) << "nothing beyond it";
    EXPECT_LT(qRed(image.pixel(77, 9)), 128) << "the arrow's base is 24 wide";
    EXPECT_EQ(image.pixel(77, 6), qRgb(255, 255, 255));
}

// On screen a plain rectangle off the pixel grid is drawn on whole pixels: every pixel is either
// ink or ground. The reference shows a crisp black square outline.
TEST(KRRShapeDrawingTest, APlainRectangleOnScreenCoversWholePixels)
{
    Ref<KRRCanvas> canvas = shapeDrawingCanvas();
    Ref<KRRShape> crisp = KRRShape::shapeWithRect(Rect::makeXYWH(10.3f, 10.3f, 20, 20));
    crisp->setFill(nullptr);
    const QImage image = shapeDrawingRender(*crisp, *canvas, {40, 40});
    // The outline's box in pixels. Its corner pixels are left out: Qt draws pens of one device
    // pixel with its thin-line rasterizer, which joins corners only in part.
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qRed(image.pixel(x, y)) < 253) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    EXPECT_EQ(right - left, 20);
    EXPECT_EQ(bottom - top, 20);
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((x == left || x == right) && (y == top || y == bottom))
                continue;
            const int red = qRed(image.pixel(x, y));
            EXPECT_TRUE(red <= 2 || red >= 253) << "partly covered pixel at " << x << ", " << y;
            ink += red <= 2;
        }
    }
    EXPECT_EQ(ink, 4 * 19) << "a one-pixel outline of a 20-pixel square";

    Ref<KRRShape> exact = KRRShape::shapeWithRect(Rect::makeXYWH(10.3f, 10.3f, 20, 20));
    exact->setFill(nullptr);
    exact->setDefeatsAntialiasing(false);
    const QImage blurred = shapeDrawingRender(*exact, *canvas, {40, 40});
    const int red = qRed(blurred.pixel(10, 20));
    EXPECT_TRUE(red > 2 && red < 253) << "the exact path falls between pixels";

    const int distance = pigmaratest::distanceFromReference(image, QStringLiteral("shape-snapped-rectangle.png"));
    EXPECT_GE(distance, 0) << "missing reference";
    EXPECT_LE(distance, 2);
}

TEST(KRRShapeDrawingTest, IntoAPDFWriterTheRectangleKeepsItsExactPath)
{
    QTemporaryDir folder;
    QPdfWriter writer(folder.filePath(QStringLiteral("shape.pdf")));
    Ref<KRRCanvas> canvas = shapeDrawingCanvas();
    Ref<KRRShape> shape = KRRShape::shapeWithRect(Rect::makeXYWH(10.3f, 10.3f, 20, 20));
    shape->setCanvas(canvas.get());
    const Rect screenBounds = shape->effectedBounds();
    {
        Ref<GraphicsContext> pdf = GraphicsContext::makeForPDFWriter(&writer);
        CurrentGraphicsContextScope current(pdf.get(), true);
        EXPECT_EQ(canvas->renderingDestination(), KRRRenderingDestinationNonScreen);
        shape->invalidateBoundingBox();
        const Rect printBounds = shape->effectedBounds();
        EXPECT_NEAR(printBounds.minX(), 9.8, 1e-4) << "the exact path with half the stroke outside it";
        EXPECT_NEAR(printBounds.width(), 21, 1e-4);
        shape->renderLayeredIntoContext(*pdf);
        pdf->flush();
    }
    EXPECT_EQ(screenBounds.minX(), 10.0f) << "on screen the line's centre lies on a pixel centre";
    shape->setCanvas(nullptr);
}

// A dashed line zoomed to 3: the dash starts half a unit into its pattern whatever the stroke's
// own phase, so that the dashes fall on the same device pixels however the stroke was set up.
TEST(KRRShapeDrawingTest, ADashedStrokeOnScreenIsRephasedByTheViewScale)
{
    const struct {
        float scale;
        float strokePhase;
        double firstDash;
    } cases[] = {
        {3, 0, 4.5},   // 6 device pixels less half a unit (1.5 pixels)
        {3, 0.3f, 4.5},
        {2, 0, 4.0},   // half of 2 has no fraction: the whole first dash
        {2, 0.75f, 4.0},
    };
    Ref<KRRCanvas> canvas = shapeDrawingCanvas();
    QImage scaledThree;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", phase " << c.strokePhase);
        const float lengths[2] = {2, 2};
        Ref<KRRShape> shape = KRRShape::shapeWithBezierPath(shapeDrawingLine({2, 5}, {38, 5}).get());
        shape->setStroke(KRRStroke::create(Color::black().get(), 1, 0, 0,
                                           KRRStrokePattern::create(lengths, 2, c.strokePhase).get())
                             .get());
        const QImage image = shapeDrawingRender(*shape, *canvas, {40, 10}, c.scale);
        const int row = int(5 * c.scale);
        const int start = shapeDrawingFirstInk(image, row);
        ASSERT_GE(start, 0);
        EXPECT_NEAR(shapeDrawingRunLength(image, start, row), c.firstDash, 0.35);
        if (c.scale == 3 && c.strokePhase == 0)
            scaledThree = image;
    }

    const int distance = pigmaratest::distanceFromReference(scaledThree, QStringLiteral("shape-dashed-scale-3.png"));
    EXPECT_GE(distance, 0) << "missing reference";
    EXPECT_LE(distance, 2);
}

TEST(KRRShapeDrawingTest, AZeroWidthStrokeDrawsOnlyTheFillUnlessTheCanvasIsBlackAndWhite)
{
    Ref<KRRCanvas> canvas = shapeDrawingCanvas();
    Ref<KRRShape> shape = KRRShape::shapeWithRect(Rect::makeXYWH(10, 10, 20, 20));
    shape->setFill(Color::calibratedRGB(1, 0, 0).get());
    shape->setStroke(KRRStroke::strokeWithColor(Color::black().get(), 0).get());
    shape->setDefeatsAntialiasing(false);
    const QImage colour = shapeDrawingRender(*shape, *canvas, {40, 40});
    EXPECT_EQ(colour.pixel(20, 20), qRgb(255, 0, 0));
    EXPECT_EQ(colour.pixel(10, 20), qRgb(255, 0, 0)) << "no outline";

    canvas->setRendersBlackAndWhite(true);
    shape->setAlwaysStrokesWhenBlackAndWhite(true);
    const QImage greys = shapeDrawingRender(*shape, *canvas, {40, 40});
    EXPECT_EQ(greys.pixel(20, 20), qRgb(255, 255, 255)) << "every fill paints white";
    EXPECT_LT(qRed(greys.pixel(10, 20)), 160) << "a black outline one unit wide";
    EXPECT_EQ(greys.pixel(8, 20), qRgb(255, 255, 255));
}

// A transparent colour still goes to the screen (drawn with the copy mode it clears what lies
// below), but never onto paper.
TEST(KRRShapeDrawingTest, TransparentPaintIsSkippedOnlyWhenPrinting)
{
    const struct {
        int destination;
        bool cleared;
    } cases[] = {{KRRRenderingDestinationDirect, true}, {KRRRenderingDestinationNonScreen, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.destination);
        Ref<KRRCanvas> canvas = shapeDrawingCanvas();
        canvas->setRenderingDestination(c.destination);
        for (bool viaStroke : {false, true}) {
            SCOPED_TRACE(viaStroke ? "stroke" : "fill");
            Ref<KRRShape> shape = KRRShape::shapeWithRect(Rect::makeXYWH(10, 10, 20, 20));
            shape->setDefeatsAntialiasing(false);
            if (viaStroke) {
                shape->setFill(nullptr);
                shape->setStroke(KRRStroke::strokeWithColor(Color::clear().get(), 4).get());
            } else {
                shape->setFill(Color::clear().get());
                shape->setStroke(nullptr);
            }
            QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            shape->setCanvas(canvas.get());
            {
                Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
                CurrentGraphicsContextScope current(context.get(), true);
                context->setBlendMode(BlendMode::Copy);
                shape->renderIntoContext(*context);
                context->flush();
            }
            shape->setCanvas(nullptr);
            const QRgb probe = image.pixel(viaStroke ? 10 : 20, 20);
            EXPECT_EQ(qAlpha(probe) == 0, c.cleared);
        }
    }
}

TEST(KRRShapeDrawingTest, TheShadowlessPassDrawsNothing)
{
    Ref<KRRCanvas> canvas = shapeDrawingCanvas();
    Ref<KRRShape> shape = KRRShape::shapeWithRect(Rect::makeXYWH(10, 10, 20, 20));
    shape->setFill(Color::black().get());
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        CurrentGraphicsContextScope current(context.get(), true);
        shape->layer()->setRenderingMode(3);
        shape->renderIntoContext(*context);
        shape->layer()->setRenderingMode(0);
        context->flush();
    }
    EXPECT_EQ(image.pixel(20, 20), qRgb(255, 255, 255));
}

// On a compositor layer an interior stroke is drawn whole and then cut back to the inside of the
// outline: the frame around the shape is cleared. Thin strokes are only clipped.
TEST(KRRShapeDrawingTest, AnInteriorStrokeOnACompositorLayerErasesItsOuterHalf)
{
    const struct {
        float width;
        bool erases;
    } cases[] = {{4, true}, {0.3f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Ref<KRRCanvas> canvas = KRRCanvas::create(Rect::makeXYWH(0, 0, 60, 60));
        ASSERT_EQ(canvas->renderingDestination(), KRRRenderingDestinationCompositor);
        Ref<KRRShape> shape = KRRShape::shapeWithRect(Rect::makeXYWH(20, 20, 20, 20));
        shape->setFill(nullptr);
        shape->setStroke(KRRStroke::strokeWithColor(Color::black().get(), c.width).get());
        shape->setWantsInteriorStroke(true);
        shape->setCanvas(canvas.get());
        QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
            CurrentGraphicsContextScope current(context.get(), true);
            shape->stroke()->paintShape(*shape);
            context->flush();
        }
        shape->setCanvas(nullptr);
        if (c.erases) {
            EXPECT_LT(qRed(image.pixel(21, 30)), 10) << "the inner half of the stroke stays";
        }
        EXPECT_EQ(qAlpha(image.pixel(18, 30)) == 0, c.erases) << "just outside the outline";
        EXPECT_EQ(image.pixel(30, 30), qRgb(255, 255, 255)) << "inside, nothing is touched";
    }
}

TEST(KRRShapeDrawingTest, TheNormalClipStaysWhenATransparentStrokeDrawsNothing)
{
    Ref<KRRCanvas> canvas = shapeDrawingCanvas();
    Ref<KRRShape> shape = KRRShape::shapeWithRect(Rect::makeXYWH(10, 10, 20, 20));
    shape->setStroke(KRRStroke::strokeWithColor(Color::clear().get(), 2).get());
    shape->setWantsInteriorStroke(true);
    shape->setCanvas(canvas.get());
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
    {
        CurrentGraphicsContextScope current(context.get(), true);
        shape->stroke()->paintShapeWithNormalClip(*shape);
    }
    const Rect clip = context->clipBoundingBox();
    EXPECT_EQ(clip, Rect::makeXYWH(10, 10, 20, 20));
    context->flush();
    EXPECT_EQ(image.pixel(10, 20), qRgb(255, 255, 255));
    shape->setCanvas(nullptr);
}

TEST(KRRShapeDrawingTest, OnABlackAndWhiteCanvasStrokeAndLineEndsAreBlack)
{
    Ref<KRRCanvas> canvas = shapeDrawingCanvas();
    canvas->setRendersBlackAndWhite(true);
    Ref<KRRShape> shape = KRRShape::shapeWithBezierPath(shapeDrawingLine({10, 30}, {90, 30}).get());
    shape->setStroke(KRRStroke::strokeWithColor(Color::calibratedRGB(1, 0, 0).get(), 6).get());
    shape->setHeadLineEnd(KRRLineEnd::simpleArrow().get());
    const QImage image = shapeDrawingRender(*shape, *canvas, {100, 60});
    EXPECT_EQ(image.pixel(40, 30), qRgb(0, 0, 0)) << "the stroke";
    EXPECT_EQ(image.pixel(75, 30), qRgb(0, 0, 0)) << "the arrow";
}

// A stroke paints a path given to it where the path lies, without moving the caller's path.
TEST(KRRShapeDrawingTest, AStrokePaintsAPathOrARectangleWhereItLies)
{
    Ref<BezierPath> path = shapeDrawingLine({10, 20}, {30, 20});
    const std::vector<BezierPath::Element> before = path->elements();
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        CurrentGraphicsContextScope current(context.get(), true);
        Ref<KRRStroke> stroke = KRRStroke::strokeWithColor(Color::black().get(), 2);
        stroke->paintPath(*path);
        stroke->paintRect(Rect::makeXYWH(5, 5, 10, 10));
        context->flush();
    }
    EXPECT_EQ(path->elements(), before);
    // The context is not flipped: user y 20 is the row 40 − 20.
    EXPECT_EQ(image.pixel(20, 20), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(20, 16), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(5, 30), qRgb(0, 0, 0)) << "the rectangle's left edge";
    EXPECT_EQ(image.pixel(10, 30), qRgb(255, 255, 255)) << "a stroke does not fill";
}
