#include "GraphicsContext.h"

#include "BitmapContext.h"
#include "BezierPathDrawing.h"

#include "BezierPath.h"
#include "Color.h"

#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

QImage makeCanvas(int width, int height, QRgb fill = 0)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

QRgb pixelAt(const QImage& image, int x, int y)
{
    return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
}

Ref<GraphicsColor> rgb(float r, float g, float b, float a = 1)
{
    return GraphicsColor::makeRGB(r, g, b, a);
}

/// The context with a flip, as a canvas whose y grows downwards sets it up.
void flip(GraphicsContext& context, int height)
{
    context.translateCTM(0, float(height));
    context.scaleCTM(1, -1);
}

} // namespace

TEST(GraphicsContextTest, DeviceSpaceGrowsUpwardsFromTheLastRowInMemory)
{
    QImage image = makeCanvas(4, 4);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        context->setShouldAntialias(false);
        context->fillRect(Rect::makeXYWH(0, 0, 4, 1));
    }
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(pixelAt(image, x, 3), 0xFF000000u);
        EXPECT_EQ(pixelAt(image, x, 0), 0u);
    }
}

TEST(GraphicsContextTest, AFlippedTransformDrawsFromTheFirstRow)
{
    QImage image = makeCanvas(4, 4);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        flip(*context, 4);
        context->setFillColor(*rgb(1, 0, 0));
        context->fillRect(Rect::makeXYWH(0, 0, 4, 1));
    }
    EXPECT_EQ(pixelAt(image, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(pixelAt(image, 0, 3), 0u);
}

TEST(GraphicsContextTest, RestoringBringsBackTransformAlphaClipAndLineSettings)
{
    QImage image = makeCanvas(10, 10);
    Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
    context->saveGState();
    context->translateCTM(5, 5);
    context->setAlpha(0.25f);
    context->setLineWidth(3);
    context->setLineDash(1, {2, 2});
    context->clipToRect(Rect::makeXYWH(0, 0, 1, 1));
    EXPECT_EQ(context->gStateDepth(), 1u);
    context->restoreGState();
    EXPECT_EQ(context->ctm(), AffineTransform::identity());
    EXPECT_EQ(context->alpha(), 1.0f);
    EXPECT_EQ(context->lineWidth(), 1.0f);
    EXPECT_TRUE(context->lineDash().empty());
    EXPECT_EQ(context->clipBoundingBox(), Rect::makeXYWH(0, 0, 10, 10));
    // One restore too many changes nothing.
    context->restoreGState();
    EXPECT_EQ(context->gStateDepth(), 0u);
}

TEST(GraphicsContextTest, EvenOddClipLeavesTheHoleUntouched)
{
    QImage image = makeCanvas(10, 10);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        context->setShouldAntialias(false);
        Ref<BezierPath> ring = BezierPath::bezierPathWithRect(Rect::makeXYWH(0, 0, 10, 10));
        ring->appendBezierPathWithRect(Rect::makeXYWH(3, 3, 4, 4));
        context->clipToPath(*ring, BezierPath::WindingRule::EvenOdd);
        context->fillRect(Rect::makeXYWH(0, 0, 10, 10));
    }
    EXPECT_EQ(pixelAt(image, 1, 1), 0xFF000000u);
    EXPECT_EQ(pixelAt(image, 5, 5), 0u);
}

TEST(GraphicsContextTest, ATransparencyLayerCompositesOverlapsOnceAtItsAlpha)
{
    // Opaque red squares overlapping in the middle column.
    auto draw = [](bool layered) {
        QImage image = makeCanvas(3, 1);
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        context->setShouldAntialias(false);
        context->setFillColor(*rgb(1, 0, 0));
        context->setAlpha(0.5f);
        if (layered)
            context->beginTransparencyLayer();
        context->fillRect(Rect::makeXYWH(0, 0, 2, 1));
        context->fillRect(Rect::makeXYWH(1, 0, 2, 1));
        if (layered) {
            EXPECT_EQ(context->alpha(), 1.0f);
            context->endTransparencyLayer();
        }
        context->flush();
        return image;
    };
    const QImage layered = draw(true);
    EXPECT_EQ(qAlpha(pixelAt(layered, 1, 0)), 128);
    EXPECT_EQ(qAlpha(pixelAt(layered, 0, 0)), 128);
    const QImage direct = draw(false);
    EXPECT_EQ(qAlpha(pixelAt(direct, 1, 0)), 191);
}

