#include "KRRBitmapRenderer.h"
#include "KRRBitmapRenderingQualityInfo.h"
#include "KRRCanvas.h"
#include "KRRDummyImageRenderer.h"
#include "KRRImageBinary.h"
#include "KRRImageFill.h"
#include "KRRImageRepRenderer.h"
#include "KRRPDFRenderer.h"
#include "KRRShape.h"

#include "PigmaraTestSupport.h"

#include "KREDataManager.h"

#include "AffineTransformObject.h"
#include "BitmapImageRep.h"
#include "Color.h"
#include "GraphicsContext.h"
#include "PDFDocument.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

/// A renderer that draws nothing and notes where each drawing would land, in the default user
/// space of the context (the device space of a bitmap at scale 1).
class ImageFillTestRenderer : public KRRImageRenderer {
public:
    static Ref<ImageFillTestRenderer> make(Size size) { return Ref<ImageFillTestRenderer>::adopt(new ImageFillTestRenderer(size)); }

    Size naturalSize() const override { return m_size; }
    void drawInRect(const Rect& rect) override
    {
        GraphicsContext* context = GraphicsContext::current();
        drawn.push_back(context ? context->convertRectToDeviceSpace(rect) : rect);
    }

    std::vector<Rect> drawn;

protected:
    ~ImageFillTestRenderer() override = default;

private:
    explicit ImageFillTestRenderer(Size size) : m_size(size) {}
    Size m_size;
};

/// A 10 × 10 bitmap whose every pixel is told apart by its red and green.
QImage imageFillTestSmallImage()
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            image.setPixel(x, y, qRgb(x * 25, y * 25, 128));
    return image;
}

/// Runs the painting in a bitmap context made current, flipped as a canvas view is.
template <class Paint>
QImage imageFillTestPaint(int width, int height, Paint paint)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        context->translateCTM(0, float(height));
        context->scaleCTM(1, -1);
        CurrentGraphicsContextScope current(context.get(), true);
        paint(*context);
        context->flush();
    }
    return image;
}

QByteArray imageFillTestPDFBytes()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QSizeF(40, 30), QPageSize::Point));
        writer.setPageMargins(QMarginsF());
        writer.setResolution(72);
        QPainter painter(&writer);
        painter.fillRect(QRectF(0, 0, 40, 30), Qt::red);
    }
    return buffer.data();
}

} // namespace

TEST(KRRImageFillTest, ScaledTechniquesPlaceTheImage)
{
    Ref<ImageFillTestRenderer> renderer = ImageFillTestRenderer::make({100, 50});
    Ref<KRRImageFill> fill = KRRImageFill::imageFillWithImageRenderer(renderer.get());
    EXPECT_EQ(fill->technique(), KRRImageFillTechniqueTile);
    struct Case {
        int technique;
        Size natural;
        Rect expected;
    };
    const Case cases[] = {
        {KRRImageFillTechniqueScaleToFill, {100, 50}, Rect::makeXYWH(-50, 0, 200, 100)},
        {KRRImageFillTechniqueScaleToFit, {100, 50}, Rect::makeXYWH(0, 25, 100, 50)},
        {KRRImageFillTechniqueStretch, {100, 50}, Rect::makeXYWH(0, 0, 100, 100)},
        {KRRImageFillTechniqueNatural, {100, 50}, Rect::makeXYWH(0, 25, 100, 50)},
    };
    for (const Case& c : cases) {
        renderer->drawn.clear();
        fill->setTechnique(c.technique);
        QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        CurrentGraphicsContextScope current(context.get(), false);
        const std::size_t depth = context->gStateDepth();
        fill->paintRect(Rect::makeXYWH(0, 0, 100, 100));
        EXPECT_EQ(context->gStateDepth(), depth);
        ASSERT_EQ(renderer->drawn.size(), 1u) << c.technique;
        EXPECT_EQ(renderer->drawn[0], c.expected) << c.technique;
    }
    // An image without size keeps its natural size at the origin; an unknown technique draws
    // nothing and leaves the state as it was.
    Ref<ImageFillTestRenderer> empty = ImageFillTestRenderer::make({0, 0});
    fill->setRenderer(empty.get());
    fill->setTechnique(KRRImageFillTechniqueScaleToFill);
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
    CurrentGraphicsContextScope current(context.get(), false);
    fill->paintRect(Rect::makeXYWH(5, 5, 100, 100));
    ASSERT_EQ(empty->drawn.size(), 1u);
    EXPECT_EQ(empty->drawn[0], Rect::makeXYWH(5, 5, 0, 0));
    fill->setTechnique(7);
    const std::size_t depth = context->gStateDepth();
    fill->paintRect(Rect::makeXYWH(0, 0, 100, 100));
    EXPECT_EQ(empty->drawn.size(), 1u);
    EXPECT_EQ(context->gStateDepth(), depth);
}

