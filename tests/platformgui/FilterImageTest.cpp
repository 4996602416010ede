#include "FilterImage.h"

#include "GraphicsContext.h"
#include "ImageFilterContext.h"

#include <gtest/gtest.h>

#include <QImage>

#include <vector>

namespace {

// A 4 × 2 bitmap: the top row red, the bottom row blue, the last column of the top row green.
QImage filterTestBitmap()
{
    QImage image(4, 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgba(255, 0, 0, 255));
    for (int x = 0; x < 4; ++x)
        image.setPixel(x, 1, qRgba(0, 0, 255, 255));
    image.setPixel(3, 0, qRgba(0, 255, 0, 255));
    return image;
}

QRgb filterPixelAt(const QImage& image, int x, int y)
{
    return image.pixel(x, y);
}

} // namespace

TEST(FilterImageTest, ABitmapRendersItsRowsFromTheTopOfItsExtent)
{
    Ref<FilterImage> image = FilterImage::imageWithBitmap(filterTestBitmap());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->extent(), Rect::makeXYWH(0, 0, 4, 2));
    const QImage out = image->render(Rect::makeXYWH(-1, 0, 6, 3));
    ASSERT_EQ(out.size(), QSize(6, 3));
    // Row 0 of the rendering is y 2 to 3: above the bitmap.
    EXPECT_EQ(qAlpha(filterPixelAt(out, 1, 0)), 0);
    EXPECT_EQ(filterPixelAt(out, 1, 1), qRgba(255, 0, 0, 255));
    EXPECT_EQ(filterPixelAt(out, 4, 1), qRgba(0, 255, 0, 255));
    EXPECT_EQ(filterPixelAt(out, 1, 2), qRgba(0, 0, 255, 255));
    EXPECT_EQ(qAlpha(filterPixelAt(out, 0, 2)), 0) << "left of the bitmap";
}

TEST(FilterImageTest, TheBitmapIsCopiedWhenMade)
{
    QImage bitmap = filterTestBitmap();
    Ref<FilterImage> image = FilterImage::imageWithBitmap(bitmap);
    bitmap.fill(Qt::transparent);
    EXPECT_EQ(image->render(image->extent()).pixel(0, 0), qRgba(255, 0, 0, 255));
}

TEST(FilterImageTest, WholePixelMovesAndMirrorsArePixelExact)
{
    Ref<FilterImage> image = FilterImage::imageWithBitmap(filterTestBitmap());

    Ref<FilterImage> moved = image->imageByApplyingTransform(AffineTransform::translation(10, -3));
    EXPECT_EQ(moved->extent(), Rect::makeXYWH(10, -3, 4, 2));
    const QImage movedOut = moved->render(moved->extent());
    EXPECT_EQ(movedOut, image->render(image->extent()));

    // The mirror within the extent: translate by minY + maxY after scaling y by −1.
    Ref<FilterImage> flipped = image->imageByApplyingTransform({1, 0, 0, -1, 0, 2});
    EXPECT_EQ(flipped->extent(), Rect::makeXYWH(0, 0, 4, 2));
    const QImage flippedOut = flipped->render(flipped->extent());
    EXPECT_EQ(flippedOut.pixel(0, 0), qRgba(0, 0, 255, 255));
    EXPECT_EQ(flippedOut.pixel(3, 1), qRgba(0, 255, 0, 255));
}

TEST(FilterImageTest, AScaleSamplesTheSource)
{
    QImage white(2, 2, QImage::Format_ARGB32_Premultiplied);
    white.fill(Qt::white);
    Ref<FilterImage> scaled = FilterImage::imageWithBitmap(white)->imageByApplyingTransform(AffineTransform::scale(2, 2));
    EXPECT_EQ(scaled->extent(), Rect::makeXYWH(0, 0, 4, 4));
    const QImage out = scaled->render(Rect::makeXYWH(0, 0, 4, 4));
    EXPECT_EQ(qAlpha(out.pixel(1, 1)), 255);
    EXPECT_TRUE(FilterImage::imageWithBitmap(white)->imageByApplyingTransform(AffineTransform::scale(0, 1))->isEmpty())
        << "a singular transform leaves nothing";
}

TEST(FilterImageTest, CroppingKeepsThePixelsWhoseCentresLieInside)
{
    Ref<FilterImage> image = FilterImage::imageWithBitmap(filterTestBitmap());
    Ref<FilterImage> cropped = image->imageByCroppingToRect(Rect::makeXYWH(2.75f, 0, 10, 10));
    EXPECT_EQ(cropped->extent(), Rect::makeXYWH(2.75f, 0, 1.25f, 2));
    const QImage out = cropped->render(Rect::makeXYWH(0, 0, 4, 2));
    EXPECT_EQ(qAlpha(out.pixel(2, 0)), 0) << "centre 2.5 lies outside";
    EXPECT_EQ(out.pixel(3, 0), qRgba(0, 255, 0, 255));

    Ref<FilterImage> color = FilterImage::imageWithColor(1, 1, 1, 1);
    EXPECT_TRUE(FilterImage::isInfiniteRect(color->extent()));
    EXPECT_EQ(color->imageByCroppingToRect(Rect::makeXYWH(1, 2, 3, 4))->extent(), Rect::makeXYWH(1, 2, 3, 4));
    EXPECT_TRUE(image->imageByCroppingToRect(Rect::makeXYWH(10, 10, 1, 1))->isEmpty());
}