TEST(GraphicsContextTest, TheLayerTakesTheShadowAndBlendInForceWhenItBegan)
{
    QImage image = makeCanvas(20, 20);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        context->setShouldAntialias(false);
        context->setShadow({5, 0}, 0, rgb(0, 0, 1).get());
        context->beginTransparencyLayer();
        EXPECT_FALSE(context->hasShadow());
        context->setFillColor(*rgb(1, 0, 0));
        context->fillRect(Rect::makeXYWH(0, 0, 4, 4));
        context->endTransparencyLayer();
        EXPECT_TRUE(context->hasShadow());
        EXPECT_EQ(context->transparencyLayerDepth(), 0u);
    }
    EXPECT_EQ(pixelAt(image, 1, 18), 0xFFFF0000u);
    EXPECT_EQ(pixelAt(image, 7, 18), 0xFF0000FFu);
}

TEST(GraphicsContextTest, AClippedLayerKeepsItsDrawingInPlace)
{
    // The layer holds only the clip's box; what is drawn in it, blended in it and its shadow land
    // where they would without the layer.
    QImage image = makeCanvas(30, 30);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        context->setShouldAntialias(false);
        context->clipToRect(Rect::makeXYWH(8, 8, 14, 14));
        context->setShadow({4, 0}, 0, rgb(0, 0, 1).get());
        context->beginTransparencyLayer();
        context->setFillColor(*rgb(0, 0.5f, 1));
        context->fillRect(Rect::makeXYWH(0, 0, 14, 14));
        context->setBlendMode(BlendMode::Hue);
        context->setFillColor(*rgb(1, 0, 0));
        context->fillRect(Rect::makeXYWH(10, 10, 2, 2));
        context->endTransparencyLayer();
    }
    auto at = [&](int x, int y) { return pixelAt(image, x, 29 - y); }; // device coordinates
    EXPECT_EQ(at(9, 9), qRgba(0, 128, 255, 255));
    EXPECT_EQ(at(7, 9), 0u); // outside the clip
    const QRgb hue = at(10, 10);
    EXPECT_NEAR(qRed(hue), 255, 1);
    EXPECT_NEAR(qGreen(hue), 39, 2);
    EXPECT_EQ(at(15, 9), 0xFF0000FFu); // the layer's shadow, beyond what it drew
    EXPECT_EQ(at(19, 9), 0u);
}

TEST(GraphicsContextTest, ShadowOffsetsAreInDeviceSpaceWhateverTheTransform)
{
    // A square drawn through a flip: the shadow's offset (0, −10) still goes 10 rows down in memory.
    QImage image = makeCanvas(20, 30);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        flip(*context, 30);
        context->setShouldAntialias(false);
        context->setShadow({0, -10}, 0, rgb(0, 0, 1).get());
        context->setFillColor(*rgb(1, 0, 0));
        context->fillRect(Rect::makeXYWH(5, 2, 5, 5));
    }
    EXPECT_EQ(pixelAt(image, 6, 3), 0xFFFF0000u);
    EXPECT_EQ(pixelAt(image, 6, 13), 0xFF0000FFu);
    EXPECT_EQ(pixelAt(image, 6, 10), 0u);
}