TEST(KRRImageFillTest, NaturalSizeMeetsWholeDevicePixels)
{
    QImage image(50, 50, QImage::Format_ARGB32_Premultiplied);
    Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
    context->translateCTM(10.3f, 0);
    EXPECT_NEAR(KRRImageFill::_errorForPoint({0, 0}, *context).x, 0.3f, 1e-5);
    context->scaleCTM(-1, 1);
    EXPECT_NEAR(KRRImageFill::_errorForPoint({0, 0}, *context).x, -0.3f, 1e-5);

    Ref<ImageFillTestRenderer> renderer = ImageFillTestRenderer::make({20, 20});
    Ref<KRRImageFill> fill = KRRImageFill::imageFillWithImageRenderer(renderer.get());
    fill->setTechnique(KRRImageFillTechniqueNatural);
    QImage target(50, 50, QImage::Format_ARGB32_Premultiplied);
    Ref<GraphicsContext> plain = GraphicsContext::makeForImage(&target);
    CurrentGraphicsContextScope current(plain.get(), false);
    fill->paintRect(Rect::makeXYWH(0.3f, 0, 40.0f, 40));
    ASSERT_EQ(renderer->drawn.size(), 1u);
    EXPECT_NEAR(renderer->drawn[0].minX(), 10, 1e-4) << "moved 0.3 to the left onto a whole pixel";
}

TEST(KRRImageFillTest, SmallBitmapsTileThroughAMegaTileWithoutSeams)
{
    const QImage small = imageFillTestSmallImage();
    Ref<KRRImageFill> fill = KRRImageFill::imageFillWithImageRef(small);
    KRRBitmapRenderer* mega = fill->_megaTileRenderer();
    ASSERT_TRUE(mega);
    EXPECT_EQ(mega->naturalSize(), (Size{60, 60}));
    EXPECT_EQ(fill->renderer(), mega);

    const QImage painted = imageFillTestPaint(100, 100, [&](GraphicsContext&) { fill->paintRect(Rect::makeXYWH(0, 0, 100, 100)); });
    int wrong = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (pigmaratest::channelDistance(painted.pixel(x, y), small.pixel(x % 10, y % 10)) > 1)
                ++wrong;
    EXPECT_EQ(wrong, 0) << "every pixel the image's own, in its place";

    EXPECT_FALSE(KRRImageFill::imageFillWithImageRef(QImage(64, 10, QImage::Format_ARGB32_Premultiplied))->_megaTileRenderer());
    EXPECT_FALSE(KRRImageFill::imageFillWithPDFRef(PDFDocument::fromData(imageFillTestPDFBytes()).get())->_megaTileRenderer());

    // A new renderer drops the mega tile; the next tiled paint makes one for it.
    fill->setRenderer(KRRBitmapRenderer::imageRendererWithImageRef(small.copy(0, 0, 5, 7)).get());
    KRRBitmapRenderer* next = fill->_megaTileRenderer();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->naturalSize(), (Size{60, 63}));
}

