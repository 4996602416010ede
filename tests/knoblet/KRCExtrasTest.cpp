#include "KRCExtras.h"
#include "KRControlBundle.h"

#include "BitmapImageRep.h"
#include "Bundle.h"
#include "Color.h"
#include "Exception.h"
#include "GraphicsContext.h"
#include "Image.h"
#include "ImageDrawing.h"
#include <QTemporaryDir>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

Ref<Image> extrasTestImage(int w, int h, QColor colour = Qt::red)
{
    QImage pixels(w, h, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(colour);
    return Image::make(pixels);
}

// The bounding box of the pixels that are not transparent, in y-up bitmap terms.
QRect extrasTestCoverage(const QImage& bitmap)
{
    QRect box;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (qAlpha(bitmap.pixel(x, y)) > 128)
                box |= QRect(x, bitmap.height() - 1 - y, 1, 1);
    return box;
}

} // namespace

TEST(KRCExtrasTest, ScalesSizesProportionally)
{
    struct Case {
        Size result;
        Size expected;
    } cases[] = {
        {ShrinkProportionally(Size{400, 200}, 100), Size{100, 50}},
        {ShrinkProportionally(Size{80, 60}, 100), Size{80, 60}},
        {ShrinkProportionally(Size{333, 100}, 100), Size{100, 30}},
        {ShrinkProportionally(Size{100, 333}, 100), Size{30, 100}},
        {GrowProportionally(Size{50, 20}, 100), Size{100, 40}},
        {GrowProportionally(Size{200, 50}, 100), Size{100, 25}},
        {GrowProportionally(Size{150, 120}, 100), Size{150, 120}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.result.width << " × " << c.result.height;
}

TEST(KRCExtrasTest, DrawsNicelyScaledCentredAndNeverEnlarged)
{
    Ref<Image> picture = extrasTestImage(64, 64);
    QImage target(32, 48, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&target);
        CurrentGraphicsContextScope scope(context.get(), false);
        drawNicelyScaledInRect(*picture, Rect::makeXYWH(0, 0, 32, 48), CompositingOperation::SourceOver, 1);
        // The interpolation asked for while drawing is given back.
        EXPECT_EQ(context->interpolationQuality(), InterpolationQuality::Default);
    }
    EXPECT_EQ(extrasTestCoverage(target), QRect(0, 8, 32, 32));

    Ref<Image> small = extrasTestImage(10, 10);
    QImage big(40, 40, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&big);
        CurrentGraphicsContextScope scope(context.get(), false);
        drawNicelyScaledInRect(*small, Rect::makeXYWH(0, 0, 40, 40), CompositingOperation::SourceOver, 1);
    }
    EXPECT_EQ(extrasTestCoverage(big), QRect(15, 15, 10, 10));
}

TEST(KRCExtrasTest, LoadsNamedPicturesOnceWhateverTheBundle)
{
    Bundle* controls = KRControlBundle();
    ASSERT_TRUE(controls);
    Ref<Image> arrow = KRCImageNamed(QStringLiteral("pulldown_arrow_small"), controls);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->size(), (Size{7, 5}));
    EXPECT_EQ(KRCImageNamed(QStringLiteral("pulldown_arrow_small.tiff"), nullptr).get(), arrow.get());
    EXPECT_EQ(KRCImageNamed(QStringLiteral("pulldown_arrow_small"), Bundle::forLibrary(QStringLiteral("Basalt")).get()).get(),
              arrow.get());
    EXPECT_FALSE(KRCImageNamed(QStringLiteral("no_such_picture"), controls));
}

TEST(KRCExtrasTest, MakesDownsizedAndPaddedCopies)
{
    Ref<Image> picture = extrasTestImage(200, 100);
    EXPECT_EQ(imageWithMaxSize(*picture, 300).get(), picture.get());
    Ref<Image> shrunk = imageWithMaxSize(*picture, 50);
    EXPECT_EQ(shrunk->size(), (Size{50, 25}));
    Ref<Image> padded = imageWithMaxSize(*picture, 50, 10);
    ASSERT_EQ(padded->size(), (Size{60, 25}));
    EXPECT_EQ(qAlpha(padded->bitmap().pixel(5, 10)), 0);
    EXPECT_EQ(qAlpha(padded->bitmap().pixel(30, 10)), 255);
    EXPECT_EQ(largestRepSize(*picture), (Size{200, 100}));
}