TEST(GraphicsContextTest, HairlinesCastShadowsToo)
{
    QImage image = makeCanvas(10, 10);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        context->setShouldAntialias(false);
        context->setLineWidth(0);
        context->setShadow({0, -3}, 0, rgb(0, 0, 1).get());
        context->setStrokeColor(*rgb(1, 0, 0));
        context->strokeLine({0, 7.5f}, {10, 7.5f});
    }
    EXPECT_EQ(pixelAt(image, 5, 2), 0xFFFF0000u);
    EXPECT_EQ(pixelAt(image, 5, 5), 0xFF0000FFu);
}

TEST(GraphicsContextTest, ABlurredShadowKeepsTheAlphaMassOfWhatCastIt)
{
    QImage image = makeCanvas(60, 60);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        context->setShouldAntialias(false);
        context->setShadow({0, -30}, 6, rgb(0, 0, 0, 0.5f).get());
        context->setFillColor(*rgb(1, 0, 0));
        context->fillRect(Rect::makeXYWH(20, 40, 10, 10));
    }
    double mass = 0;
    for (int y = 25; y < 60; ++y) {
        for (int x = 0; x < 60; ++x)
            mass += qAlpha(pixelAt(image, x, y));
    }
    EXPECT_NEAR(mass / 255.0, 0.5 * 100, 0.02 * 50);
}

struct BlendCase {
    BlendMode mode;
    QRgb source; // premultiplied
    QRgb destination;
    QRgb expected;
};

TEST(GraphicsContextTest, OurBlendModesFollowTheNonSeparableFormulas)
{
    const BlendCase cases[] = {
        {BlendMode::Hue, 0xFFFF0000, 0xFF0080FF, 0xFFFF2727},
        {BlendMode::Hue, 0xFF00FF00, 0xFFC86432, 0xFF24BA24},
        {BlendMode::Hue, 0x80800000, 0xFF0080FF, 0xFF805392},
        {BlendMode::Luminosity, 0xFFFFFFFF, 0xFFFF0000, 0xFFFFFFFF},
        {BlendMode::Luminosity, 0xFF323232, 0xFF0000FF, 0xFF1919FF},
        {BlendMode::Saturation, 0xFFFF0000, 0xFF6496C8, 0xFF3F9FFF},
        {BlendMode::Color, 0xFF0000FF, 0xFF808080, 0xFF7070FF},
        {BlendMode::PlusDarker, 0xFFC86432, 0xFF64C8FA, 0xFF2D2D2D},
    };
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(int(c.mode));
        QImage image = makeCanvas(1, 1, c.destination);
        {
            Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
            const float a = qAlpha(c.source) / 255.0f;
            context->setFillColor(*rgb(qRed(c.source) / 255.0f / a, qGreen(c.source) / 255.0f / a,
                                       qBlue(c.source) / 255.0f / a, a));
            context->setBlendMode(c.mode);
            context->fillRect(Rect::makeXYWH(0, 0, 1, 1));
        }
        const QRgb got = pixelAt(image, 0, 0);
        EXPECT_NEAR(qRed(got), qRed(c.expected), 1);
        EXPECT_NEAR(qGreen(got), qGreen(c.expected), 1);
        EXPECT_NEAR(qBlue(got), qBlue(c.expected), 1);
        EXPECT_EQ(qAlpha(got), qAlpha(c.expected));
    }
}

TEST(GraphicsContextTest, OurBlendModesKeepToTheClipAndTheDrawingsPlace)
{
    QImage image = makeCanvas(10, 10, 0xFF0080FF);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        context->setShouldAntialias(false);
        context->clipToRect(Rect::makeXYWH(5, 0, 5, 10));
        context->setBlendMode(BlendMode::Hue);
        context->setFillColor(*rgb(1, 0, 0));
        context->fillRect(Rect::makeXYWH(2, 2, 6, 6));
    }
    EXPECT_EQ(pixelAt(image, 3, 5), 0xFF0080FFu); // clipped away
    EXPECT_EQ(pixelAt(image, 9, 5), 0xFF0080FFu); // beyond the drawing
    const QRgb hue = pixelAt(image, 6, 5);
    EXPECT_NEAR(qRed(hue), 255, 1);
    EXPECT_NEAR(qGreen(hue), 39, 1);
    EXPECT_NEAR(qBlue(hue), 39, 1);
}

