#include "KRRPageOverlayRenderable.h"

#include "KRRCompositorLayer.h"
#include "PigmaraTestSupport.h"

#include "BezierPath.h"
#include "GraphicsContext.h"
#include "Image.h"
#include "String.h"

#include <QImage>

#include <gtest/gtest.h>

using pigmaratest::RecordingCanvas;

namespace {

class KRRPageOverlayRenderableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        canvas = RecordingCanvas::make(Rect::makeXYWH(0, 0, 200, 150));
        overlay = KRRPageOverlayRenderable::make();
        overlay->setNaturalSize(Size{60, 40});
        overlay->setCanvas(canvas.get());
        canvas->reset();
    }
    void TearDown() override
    {
        overlay->setCanvas(nullptr);
    }

    /// The overlay drawn through `renderIntoContext` into a bitmap of its natural size at the
    /// canvas's view scale, y down from the top row as on the canvas.
    QImage render()
    {
        const float scale = canvas->viewScale();
        const Size size = overlay->naturalSize();
        QImage image(int(size.width * scale), int(size.height * scale), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image, scale);
        context->translateCTM(0, size.height);
        context->scaleCTM(1, -1);
        {
            CurrentGraphicsContextScope current(context.get(), true);
            overlay->renderIntoContext(*context);
        }
        context->flush();
        return image;
    }

    Ref<RecordingCanvas> canvas;
    Ref<KRRPageOverlayRenderable> overlay;
};

} // namespace

TEST_F(KRRPageOverlayRenderableTest, RectangleSettersInvalidateOnlyForShownRectangles)
{
    struct Case {
        const char* name;
        Rect stored;
        Rect next;
        int invalidations;
    };
    const Case cases[] = {
        {"the same rectangle", Rect::makeXYWH(5, 5, 20, 10), Rect::makeXYWH(5, 5, 20, 10), 0},
        {"empty to another empty", Rect::makeXYWH(0, 0, 0, 0), Rect::makeXYWH(5, 5, 0, 10), 0},
        {"empty to non-empty", Rect::zero(), Rect::makeXYWH(5, 5, 20, 10), 1},
        {"non-empty to non-empty", Rect::makeXYWH(5, 5, 20, 10), Rect::makeXYWH(6, 5, 20, 10), 2},
        {"non-empty to empty", Rect::makeXYWH(5, 5, 20, 10), Rect::zero(), 1},
    };
    using Setter = void (KRRPageOverlayRenderable::*)(const Rect&);
    const Setter setters[] = {&KRRPageOverlayRenderable::setPrintableBounds,
                              &KRRPageOverlayRenderable::setPageDropTargetBounds};
    for (Setter setter : setters) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            (overlay.get()->*setter)(c.stored);
            canvas->reset();
            (overlay.get()->*setter)(c.next);
            EXPECT_EQ(canvas->invalidations, c.invalidations);
        }
        (overlay.get()->*setter)(Rect::zero());
    }
}

TEST_F(KRRPageOverlayRenderableTest, PathSettersMarkTheOldAndNewBoundsOfShowingPaths)
{
    const Rect first = Rect::makeXYWH(10, 10, 20, 10);
    const Rect second = Rect::makeXYWH(30, 5, 10, 10);
    Ref<BezierPath> path = BezierPath::bezierPathWithRect(first);

    overlay->setPathForContainerBorders(path.get());
    ASSERT_EQ(canvas->invalidatedRects.size(), 1u);
    EXPECT_EQ(canvas->invalidatedRects[0], first);

    // An equal path changes nothing; the overlay holds a copy, so changing the caller's path
    // afterwards does not reach it.
    canvas->reset();
    overlay->setPathForContainerBorders(BezierPath::bezierPathWithRect(first).get());
    EXPECT_TRUE(canvas->invalidatedRects.empty());
    path->appendBezierPathWithRect(second);
    overlay->setPathForContainerBorders(BezierPath::bezierPathWithRect(second).get());
    ASSERT_EQ(canvas->invalidatedRects.size(), 2u);
    EXPECT_EQ(canvas->invalidatedRects[0], first);
    EXPECT_EQ(canvas->invalidatedRects[1], second);

    // A path that does not show (a flat line) marks nothing of its own.
    canvas->reset();
    Ref<BezierPath> flat = BezierPath::make();
    flat->moveToPoint(Point{0, 5});
    flat->lineToPoint(Point{20, 5});
    overlay->setPathForContainerDropTarget(flat.get());
    EXPECT_TRUE(canvas->invalidatedRects.empty());
    EXPECT_TRUE(overlay->willDrawAnything()); // the borders still show

    canvas->reset();
    overlay->setPathForContainerBorders(nullptr);
    ASSERT_EQ(canvas->invalidatedRects.size(), 1u);
    EXPECT_EQ(canvas->invalidatedRects[0], second);
    EXPECT_FALSE(overlay->willDrawAnything());
    canvas->reset();
    overlay->setPathForContainerBorders(nullptr);
    EXPECT_TRUE(canvas->invalidatedRects.empty());
}