TEST(KRRImageFillTest, AnImageWithoutExtentIsNotTiled)
{
    Ref<ImageFillTestRenderer> flat = ImageFillTestRenderer::make({10, 0});
    Ref<KRRImageFill> fill = KRRImageFill::imageFillWithImageRenderer(flat.get());
    EXPECT_FALSE(fill->_megaTileRenderer());
    const QImage painted = imageFillTestPaint(20, 20, [&](GraphicsContext&) { fill->paintRect(Rect::makeXYWH(0, 0, 20, 20)); });
    EXPECT_TRUE(flat->drawn.empty());
    EXPECT_EQ(painted.pixel(10, 10), qRgb(255, 255, 255));
}

TEST(KRRImageFillTest, OpacityAntialiasingAndTheFillMask)
{
    QImage opaqueImage(80, 80, QImage::Format_RGB32);
    opaqueImage.fill(Qt::blue);
    Ref<KRRImageFill> fill = KRRImageFill::imageFillWithImageRef(opaqueImage);
    for (int technique : {KRRImageFillTechniqueStretch, KRRImageFillTechniqueTile, KRRImageFillTechniqueScaleToFill}) {
        fill->setTechnique(technique);
        EXPECT_TRUE(fill->isOpaque()) << technique;
    }
    for (int technique : {KRRImageFillTechniqueNatural, KRRImageFillTechniqueScaleToFit, 9}) {
        fill->setTechnique(technique);
        EXPECT_FALSE(fill->isOpaque()) << technique;
    }
    Ref<KRRImageFill> translucent = KRRImageFill::imageFillWithImageRef(QImage(8, 8, QImage::Format_ARGB32_Premultiplied));
    translucent->setTechnique(KRRImageFillTechniqueStretch);
    EXPECT_FALSE(translucent->isOpaque());
    Ref<KRRImageFill> unknown = KRRImageFill::imageFillWithImageRenderer(ImageFillTestRenderer::make({4, 4}).get());
    unknown->setTechnique(KRRImageFillTechniqueStretch);
    EXPECT_FALSE(unknown->isOpaque()) << "a renderer that cannot tell counts as transparent";

    EXPECT_TRUE(fill->shouldAntialias()) << "without an owner";
    Ref<KRRShape> shape = KRRShape::shapeWithRect(Rect::makeXYWH(0, 0, 20, 20));
    shape->setFill(fill.get());
    EXPECT_EQ(fill->owner(), shape.get());
    EXPECT_FALSE(fill->shouldAntialias()) << "an axis-aligned owner";
    Ref<AffineTransformObject> turned = AffineTransformObject::make();
    turned->rotateByDegrees(30);
    shape->setTransform(turned.get());
    EXPECT_TRUE(fill->shouldAntialias());

    fill->setFillMask(0x5u);
    EXPECT_EQ(fill->fillMask(), 0x5u);
}

TEST(KRRImageFillTest, PaintsAShapeUprightAndWhiteInBlackAndWhite)
{
    QImage picture(20, 20, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 5; ++y)
            picture.setPixel(x, y, qRgb(0, 0, 255));
    Ref<KRRImageFill> fill = KRRImageFill::imageFillWithImageRef(picture);
    fill->setTechnique(KRRImageFillTechniqueStretch);
    Ref<KRRShape> shape = KRRShape::shapeWithRect(Rect::makeXYWH(10, 10, 40, 40));
    shape->setStroke(nullptr);
    shape->setFill(fill.get());
    const QImage painted = imageFillTestPaint(60, 60, [&](GraphicsContext&) { fill->paintShape(*shape); });
    EXPECT_EQ(painted.pixel(30, 12), qRgb(0, 0, 255)) << "the image's first rows on top in the flipped view";
    EXPECT_EQ(painted.pixel(30, 45), qRgb(255, 0, 0));
    EXPECT_EQ(painted.pixel(5, 5), qRgb(255, 255, 255)) << "clipped to the shape";

    Ref<KRRCanvas> canvas = KRRCanvas::create(Rect::makeXYWH(0, 0, 60, 60));
    canvas->setRendersBlackAndWhite(true);
    shape->setCanvas(canvas.get());
    QImage ground(60, 60, QImage::Format_ARGB32_Premultiplied);
    ground.fill(Qt::black);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&ground);
        CurrentGraphicsContextScope current(context.get(), false);
        fill->paintShape(*shape);
        context->flush();
    }
    shape->setCanvas(nullptr);
    EXPECT_EQ(ground.pixel(30, 30), qRgb(255, 255, 255));
}