TEST(GraphicsContextTest, QPainterBlendModesAndCopyKeepTheirMeaning)
{
    QImage image = makeCanvas(2, 1, 0xFF808080);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        context->setShouldAntialias(false);
        context->setBlendMode(BlendMode::Multiply);
        context->setFillColor(*rgb(0.5f, 1, 0));
        context->fillRect(Rect::makeXYWH(0, 0, 1, 1));
        context->setBlendMode(BlendMode::Copy);
        context->setFillColor(*rgb(0, 0, 1, 0));
        context->fillRect(Rect::makeXYWH(1, 0, 1, 1));
    }
    const QRgb multiplied = pixelAt(image, 0, 0);
    EXPECT_NEAR(qRed(multiplied), 64, 1);
    EXPECT_EQ(qGreen(multiplied), 128);
    EXPECT_EQ(qBlue(multiplied), 0);
    EXPECT_EQ(pixelAt(image, 1, 0), 0u);
}

TEST(GraphicsContextTest, DashLengthsStayExactForThinLines)
{
    // A 0.5-wide line at four pixels a unit: dashes of 3 and 2 units are 12 and 8 pixels.
    QImage image = makeCanvas(80, 8);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        context->setShouldAntialias(false);
        context->scaleCTM(4, 4);
        context->setLineWidth(0.5f);
        context->setLineDash(0, {3, 2});
        context->strokeLine({0, 1}, {20, 1});
    }
    const int row = 8 - 4 - 1; // device y 4..5 is the line, just above row 3's lower edge
    QString runs;
    int length = 0;
    bool painted = qAlpha(pixelAt(image, 0, row)) > 0;
    for (int x = 0; x < 80; ++x) {
        const bool now = qAlpha(pixelAt(image, x, row)) > 0;
        if (now != painted) {
            runs += QString::number(length) + (painted ? "+" : "-") + " ";
            length = 0;
            painted = now;
        }
        ++length;
    }
    runs += QString::number(length) + (painted ? "+" : "-");
    EXPECT_EQ(runs, QStringLiteral("12+ 8- 12+ 8- 12+ 8- 12+ 8-"));
}

TEST(GraphicsContextTest, ImagesDrawUprightWithTheirFirstRowAtMaximumY)
{
    QImage picture(1, 2, QImage::Format_ARGB32_Premultiplied);
    reinterpret_cast<QRgb*>(picture.scanLine(0))[0] = 0xFFFF0000;
    reinterpret_cast<QRgb*>(picture.scanLine(1))[0] = 0xFF0000FF;
    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped);
        QImage image = makeCanvas(1, 2);
        {
            Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
            if (flipped)
                flip(*context, 2);
            context->drawImage(Rect::makeXYWH(0, 0, 1, 2), picture);
        }
        // Through a flip the picture comes out upside down, as the 2-D library draws it.
        EXPECT_EQ(pixelAt(image, 0, 0), flipped ? 0xFF0000FFu : 0xFFFF0000u);
        EXPECT_EQ(pixelAt(image, 0, 1), flipped ? 0xFFFF0000u : 0xFF0000FFu);
    }
}

