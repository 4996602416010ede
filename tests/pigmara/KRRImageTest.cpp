#include "KRRImage.h"

#include "KRRCOWAffineTransform.h"
#include "KRRImageRenderer.h"
#include "KRRImageRendererOwner.h"

#include "AffineTransformObject.h"
#include "GraphicsContext.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

/// Red above blue, 4 × 6 pixels: the first three rows red, the last three blue.
QImage redAboveBlue()
{
    QImage picture(4, 6, QImage::Format_ARGB32_Premultiplied);
    picture.fill(0xFFFF0000u);
    for (int y = 3; y < 6; ++y)
        for (int x = 0; x < 4; ++x)
            picture.setPixel(x, y, 0xFF0000FFu);
    return picture;
}

/// The image drawn on a clear 40 × 40 canvas bitmap whose y grows downwards.
QImage drawnOnFlippedCanvas(KRRImage& image)
{
    QImage canvas(40, 40, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(0);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&canvas);
        context->translateCTM(0, 40);
        context->scaleCTM(1, -1);
        image.renderIntoContext(*context);
    }
    return canvas;
}

} // namespace

TEST(KRRImageTest, DrawsItsBitmapUprightIntoItsNaturalBoundsUnderItsTransform)
{
    EXPECT_FALSE(KRRImage::imageWithImageRef(QImage()));

    const QImage picture = redAboveBlue();
    Ref<KRRImage> image = KRRImage::imageWithImageRef(picture);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->naturalSize(), (Size{4, 6}));
    image->setTransform(AffineTransformObject::make(AffineTransform{2, 0, 0, 2, 10, 20}).get());

    const QImage canvas = drawnOnFlippedCanvas(*image);
    EXPECT_EQ(canvas.pixel(12, 21), 0xFFFF0000u) << "the first row on top";
    EXPECT_EQ(canvas.pixel(12, 30), 0xFF0000FFu);
    EXPECT_EQ(canvas.pixel(9, 21), 0u);
    EXPECT_EQ(canvas.pixel(12, 33), 0u) << "2 × 6 high from y = 20";
}

namespace {

/// Draws its picture as the file renderers do, and notes whom it drew for.
class PictureRenderer : public KRRImageRenderer {
    TV_OBJECT(PictureRenderer)
public:
    static Ref<PictureRenderer> make(const QImage& picture)
    {
        auto renderer = Ref<PictureRenderer>::adopt(new PictureRenderer);
        renderer->m_picture = picture;
        return renderer;
    }
    Size naturalSize() const override { return Size{float(m_picture.width()), float(m_picture.height())}; }
    void drawInRect(const Rect& rect) override
    {
        drawnFor = owner();
        antialiased = owner() && owner()->shouldAntialias();
        GraphicsContext::current()->drawImage(rect, m_picture);
    }
    KRRImageRendererOwner* drawnFor = nullptr;
    bool antialiased = false;

protected:
    PictureRenderer() = default;
    ~PictureRenderer() override = default;

private:
    QImage m_picture;
};

TV_DEFINE_CLASS(PictureRenderer, KRRImageRenderer)

} // namespace

TEST(KRRImageTest, DrawsThroughARendererItOwnsOnlyWhileDrawing)
{
    const QImage picture = redAboveBlue();
    const Ref<PictureRenderer> renderer = PictureRenderer::make(picture);
    const Ref<KRRImage> image = KRRImage::create();
    ASSERT_TRUE(image);
    image->setRenderer(renderer.get());
    image->setShouldAlwaysAntialias(true);
    EXPECT_EQ(image->naturalSize(), (Size{4, 6}));
    image->setTransform(AffineTransformObject::make(AffineTransform{2, 0, 0, 2, 10, 20}).get());

    const QImage canvas = drawnOnFlippedCanvas(*image);
    EXPECT_EQ(renderer->drawnFor, image.get());
    EXPECT_TRUE(renderer->antialiased);
    EXPECT_EQ(renderer->owner(), nullptr) << "the shared renderer is let go after drawing";
    EXPECT_EQ(canvas.pixel(12, 21), 0xFFFF0000u) << "the first row on top";
    EXPECT_EQ(canvas.pixel(12, 30), 0xFF0000FFu);
    EXPECT_EQ(canvas.pixel(12, 33), 0u);
}
