#include "KRROffscreenCanvas.h"

#include "PigmaraTestSupport.h"

#include "Array.h"
#include "Color.h"

#include <QImage>

#include <gtest/gtest.h>

using pigmaratest::FilledRenderable;

namespace {

Ref<KRROffscreenCanvas> offscreenCanvasDrawingStraight()
{
    Ref<KRROffscreenCanvas> canvas = KRROffscreenCanvas::create(Rect::makeXYWH(0, 0, 20, 10));
    canvas->setUsesCompositor(false);
    canvas->setBackgroundColor(nullptr);
    return canvas;
}

} // namespace

TEST(KRROffscreenCanvasTest, DrawsItsOneRenderableOrNothing)
{
    Ref<KRROffscreenCanvas> canvas = offscreenCanvasDrawingStraight();
    EXPECT_EQ(canvas->objectsToRender()->count(), 0u);
    QImage empty = canvas->bitmapImageRefFromRect(Rect::makeXYWH(0, 0, 20, 10));
    ASSERT_FALSE(empty.isNull());
    EXPECT_EQ(qAlpha(empty.pixel(5, 5)), 0) << "no renderable, nothing drawn";

    Ref<FilledRenderable> renderable = FilledRenderable::make(Rect::makeXYWH(2, 1, 4, 3));
    canvas->setRenderable(renderable.get());
    ASSERT_EQ(canvas->objectsToRender()->count(), 1u);
    EXPECT_EQ(canvas->objectsToRender()->objectAtIndex(0).get(), renderable.get());
    const QImage drawn = canvas->bitmapImageRefFromRect(Rect::makeXYWH(0, 0, 20, 10));
    EXPECT_EQ(drawn.pixel(3, 2), qRgb(255, 0, 0)) << "rows run top first, as the flipped canvas's";
    EXPECT_EQ(qAlpha(drawn.pixel(3, 5)), 0);
    canvas->setRenderable(nullptr);
    EXPECT_EQ(canvas->objectsToRender()->count(), 0u);
}

TEST(KRROffscreenCanvasTest, AnExportCoversTheIntegralDeviceRectangle)
{
    Ref<KRROffscreenCanvas> canvas = offscreenCanvasDrawingStraight();
    Ref<FilledRenderable> renderable = FilledRenderable::make(Rect::makeXYWH(0, 0, 20, 10));
    canvas->setRenderable(renderable.get());
    const QImage image = canvas->bitmapImageRefFromRect(Rect::makeXYWH(0.5f, 0.5f, 2.2f, 1.0f));
    EXPECT_EQ(image.width(), 3);
    EXPECT_EQ(image.height(), 2);
    EXPECT_EQ(image.bytesPerLine(), 16);
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0)) << "the image starts at the rectangle's integral origin";

    canvas->setScale(2.0f, false);
    const QImage zoomed = canvas->bitmapImageRefFromRect(Rect::makeXYWH(1, 1, 3, 2));
    EXPECT_EQ(zoomed.width(), 6);
    EXPECT_EQ(zoomed.height(), 4);
    EXPECT_EQ(zoomed.pixel(5, 3), qRgb(255, 0, 0));
}