TEST(GraphicsContextTest, MasksPaintAndClipByCoverage)
{
    QImage mask(2, 1, QImage::Format_Alpha8);
    mask.scanLine(0)[0] = 255;
    mask.scanLine(0)[1] = 0;
    QImage painted = makeCanvas(2, 1);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&painted);
        context->setFillColor(*rgb(0, 1, 0));
        context->drawImageMask(Rect::makeXYWH(0, 0, 2, 1), mask);
    }
    EXPECT_EQ(pixelAt(painted, 0, 0), 0xFF00FF00u);
    EXPECT_EQ(pixelAt(painted, 1, 0), 0u);

    QImage clipped = makeCanvas(2, 1);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&clipped);
        context->clipToMask(Rect::makeXYWH(0, 0, 2, 1), mask);
        context->setFillColor(*rgb(1, 0, 0));
        context->fillRect(Rect::makeXYWH(0, 0, 2, 1));
    }
    EXPECT_EQ(pixelAt(clipped, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(pixelAt(clipped, 1, 0), 0u);
}

TEST(GraphicsContextTest, AnUnextendedAxialShadingPaintsOnlyBetweenItsEnds)
{
    QImage image = makeCanvas(10, 1);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        context->setShouldAntialias(false);
        context->drawAxialShading({2, 0}, {8, 0},
                                  [](float t, float rgba[4]) {
                                      rgba[0] = t;
                                      rgba[1] = 0;
                                      rgba[2] = 1 - t;
                                      rgba[3] = 1;
                                  },
                                  false, true);
    }
    EXPECT_EQ(pixelAt(image, 0, 0), 0u);
    EXPECT_EQ(pixelAt(image, 1, 0), 0u);
    EXPECT_EQ(qAlpha(pixelAt(image, 2, 0)), 255);
    EXPECT_GT(qBlue(pixelAt(image, 2, 0)), 200);
    EXPECT_EQ(pixelAt(image, 9, 0), 0xFFFF0000u);
}

TEST(GraphicsContextTest, AnUnextendedRadialShadingStaysInsideItsCircle)
{
    QImage image = makeCanvas(20, 20);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        context->drawRadialShading({10, 10}, 0, {10, 10}, 5,
                                   [](float, float rgba[4]) {
                                       rgba[0] = 1;
                                       rgba[1] = rgba[2] = 0;
                                       rgba[3] = 1;
                                   },
                                   false, false);
    }
    EXPECT_EQ(pixelAt(image, 10, 10), 0xFFFF0000u);
    EXPECT_EQ(pixelAt(image, 1, 1), 0u);
}

TEST(GraphicsContextTest, TilingPatternsRepeatTheirCell)
{
    auto pattern = std::make_shared<TilingPattern>();
    pattern->bounds = Rect::makeXYWH(0, 0, 2, 2);
    pattern->xStep = 2;
    pattern->yStep = 2;
    pattern->draw = [](GraphicsContext& cell) {
        cell.setShouldAntialias(false);
        cell.setFillColor(*GraphicsColor::makeRGB(1, 0, 0));
        cell.fillRect(Rect::makeXYWH(0, 0, 1, 1));
    };
    QImage image = makeCanvas(4, 4);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        context->setShouldAntialias(false);
        context->setFillPattern(pattern);
        context->fillRect(Rect::makeXYWH(0, 0, 4, 4));
    }
    // Cells start at the lower left: device (0, 0) is the last row.
    EXPECT_EQ(pixelAt(image, 0, 3), 0xFFFF0000u);
    EXPECT_EQ(pixelAt(image, 2, 3), 0xFFFF0000u);
    EXPECT_EQ(pixelAt(image, 2, 1), 0xFFFF0000u);
    EXPECT_EQ(pixelAt(image, 1, 3), 0u);
    EXPECT_EQ(pixelAt(image, 0, 2), 0u);
}

TEST(GraphicsContextTest, QueriesTellScreensFromPDFAndGiveTheResolution)
{
    QImage image = makeCanvas(4, 4);
    Ref<GraphicsContext> bitmap = GraphicsContext::makeForImage(&image, 2);
    EXPECT_TRUE(bitmap->drawsToScreen());
    EXPECT_FALSE(bitmap->isPDF());
    EXPECT_EQ(bitmap->renderingResolution(), 144.0f);
    EXPECT_EQ(bitmap->baseTransform(), AffineTransform::scale(2, 2));
    EXPECT_EQ(bitmap->convertPointToDeviceSpace({1, 1}), (Point{2, 2}));
    bitmap->flush();

    QTemporaryDir folder;
    QPdfWriter writer(folder.filePath(QStringLiteral("out.pdf")));
    writer.setResolution(144);
    Ref<GraphicsContext> pdf = GraphicsContext::makeForPDFWriter(&writer);
    EXPECT_FALSE(pdf->drawsToScreen());
    EXPECT_TRUE(pdf->isPDF());
    EXPECT_EQ(pdf->renderingResolution(), 144.0f);
    pdf->fillRect(Rect::makeXYWH(0, 0, 10, 10));
    pdf->flush();
    EXPECT_GT(QFileInfo(folder.filePath(QStringLiteral("out.pdf"))).size(), 0);
}