TEST(KRRImageFillTest, ReportsTheSizesItDrawsBitmapsAt)
{
    Ref<KRRImageFill> fill = KRRImageFill::imageFillWithImageRef(QImage(100, 50, QImage::Format_RGB32));
    struct Case {
        int technique;
        Size reported;
    };
    for (const Case& c : {Case{KRRImageFillTechniqueScaleToFill, {600, 300}}, Case{KRRImageFillTechniqueScaleToFit, {300, 150}},
                          Case{KRRImageFillTechniqueStretch, {300, 300}}, Case{KRRImageFillTechniqueNatural, {100, 50}}}) {
        Ref<KRRBitmapRenderingQualityInfo> info = KRRBitmapRenderingQualityInfo::create(1, 1);
        fill->setTechnique(c.technique);
        fill->addToRenderingQualityInfo(*info, {300, 300});
        ASSERT_EQ(info->entries().size(), 1u) << c.technique;
        EXPECT_EQ(info->entries()[0].drawnSize, c.reported) << c.technique;
    }
    // Under a transformation the record notes the device pixels the bitmap covers.
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image, 2);
    CurrentGraphicsContextScope current(context.get(), false);
    Ref<KRRBitmapRenderingQualityInfo> info = KRRBitmapRenderingQualityInfo::create(1, 2);
    fill->setTechnique(KRRImageFillTechniqueStretch);
    fill->addBitmapsToRenderingQualityInfo(*info, {30, 40}, AffineTransform::scale(3, 3));
    ASSERT_EQ(info->entries().size(), 1u);
    EXPECT_EQ(info->entries()[0].deviceSize, (Size{180, 240}));

    Ref<KRRShape> shape = KRRShape::shapeWithRect(Rect::makeXYWH(0, 0, 40, 20));
    shape->setFill(fill.get());
    Ref<KRRBitmapRenderingQualityInfo> shapeInfo = KRRBitmapRenderingQualityInfo::create(1, 1);
    shape->addBitmapsToRenderingQualityInfo(*shapeInfo);
    ASSERT_EQ(shapeInfo->entries().size(), 1u);
    EXPECT_EQ(shapeInfo->entries()[0].drawnSize, (Size{40, 20}));
}