TEST(KRCExtrasTest, EncodesJPEGOverWhite)
{
    Ref<Image> translucent = extrasTestImage(100, 40, QColor(0, 0, 0, 0));
    const QByteArray jpeg = JPEGDataWithMaxSize(*translucent, 50, 0.8f);
    ASSERT_FALSE(jpeg.isEmpty());
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(jpeg, "JPEG"));
    EXPECT_EQ(decoded.size(), QSize(50, 20));
    EXPECT_GT(qRed(decoded.pixel(25, 10)), 245);
}

TEST(KRCExtrasTest, WritesJPEGFilesAndRefusesFlippedImages)
{
    Ref<Image> picture = extrasTestImage(16, 16, Qt::blue);
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/out.jpeg");
    EXPECT_TRUE(writeJPEGDataWithCompression(*picture, 0.9f, path));
    QImage decoded(path);
    EXPECT_EQ(decoded.size(), QSize(16, 16));

    picture->setFlipped(true);
    const QString refused = folder.path() + QStringLiteral("/flipped.jpeg");
    try {
        writeJPEGDataWithCompression(*picture, 0.9f, refused);
        ADD_FAILURE() << "a flipped image was written";
    } catch (const Exception& e) {
        EXPECT_EQ(e.name(), ExceptionName::InternalInconsistency);
        EXPECT_EQ(e.reason(), QStringLiteral("TIFFRepresentation doesn't work right with flipped images"));
    }
    EXPECT_FALSE(QFile::exists(refused));
    EXPECT_FALSE(writeJPEGDataWithCompression(*extrasTestImage(4, 4), 0.9f, folder.path() + QStringLiteral("/missing/x.jpeg")));
}

TEST(KRCExtrasTest, MakesTheTemporaryJPEGFileExclusivelyForItsOwner)
{
    Ref<Image> picture = extrasTestImage(8, 8);
    const QString first = temporaryJPEGFileWithCompression(*picture, 0.5f);
    const QString second = temporaryJPEGFileWithCompression(*picture, 0.5f);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
    const QFileInfo info(first);
    EXPECT_EQ(info.absolutePath(), QDir(QDir::tempPath()).absolutePath());
    EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("Parlix Image(")));
    EXPECT_TRUE(info.fileName().endsWith(QStringLiteral(").jpeg")));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(first).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_FALSE(QImage(first).isNull());
    QFile::remove(first);
    QFile::remove(second);
}

TEST(KRCExtrasTest, HandsOutTheImagesBitmapAndTheStripedMenuBackground)
{
    Ref<Image> picture = extrasTestImage(3, 2);
    Ref<BitmapImageRep> rep = bitmapImageRep(*picture);
    ASSERT_TRUE(rep);
    EXPECT_EQ(rep->pixelsWide(), 3);
    EXPECT_EQ(rep.get(), picture->representations().front().get());

    Ref<Color> background = menuWindowBackgroundColor();
    EXPECT_EQ(background.get(), menuWindowBackgroundColor().get());
    auto* stripes = dynamic_cast<Image*>(background->patternImage().get());
    ASSERT_TRUE(stripes);
    const QImage pixels = stripes->bitmap();
    ASSERT_EQ(pixels.size(), QSize(8, 8));
    const int expected[4] = {250, 255, 250, 233};
    for (int row = 0; row < 8; ++row) {
        EXPECT_NEAR(qAlpha(pixels.pixel(3, row)), 230, 1) << row;
        // Premultiplied by the 0.9 opacity.
        EXPECT_NEAR(qRed(pixels.pixel(3, row)), expected[row % 4] * 0.9, 1.5) << row;
    }
}
