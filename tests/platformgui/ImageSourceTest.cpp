#include "ImageSource.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

namespace {

QByteArray imageSourceTestPNG(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(0x80FF0000);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(ImageSourceTest, AnswersSizeWholePictureAndThumbnails)
{
    Ref<ImageSource> source = ImageSource::createWithData(imageSourceTestPNG(1000, 500));
    ASSERT_TRUE(source);
    EXPECT_EQ(source->count(), 1u);
    EXPECT_EQ(source->pixelSizeAtIndex(0), (Size{1000, 500}));
    EXPECT_EQ(source->pixelSizeAtIndex(3), (Size{}));

    const QImage whole = source->createImageAtIndex(0);
    EXPECT_EQ(whole.size(), QSize(1000, 500));
    EXPECT_EQ(whole.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(qAlpha(whole.pixel(0, 0)), 0x80);

    struct Case {
        unsigned longest;
        bool fromFull;
        QSize size;
    };
    const Case cases[] = {
        {150, true, {150, 75}},
        {2000, true, {1000, 500}}, // never larger than the picture
        {150, false, {}},          // no stored thumbnail, and none may be made
        {0, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.longest);
        ImageSourceThumbnailOptions options;
        options.maxPixelSize = c.longest;
        options.createFromFullImageAlways = c.fromFull;
        const QImage thumbnail = source->createThumbnailAtIndex(0, options);
        EXPECT_EQ(thumbnail.isNull(), c.size.isEmpty());
        if (!c.size.isEmpty())
            EXPECT_EQ(thumbnail.size(), c.size);
    }
}

TEST(ImageSourceTest, RefusesWhatIsNoPicture)
{
    EXPECT_FALSE(ImageSource::createWithData(QByteArray("not a picture at all")));
    EXPECT_FALSE(ImageSource::createWithData(QByteArray()));
    EXPECT_FALSE(ImageSource::createWithPath(QStringLiteral("/nonexistent/picture.png")));
}