TEST(KRRImageRendererTest, RenderersOfEveryKindDraw)
{
    Ref<PDFDocument> document = PDFDocument::fromData(imageFillTestPDFBytes());
    ASSERT_TRUE(document);
    Ref<KRRPDFRenderer> pdf = KRRPDFRenderer::imageRendererWithPDFRef(document.get());
    EXPECT_EQ(pdf->naturalSize(), (Size{40, 30}));
    QImage painted = imageFillTestPaint(80, 60, [&](GraphicsContext&) { pdf->drawInRect(Rect::makeXYWH(0, 0, 80, 60)); });
    EXPECT_GT(qRed(painted.pixel(40, 30)), 240);
    EXPECT_LT(qGreen(painted.pixel(40, 30)), 20);
    EXPECT_FALSE(PDFDocument::fromData("not a pdf"));

    Ref<KRRDummyImageRenderer> missing = KRRDummyImageRenderer::missingImageRendererWithSize({30, 20});
    Ref<KRRDummyImageRenderer> broken = KRRDummyImageRenderer::brokenImageRendererWithSize({30, 20});
    EXPECT_EQ(missing->naturalSize(), (Size{30, 20}));
    EXPECT_FALSE(missing->isBroken());
    EXPECT_TRUE(broken->isBroken());
    const QImage missingImage = imageFillTestPaint(30, 30, [&](GraphicsContext&) { missing->drawInRect(Rect::makeXYWH(0, 0, 30, 30)); });
    const QImage brokenImage = imageFillTestPaint(30, 30, [&](GraphicsContext&) { broken->drawInRect(Rect::makeXYWH(0, 0, 30, 30)); });
    EXPECT_NE(missingImage.pixel(15, 3), qRgb(255, 255, 255)) << "a panel is drawn";
    EXPECT_LT(qGray(missingImage.pixel(15, 15)), qGray(missingImage.pixel(15, 3))) << "the diagonals cross in the middle";
    EXPECT_EQ(brokenImage, missingImage) << "without icons the two kinds look alike";
    EXPECT_NEAR(KRRDummyImageRenderer::strokeColor()->alphaComponent(), 0.75, 1e-6);
    EXPECT_NE(KRRDummyImageRenderer::fillColor().get(), KRRDummyImageRenderer::fillColor().get()) << "made afresh";
    EXPECT_EQ(KRRImageFill::imageFillWithMissingImageOfSize({5, 5})->imageRenderer()->naturalSize(), (Size{5, 5}));

    Ref<BitmapImageRep> rep = BitmapImageRep::fromImage(imageFillTestSmallImage());
    Ref<KRRImageRepRenderer> repRenderer = KRRImageRepRenderer::imageRendererWithImageRep(rep.get());
    EXPECT_EQ(repRenderer->naturalSize(), rep->size());
    const QImage repImage = imageFillTestPaint(10, 10, [&](GraphicsContext& context) {
        context.translateCTM(0, 10);
        context.scaleCTM(1, -1);
        repRenderer->drawInRect(Rect::makeXYWH(0, 0, 10, 10));
    });
    EXPECT_EQ(repImage.pixel(3, 7), imageFillTestSmallImage().pixel(3, 7));
}

TEST(KRRImageBinaryTest, MakesARendererForTheBytesOfAFile)
{
    QTemporaryDir folder;
    const QString png = folder.filePath(QStringLiteral("small.png"));
    ASSERT_TRUE(imageFillTestSmallImage().save(png));
    const QString pdfPath = folder.filePath(QStringLiteral("page.pdf"));
    const QString junk = folder.filePath(QStringLiteral("junk.png"));
    for (auto [path, bytes] : {std::pair{pdfPath, imageFillTestPDFBytes()}, std::pair{junk, QByteArray("nothing here")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    Ref<KREDataManager> manager = KREDataManager::create();

    Ref<KRRImageBinary> bitmap = KRRImageBinary::imageBinaryFromFile(png, *manager);
    ASSERT_TRUE(bitmap);
    auto* bitmapRenderer = dynamic_cast<KRRBitmapRenderer*>(bitmap->imageRenderer());
    ASSERT_TRUE(bitmapRenderer);
    EXPECT_EQ(bitmapRenderer->naturalSize(), (Size{10, 10}));
    EXPECT_EQ(bitmap->imageRenderer(), bitmapRenderer) << "made once";

    Ref<KRRImageBinary> page = KRRImageBinary::imageBinaryFromFile(pdfPath, *manager);
    ASSERT_TRUE(page);
    EXPECT_TRUE(dynamic_cast<KRRPDFRenderer*>(page->imageRenderer()));

    Ref<KRRImageBinary> unreadable = KRRImageBinary::imageBinaryFromFile(junk, *manager);
    ASSERT_TRUE(unreadable);
    auto* placeholder = dynamic_cast<KRRDummyImageRenderer*>(unreadable->imageRenderer());
    ASSERT_TRUE(placeholder);
    EXPECT_TRUE(placeholder->isBroken());

    EXPECT_FALSE(KRRImageBinary::imageBinaryFromFile(folder.filePath(QStringLiteral("absent.png")), *manager));
}