TEST_F(KRRPageOverlayRenderableTest, OverflowIndicatorsMarkTheirAreas)
{
    Image* badge = KRRPageOverlayRenderable::pOverflowIndicatorImage();
    ASSERT_TRUE(badge) << "the library's bundle lacks its overflow badge";
    const Size size = badge->size();
    ASSERT_GT(size.width, 0);
    ASSERT_GT(size.height, 0);

    Ref<Object> container = String::make(QStringLiteral("container"));
    const Rect frame = Rect::makeXYWH(10, 4, 40, 20);
    const Rect area = Rect::makeXYWH(30 - size.width / 2, 24 - size.height / 2, size.width, size.height);
    EXPECT_EQ(overlay->pOverflowIndicatorBoundsForContainerFrame(frame), area);

    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        canvas->reset();
        overlay->setShowsOverflowIndicator(true, container.get(), frame);
        ASSERT_EQ(canvas->invalidatedRects.size(), 1u);
        EXPECT_EQ(canvas->invalidatedRects[0], area);
    }

    const Rect moved = Rect::makeXYWH(10, 10, 40, 20);
    canvas->reset();
    overlay->setShowsOverflowIndicator(true, container.get(), moved);
    ASSERT_EQ(canvas->invalidatedRects.size(), 2u);
    EXPECT_EQ(canvas->invalidatedRects[0], area);
    EXPECT_EQ(canvas->invalidatedRects[1], overlay->pOverflowIndicatorBoundsForContainerFrame(moved));
    EXPECT_TRUE(overlay->willDrawAnything());

    canvas->reset();
    overlay->clearOverflowIndicators();
    ASSERT_EQ(canvas->invalidatedRects.size(), 1u);
    EXPECT_EQ(canvas->invalidatedRects[0], overlay->pOverflowIndicatorBoundsForContainerFrame(moved));
    EXPECT_FALSE(overlay->willDrawAnything());
    canvas->reset();
    overlay->clearOverflowIndicators();
    EXPECT_TRUE(canvas->invalidatedRects.empty());
}

TEST_F(KRRPageOverlayRenderableTest, TheBadgeKeepsItsPixelSizeAndSitsOnTheFramesBottomEdge)
{
    Image* badge = KRRPageOverlayRenderable::pOverflowIndicatorImage();
    ASSERT_TRUE(badge);
    Ref<Object> container = String::make(QStringLiteral("container"));
    overlay->setShowsOverflowIndicator(true, container.get(), Rect::makeXYWH(10, 4, 40, 20));

    canvas->setScale(2.0f, false);
    ASSERT_EQ(canvas->viewScale(), 2.0f);
    const Size scaled = overlay->pScaledOverflowIndicatorSize();
    EXPECT_FLOAT_EQ(scaled.width, badge->size().width / 2);
    EXPECT_FLOAT_EQ(scaled.height, badge->size().height / 2);

    // At scale 2 the area is centred on (30, 24) units, (60, 48) device pixels, and covers as many
    // device pixels as the badge has.
    const QImage image = render();
    EXPECT_GT(qAlpha(image.pixel(60, 48)), 200);
    const int halfHeight = int(badge->size().height) / 2;
    EXPECT_GT(qAlpha(image.pixel(60, 48 - halfHeight)), 200);
    EXPECT_EQ(qAlpha(image.pixel(60, 48 - halfHeight - 2)), 0);
    EXPECT_EQ(qAlpha(image.pixel(60, 48 + halfHeight + 2)), 0);
}

