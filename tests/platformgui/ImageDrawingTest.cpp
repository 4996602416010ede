#include "BitmapImageRep.h"
#include "Color.h"
#include "Font.h"
#include "GraphicsContext.h"
#include "Image.h"
#include "ImageDrawing.h"
#include "StringDrawing.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// A 2 × 2 picture: red top row, blue bottom row.
Ref<Image> imageDrawingTestPicture()
{
    QImage pixels(2, 2, QImage::Format_ARGB32_Premultiplied);
    pixels.setPixel(0, 0, qRgb(255, 0, 0));
    pixels.setPixel(1, 0, qRgb(255, 0, 0));
    pixels.setPixel(0, 1, qRgb(0, 0, 255));
    pixels.setPixel(1, 1, qRgb(0, 0, 255));
    return Image::make(pixels);
}

// Draws into a 2 × 2 bitmap, flipped or not, and answers its top row's colour.
QRgb imageDrawingTopRow(bool flippedContext, const std::function<void()>& draw)
{
    QImage target(2, 2, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    Ref<GraphicsContext> context = GraphicsContext::makeForImage(&target);
    if (flippedContext) {
        context->translateCTM(0, 2);
        context->scaleCTM(1, -1);
    }
    {
        CurrentGraphicsContextScope scope(context.get(), flippedContext);
        draw();
    }
    return target.pixel(0, 0);
}

} // namespace

TEST(ImageDrawingTest, DrawsUprightUnlessTheContextIsFlippedAndTheImageIsNot)
{
    Ref<Image> picture = imageDrawingTestPicture();
    const Rect all = Rect::makeXYWH(0, 0, 2, 2);
    const auto inRect = [&] { drawImageInRect(*picture, all, {}, CompositingOperation::Copy, 1); };
    EXPECT_EQ(qRed(imageDrawingTopRow(false, inRect)), 255);
    EXPECT_EQ(qBlue(imageDrawingTopRow(true, inRect)), 255); // upside down, as the toolkit draws
    picture->setFlipped(true);
    EXPECT_EQ(qRed(imageDrawingTopRow(true, inRect)), 255);
    picture->setFlipped(false);
    // Composited at a point, the picture always stands upright with its lower-left corner there.
    EXPECT_EQ(qRed(imageDrawingTopRow(false, [&] { compositeImageToPoint(*picture, Point{0, 0}, {}, CompositingOperation::Copy, 1); })), 255);
    EXPECT_EQ(qRed(imageDrawingTopRow(true, [&] { compositeImageToPoint(*picture, Point{0, 2}, {}, CompositingOperation::Copy, 1); })), 255);
    // A part: the lower row (image points from the lower-left corner) stretched over the target.
    EXPECT_EQ(qBlue(imageDrawingTopRow(false, [&] { drawImageInRect(*picture, all, Rect::makeXYWH(0, 0, 2, 1), CompositingOperation::Copy, 1); })), 255);
}

TEST(ImageDrawingTest, ASourceReachingPastTheImageDrawsOnlyWhereTheImageIs)
{
    Ref<Image> picture = imageDrawingTestPicture();
    QImage target(4, 2, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    Ref<GraphicsContext> context = GraphicsContext::makeForImage(&target);
    {
        CurrentGraphicsContextScope scope(context.get(), false);
        drawImageInRect(*picture, Rect::makeXYWH(0, 0, 4, 2), Rect::makeXYWH(-2, 0, 4, 2), CompositingOperation::SourceOver, 1);
    }
    EXPECT_EQ(qAlpha(target.pixel(1, 0)), 0);
    EXPECT_EQ(qRed(target.pixel(2, 0)), 255);
    EXPECT_EQ(qBlue(target.pixel(3, 1)), 255);
}

TEST(ImageDrawingTest, ImagesHaveRepresentationsAndTIFFAndJPEGData)
{
    Ref<Image> picture = imageDrawingTestPicture();
    const std::vector<Ref<BitmapImageRep>> reps = picture->representations();
    ASSERT_EQ(reps.size(), 1u);
    EXPECT_EQ(reps.front()->pixelsWide(), 2);
    EXPECT_EQ(picture->representations().front().get(), reps.front().get());
    Ref<BitmapImageRep> back = BitmapImageRep::fromData(picture->tiffRepresentation());
    ASSERT_TRUE(back);
    std::uint8_t rgba[4];
    back->rgba8(0, 0, rgba);
    EXPECT_EQ(rgba[0], 255);
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(picture->jpegRepresentation(0.9f), "JPEG"));
    EXPECT_EQ(decoded.size(), QSize(2, 2));

    Ref<BitmapImageRep> big = BitmapImageRep::fromImage(QImage(8, 4, QImage::Format_ARGB32_Premultiplied));
    Ref<Image> both = Image::makeWithRepresentations({reps.front(), big});
    ASSERT_TRUE(both);
    EXPECT_EQ(both->size(), (Size{2, 2}));
    EXPECT_EQ(both->representations().size(), 2u);
    EXPECT_FALSE(Image::makeWithRepresentations({}));
}

TEST(ImageDrawingTest, MeasuresStringsInAFont)
{
    const Ref<Font> font = Font::systemFont(11);
    const Size one = sizeOfStringInFont(QStringLiteral("Width"), *font);
    EXPECT_GT(one.width, 0);
    EXPECT_GT(one.height, 0);
    EXPECT_LT(sizeOfStringInFont(QStringLiteral("W"), *font).width, one.width);
    const Size wrapped = sizeOfStringInFont(QStringLiteral("two words and more of them"), *font, one.width * 2);
    EXPECT_LE(wrapped.width, one.width * 2);
    EXPECT_GT(wrapped.height, one.height);
}