TEST(FilterImageTest, CompositingAndOpacityFollowSourceOverOnPremultipliedPixels)
{
    QImage red(1, 1, QImage::Format_ARGB32_Premultiplied);
    red.setPixel(0, 0, qRgba(128, 0, 0, 128));
    QImage blue(1, 1, QImage::Format_ARGB32_Premultiplied);
    blue.setPixel(0, 0, qRgba(0, 0, 255, 255));
    Ref<FilterImage> top = FilterImage::imageWithBitmap(red);
    Ref<FilterImage> composite =
        top->imageByCompositingOverImage(*FilterImage::imageWithBitmap(blue)->imageByApplyingTransform(
            AffineTransform::translation(0, 0)));
    const QRgb over = composite->render(Rect::makeXYWH(0, 0, 1, 1)).pixel(0, 0);
    EXPECT_NEAR(qRed(over), 128, 1);
    EXPECT_NEAR(qBlue(over), 127, 1);
    EXPECT_EQ(qAlpha(over), 255);

    EXPECT_EQ(top->imageByApplyingOpacity(1.0f).get(), top.get()) << "the receiver itself at 1.0";
    const QRgb half = top->imageByApplyingOpacity(0.5f)->render(Rect::makeXYWH(0, 0, 1, 1)).pixel(0, 0);
    EXPECT_EQ(qAlpha(half), 64);
    EXPECT_EQ(qRed(half), 64);
}

TEST(FilterImageTest, AnAlphaBitmapIsBlackAtItsAlpha)
{
    QImage mask(1, 1, QImage::Format_Alpha8);
    mask.fill(0);
    mask.scanLine(0)[0] = 200;
    const QRgb pixel = FilterImage::imageWithBitmap(mask)->render(Rect::makeXYWH(0, 0, 1, 1)).pixel(0, 0);
    EXPECT_EQ(qAlpha(pixel), 200);
    EXPECT_EQ(qRed(pixel), 0);
}

TEST(FilterImageTest, AProviderIsAskedOnlyForTheTilesARenderingMeets)
{
    struct Ask {
        unsigned x, y, w, h;
    };
    std::vector<Ask> asked;
    // 10 × 6 in tiles of 4 × 4: three columns, two rows; each tile filled with its column in red.
    Ref<FilterImage> image = FilterImage::imageWithProvider(
        [&](std::uint8_t* data, int bytesPerRow, unsigned x, unsigned y, unsigned w, unsigned h) {
            asked.push_back({x, y, w, h});
            for (unsigned row = 0; row < h; ++row) {
                auto* pixels = reinterpret_cast<QRgb*>(data + row * bytesPerRow);
                for (unsigned column = 0; column < w; ++column)
                    pixels[column] = qRgba(int(x / 4) * 100, int(y / 4) * 100, 0, 255);
            }
        },
        10, 6, 4, 4);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->extent(), Rect::makeXYWH(0, 0, 10, 6));

    // The bottom right pixel of the image space is y 0, the provider's last row.
    const QImage corner = image->render(Rect::makeXYWH(9, 0, 1, 1));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].x, 8u);
    EXPECT_EQ(asked[0].y, 4u);
    EXPECT_EQ(asked[0].w, 2u) << "the last column is narrower";
    EXPECT_EQ(asked[0].h, 2u);
    EXPECT_EQ(corner.pixel(0, 0), qRgba(200, 100, 0, 255));

    asked.clear();
    const QImage whole = image->render(image->extent());
    EXPECT_EQ(asked.size(), 6u);
    EXPECT_EQ(whole.pixel(0, 0), qRgba(0, 0, 0, 255));
    EXPECT_EQ(whole.pixel(5, 5), qRgba(100, 100, 0, 255));

    EXPECT_FALSE(FilterImage::imageWithProvider({}, 10, 10, 4, 4));
    EXPECT_FALSE(FilterImage::imageWithProvider([](std::uint8_t*, int, unsigned, unsigned, unsigned, unsigned) {}, 0, 10,
                                                4, 4));
}

TEST(FilterImageTest, RenderingNothingOrEverythingGivesNoPixels)
{
    EXPECT_TRUE(FilterImage::empty()->isEmpty());
    EXPECT_TRUE(FilterImage::isNullRect(FilterImage::empty()->extent()));
    EXPECT_TRUE(FilterImage::empty()->render(Rect::makeXYWH(0, 0, 2, 2)).pixel(0, 0) == 0);
    EXPECT_TRUE(FilterImage::imageWithColor(1, 0, 0, 1)->render(FilterImage::infiniteRect()).isNull());
    EXPECT_TRUE(FilterImage::imageWithColor(1, 0, 0, 1)->render(Rect::zero()).isNull());
}

TEST(FilterImageTest, AContextOnAGraphicsContextDrawsTheImageUpright)
{
    QImage target(4, 2, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&target);
        Ref<ImageFilterContext> filters = ImageFilterContext::makeWithGraphicsContext(context.get(), true);
        EXPECT_TRUE(filters->usesSoftwareRenderer());
        EXPECT_EQ(filters->graphicsContext(), context.get());
        Ref<FilterImage> image = FilterImage::imageWithBitmap(filterTestBitmap());
        filters->drawImage(*image, image->extent(), image->extent());
        EXPECT_EQ(filters->createImage(*image, image->extent()), filterTestBitmap().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    EXPECT_EQ(target, filterTestBitmap());
}
