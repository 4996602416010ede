#include "KRRCanvas.h"
#include "KRRCompositorLayer.h"
#include "KRRDummyImageRenderer.h"
#include "KRRFlippedView.h"
#include "KRRImageRendererOwner.h"

#include "Color.h"
#include "GraphicsContext.h"
#include "Window.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

class DummyRendererTestOwner : public KRRImageRendererOwner {
public:
    explicit DummyRendererTestOwner(KRRCanvas* canvas) : m_canvas(canvas) {}
    KRRCanvas* canvas() const override { return m_canvas; }

private:
    KRRCanvas* m_canvas;
};

/// The placeholder drawn into a transparent bitmap of the size, as the current context.
QImage dummyRendererTestDraw(KRRDummyImageRenderer& renderer, int width, int height)
{
    QImage bitmap(width, height, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::transparent);
    {
        const Ref<GraphicsContext> context = GraphicsContext::makeForImage(&bitmap);
        CurrentGraphicsContextScope scope(context.get(), false);
        renderer.drawInRect(Rect::makeXYWH(0, 0, float(width), float(height)));
    }
    return bitmap;
}

} // namespace

TEST(KRRDummyImageRendererTest, DrawsATranslucentBoxWithItsDiagonals)
{
    const Ref<KRRDummyImageRenderer> renderer = KRRDummyImageRenderer::missingImageRendererWithSize(Size::make(40, 20));
    EXPECT_EQ(renderer->naturalSize(), Size::make(40, 20));
    const QImage bitmap = dummyRendererTestDraw(*renderer, 40, 20);
    const int fill = qAlpha(bitmap.pixel(20, 3));
    EXPECT_NEAR(fill, 64, 2) << "white 0.75 at alpha 0.25";
    EXPECT_NEAR(qGray(bitmap.pixel(20, 3)) * 255 / std::max(fill, 1), 191, 4);
    EXPECT_GT(qAlpha(bitmap.pixel(20, 10)), fill) << "the diagonals cross in the middle";
    EXPECT_GT(qAlpha(bitmap.pixel(2, 1)), fill) << "the first diagonal leaves the corner";

    EXPECT_NEAR(KRRDummyImageRenderer::strokeColor()->alphaComponent(), 0.75, 1e-6);
    EXPECT_NE(KRRDummyImageRenderer::fillColor().get(), KRRDummyImageRenderer::fillColor().get()) << "made afresh";
}

TEST(KRRDummyImageRendererTest, KeepsItsLineOneScreenPixelWideAtTheCanvasZoom)
{
    // At zoom 4 the line is a quarter unit wide: drawn into a bitmap of one unit a pixel it covers
    // a quarter of the pixels it crosses, so the outline is fainter than at zoom 1.
    const Ref<KRRCanvas> canvas = KRRCanvas::create(Rect::makeXYWH(0, 0, 100, 100));
    DummyRendererTestOwner owner(canvas.get());
    const Ref<KRRDummyImageRenderer> renderer = KRRDummyImageRenderer::missingImageRendererWithSize(Size::make(40, 20));
    renderer->setOwner(&owner);
    const int atOne = qAlpha(dummyRendererTestDraw(*renderer, 40, 20).pixel(20, 10));
    canvas->setScale(4, false);
    const int atFour = qAlpha(dummyRendererTestDraw(*renderer, 40, 20).pixel(20, 10));
    EXPECT_LT(atFour, atOne);
    EXPECT_EQ(renderer->owner(), &owner);
}

TEST(KRRCompositorLayerTest, SharesOneFlippedViewInAWindow)
{
    KRRFlippedView* view = KRRCompositorLayer::flippedView();
    ASSERT_TRUE(view);
    EXPECT_EQ(KRRCompositorLayer::flippedView(), view);
    EXPECT_TRUE(view->isFlipped());
    EXPECT_EQ(view->frame(), Rect::makeXYWH(0, 0, 1, 1));
    EXPECT_TRUE(view->window());
}