TEST_F(KRRPageOverlayRenderableTest, LinesAreDevicePixelsWideAtViewScaleTwo)
{
    canvas->setScale(2.0f, false);
    ASSERT_EQ(canvas->viewScale(), 2.0f);
    overlay->setPrintableBounds(Rect::makeXYWH(10, 10, 40, 25));
    // A border on a quarter unit, so that its half-unit hairline covers device column 40 alone.
    overlay->setPathForContainerBorders(BezierPath::bezierPathWithRect(Rect::makeXYWH(20.25f, 12.25f, 10, 10)).get());
    overlay->setPageDropTargetBounds(Rect::makeXYWH(5, 2, 50, 36));
    const QImage image = render();

    // The margin veil's hole starts at 9.75 units: device column 18 is veil alone, column 19 is
    // the half-unit margin hairline, column 20 is inside the printable area.
    const int row = 2 * 20;
    const QRgb veil = image.pixel(18, row);
    EXPECT_NEAR(qAlpha(veil), 217, 2);
    EXPECT_NE(image.pixel(19, row), veil);
    EXPECT_GT(qAlpha(image.pixel(19, row)), 0);
    EXPECT_EQ(qAlpha(image.pixel(20, row)), 0);

    // The container border, black at half alpha, one device pixel wide.
    const int borderRow = 2 * 17;
    EXPECT_EQ(qAlpha(image.pixel(39, borderRow)), 0);
    EXPECT_NEAR(qAlpha(image.pixel(40, borderRow)), 128, 2);
    EXPECT_EQ(qRed(image.pixel(40, borderRow)), 0);
    EXPECT_EQ(qAlpha(image.pixel(41, borderRow)), 0);

    // The page drop target: a line 1.0 unit wide inset by 0.5, so device columns 10 and 11 are
    // blue and 9 and 12 are veil.
    for (int column : {10, 11}) {
        SCOPED_TRACE(column);
        const QRgb pixel = image.pixel(column, row);
        EXPECT_EQ(qAlpha(pixel), 255);
        EXPECT_EQ(qBlue(pixel), 255);
        EXPECT_NEAR(qGreen(pixel), 125, 1);
        EXPECT_EQ(qRed(pixel), 0);
    }
    EXPECT_EQ(image.pixel(9, row), veil);
    EXPECT_EQ(image.pixel(12, row), veil);
}

TEST_F(KRRPageOverlayRenderableTest, AnimatedBordersShowAtHalfTheirIntensity)
{
    overlay->addAnimatedContainerBorder(Rect::makeXYWH(10.5f, 10.5f, 20, 10), 0.5f);
    ASSERT_EQ(canvas->invalidatedRects.size(), 1u);
    EXPECT_TRUE(overlay->willDrawAnything());
    const QImage image = render();
    // At scale 1 the hairline on x = 10.5 covers device column 10, at alpha 0.5 × 0.5.
    EXPECT_NEAR(qAlpha(image.pixel(10, 15)), 64, 2);
    EXPECT_EQ(qAlpha(image.pixel(11, 15)), 0);

    canvas->reset();
    overlay->addAnimatedContainerBorder(Rect::makeXYWH(40, 5, 10, 10), 1.0f);
    overlay->clearAnimatedContainerBorders();
    ASSERT_EQ(canvas->invalidatedRects.size(), 3u);
    EXPECT_EQ(canvas->invalidatedRects[1], Rect::makeXYWH(10.5f, 10.5f, 20, 10));
    EXPECT_EQ(canvas->invalidatedRects[2], Rect::makeXYWH(40, 5, 10, 10));
    EXPECT_FALSE(overlay->willDrawAnything());
}

TEST_F(KRRPageOverlayRenderableTest, AnOverlayWithNothingToShowHoldsNoLayer)
{
    ASSERT_TRUE(canvas->usesCompositor());
    EXPECT_FALSE(overlay->willDrawAnything());
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        Ref<KRRCompositorLayer> before = Ref<KRRCompositorLayer>::retain(overlay->layer());
        overlay->prepareToDraw();
        EXPECT_NE(overlay->layer(), before.get());
        EXPECT_EQ(overlay->layer()->tilingMode(), before->tilingMode());
    }

    overlay->setPageDropTargetBounds(Rect::makeXYWH(0, 0, 60, 40));
    Ref<KRRCompositorLayer> shown = Ref<KRRCompositorLayer>::retain(overlay->layer());
    overlay->prepareToDraw();
    EXPECT_EQ(overlay->layer(), shown.get());
}

TEST_F(KRRPageOverlayRenderableTest, TheOverlayIsNeverClipped)
{
    overlay->setClipRect(Rect::makeXYWH(1, 2, 3, 4));
    EXPECT_EQ(overlay->clipRect(), Rect::zero());
    EXPECT_FALSE(overlay->hasClipRect());
    KRRRenderable& base = *overlay;
    base.setClipRect(Rect::makeXYWH(1, 2, 3, 4));
    EXPECT_FALSE(overlay->hasClipRect());
}