TEST(GraphicsContextTest, PDFPagesTakeShadowsAndFallBackToNormalBlending)
{
    // At the writer's own resolution a page is some ten thousand device units high; a shadowed
    // drawing works in a bitmap of its own reach, not of the page.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("shadow.pdf"));
    {
        QPdfWriter writer(file);
        Ref<GraphicsContext> pdf = GraphicsContext::makeForPDFWriter(&writer);
        ASSERT_GT(pdf->deviceHeight(), 5000);
        pdf->setShadow({10, -10}, 8, rgb(0, 0, 0, 0.5f).get());
        pdf->setBlendMode(BlendMode::Luminosity);
        pdf->setFillColor(*rgb(1, 0, 0));
        pdf->fillRect(Rect::makeXYWH(72, 72, 144, 72));
        pdf->flush();
    }
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(5).startsWith("%PDF-"));
}

TEST(GraphicsContextTest, ConversionsFollowTheTransformAndRectsGiveTheirBoundingBox)
{
    QImage image = makeCanvas(10, 10);
    Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
    flip(*context, 10);
    EXPECT_EQ(context->convertPointToDeviceSpace({1, 2}), (Point{1, 8}));
    EXPECT_EQ(context->convertPointToUserSpace({1, 8}), (Point{1, 2}));
    EXPECT_EQ(context->convertSizeToDeviceSpace({3, 4}), (Size{3, -4}));
    EXPECT_EQ(context->convertRectToDeviceSpace(Rect::makeXYWH(0, 0, 2, 3)), Rect::makeXYWH(0, 7, 2, 3));
}

TEST(GraphicsContextTest, TheCurrentStackRemembersFlippedness)
{
    QImage image = makeCanvas(2, 2);
    Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
    const std::size_t depth = GraphicsContext::currentStackDepth();
    {
        CurrentGraphicsContextScope scope(context.get(), true);
        EXPECT_EQ(GraphicsContext::current(), context.get());
        EXPECT_TRUE(GraphicsContext::currentIsFlipped());
        // Drawing through the toolkit's path reaches the current context with the path's width.
        Ref<BezierPath> path = BezierPath::bezierPathWithRect(Rect::makeXYWH(0, 0, 2, 2));
        context->setFillColor(*rgb(0, 0, 1));
        fillBezierPath(*path);
    }
    EXPECT_EQ(GraphicsContext::currentStackDepth(), depth);
    ASSERT_EQ(depth, 0u);
    GraphicsContext::popCurrent();
    EXPECT_EQ(GraphicsContext::currentStackDepth(), 0u);
    EXPECT_EQ(GraphicsContext::current(), nullptr);
    context->flush();
    EXPECT_EQ(pixelAt(image, 0, 0), 0xFF0000FFu);
}

TEST(GraphicsContextTest, TheToolkitsRectFillReplacesWhatLiesThere)
{
    QImage image = makeCanvas(1, 1, 0xFF0000FF);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        CurrentGraphicsContextScope scope(context.get(), false);
        context->setFillColor(*rgb(1, 0, 0, 0.5f));
        fillRectInCurrentContext(Rect::makeXYWH(0, 0, 1, 1));
    }
    EXPECT_EQ(pixelAt(image, 0, 0), qRgba(128, 0, 0, 128));
}
