#include "QPMissingImage.h"
#include "QPPdfImageContext.h"
#include "QPPdfUtilities.h"

#include "KRDAffineGeometry.h"
#include "KRRRenderable.h"

#include "BitmapImageRep.h"
#include "Color.h"
#include "Enumerator.h"
#include "GraphicsContext.h"
#include "Image.h"

#include <QImage>

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

#include <vector>

namespace {

/// A one-page PDF whose page has the media box and art box given (as x, y, width, height) and
/// draws the content stream.
QByteArray pdfTestDocument(const QPDFObjectHandle::Rectangle& media, const QPDFObjectHandle::Rectangle& art,
    const std::string& content = "0 0 1 rg 60 60 10 10 re f\n")
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page >>"));
    page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(media));
    page.replaceKey("/ArtBox", QPDFObjectHandle::newArray(art));
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
    page.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setStaticID(true);
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

struct PdfTestPage {
    int pageCount = 0;
    QPDFObjectHandle::Rectangle mediaBox;
    std::string contents;
};

PdfTestPage pdfTestRead(const QByteArray& data)
{
    PdfTestPage result;
    QPDF pdf;
    pdf.processMemoryFile("test", data.constData(), std::size_t(data.size()));
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    result.pageCount = int(pages.size());
    if (!pages.empty()) {
        result.mediaBox = pages.front().getMediaBox().getArrayAsRectangle();
        for (QPDFObjectHandle stream : pages.front().getPageContents()) {
            const std::shared_ptr<Buffer> bytes = stream.getStreamData(qpdf_dl_generalized);
            result.contents += std::string(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize());
        }
    }
    return result;
}

/// Records where its two corners land on the page, in device space, and fills its bounds.
class PdfTestRenderable : public KRRRenderable {
public:
    static Ref<PdfTestRenderable> make(const Rect& rect)
    {
        Ref<PdfTestRenderable> renderable = Ref<PdfTestRenderable>::adopt(new PdfTestRenderable);
        renderable->m_rect = rect;
        return renderable;
    }
    void renderIntoContext(GraphicsContext& context) override
    {
        topLeft = context.convertPointToDeviceSpace(m_rect.origin);
        bottomRight = context.convertPointToDeviceSpace(Point::make(m_rect.maxX(), m_rect.maxY()));
        context.setFillColor(*Color::calibratedRGB(0, 0, 1));
        context.fillRect(m_rect);
        ++draws;
    }

    Point topLeft;
    Point bottomRight;
    int draws = 0;

protected:
    PdfTestRenderable() = default;
    ~PdfTestRenderable() override = default;

private:
    Rect m_rect;
};

class PdfTestEnumerator : public Enumerator {
public:
    static Ref<PdfTestEnumerator> make(std::vector<Ref<Object>> objects)
    {
        Ref<PdfTestEnumerator> enumerator = Ref<PdfTestEnumerator>::adopt(new PdfTestEnumerator);
        enumerator->m_objects = std::move(objects);
        return enumerator;
    }
    Ref<Object> nextObject() override { return m_next < m_objects.size() ? m_objects[m_next++] : nullptr; }

protected:
    PdfTestEnumerator() = default;
    ~PdfTestEnumerator() override = default;

private:
    std::vector<Ref<Object>> m_objects;
    std::size_t m_next = 0;
};

} // namespace

TEST(QPPdfUtilitiesTest, SetupPDFMovesTheArtBoxToTheOrigin)
{
    const QByteArray atOrigin = pdfTestDocument({0, 0, 300, 300}, {0, 0, 200, 100});
    EXPECT_EQ(QPPdfUtilities::setupPDF(atOrigin), atOrigin) << "the very same bytes";

    const QByteArray offset = pdfTestDocument({0, 0, 300, 300}, {50, 50, 250, 150});
    const QByteArray setUp = QPPdfUtilities::setupPDF(offset);
    ASSERT_NE(setUp, offset);
    const PdfTestPage page = pdfTestRead(setUp);
    EXPECT_EQ(page.pageCount, 1);
    EXPECT_EQ(page.mediaBox.llx, 0);
    EXPECT_EQ(page.mediaBox.lly, 0);
    EXPECT_EQ(page.mediaBox.urx, 200);
    EXPECT_EQ(page.mediaBox.ury, 100);
    // The old contents follow a move by minus the art box's origin, clipped to the old media box.
    const std::size_t move = page.contents.find("1 0 0 1 -50 -50 cm");
    const std::size_t old = page.contents.find("60 60 10 10 re f");
    ASSERT_NE(move, std::string::npos) << page.contents;
    EXPECT_NE(page.contents.find("0 0 300 300 re W n"), std::string::npos) << page.contents;
    EXPECT_LT(move, old);
    EXPECT_EQ(QPPdfUtilities::setupPDF(setUp), setUp) << "a set-up page is left alone";

    EXPECT_EQ(QPPdfUtilities::setupPDF(QByteArray("not a PDF")), QByteArray("not a PDF"));
}

TEST(QPPdfUtilitiesTest, SetPDFImageSizeEnlargesOnly)
{
    struct Case {
        Size natural;
        Size shown;
        Size expected;
        bool scales;
    };
    const Case cases[] = {
        {Size::make(100, 100), Size::make(50, 50), Size::make(40, 20), false},
        {Size::make(100, 100), Size::make(150, 200), Size::make(80, 40), true},
        {Size::make(100, 100), Size::make(100, 100), Size::make(40, 20), false},
        {Size::make(0, 0), Size::make(100, 100), Size::make(40, 20), false},
    };
    for (const Case& c : cases) {
        const Ref<Image> image = Image::make(QImage(40, 20, QImage::Format_ARGB32_Premultiplied));
        const Ref<KRDAffineGeometry> geometry =
            KRDAffineGeometry::create(c.natural, c.shown, false, false, Point(), 0, false, false);
        QPPdfUtilities::setPDFImageSize(image.get(), geometry.get());
        EXPECT_EQ(image->size(), c.expected) << c.shown.width;
        EXPECT_EQ(image->scalesWhenResized(), c.scales);
    }
    const Ref<Image> image = Image::make(QImage(40, 20, QImage::Format_ARGB32_Premultiplied));
    QPPdfUtilities::setPDFImageSize(image.get(), nullptr);
    EXPECT_EQ(image->size(), Size::make(40, 20));
}

TEST(QPMissingImageTest, DrawsThePlaceholderAndEncodesItAsPNG)
{
    const Ref<Image> image = QPMissingImage::missingImageWithSize(Size::make(40, 20));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), Size::make(40, 20));
    const QImage bitmap = image->bitmap();
    // Translucent grey inside, the darker line along the diagonals.
    const QRgb inside = bitmap.pixel(20, 3);
    EXPECT_GT(qAlpha(inside), 40);
    EXPECT_LT(qAlpha(inside), 100);
    EXPECT_GT(qAlpha(bitmap.pixel(20, 10)), qAlpha(inside)) << "the diagonals cross in the middle";

    const QByteArray png = QPMissingImage::missingImagePngWithSize(Size::make(1, 1));
    ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
    const Ref<BitmapImageRep> decoded = BitmapImageRep::fromData(png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelsWide(), 1);
    EXPECT_EQ(decoded->pixelsHigh(), 1);
    EXPECT_EQ(png.at(12 + 4 + 12), '\0') << "not interlaced";

    EXPECT_FALSE(QPMissingImage::missingImageWithSize(Size::make(0, 10)));
    EXPECT_TRUE(QPMissingImage::missingImagePngWithSize(Size::make(0, 10)).isEmpty());
}

TEST(QPPdfImageContextTest, PutsTheBoundsOriginAtThePagesTopLeftCorner)
{
    const Ref<PdfTestRenderable> renderable = PdfTestRenderable::make(Rect::makeXYWH(10, 20, 100, 50));
    const QByteArray pdf = QPPdfImageContext::dataForRenderables(
        PdfTestEnumerator::make({renderable, Ref<Object>(Color::calibratedRGB(1, 0, 0))}).get(), Rect::makeXYWH(10, 20, 100, 50));
    EXPECT_EQ(renderable->draws, 1);
    EXPECT_EQ(renderable->topLeft, Point::make(0, 50)) << "device space counts from the lower-left corner";
    EXPECT_EQ(renderable->bottomRight, Point::make(100, 0));
    const PdfTestPage page = pdfTestRead(pdf);
    EXPECT_EQ(page.pageCount, 1);
    EXPECT_NEAR(page.mediaBox.urx - page.mediaBox.llx, 100, 0.01);
    EXPECT_NEAR(page.mediaBox.ury - page.mediaBox.lly, 50, 0.01);
    // The writer flips its page once (1 0 0 -1 0 50 cm); under it the fill covers the page exactly.
    EXPECT_NE(page.contents.find("0 0 m\n100 0 l\n100 50 l\n0 50 l"), std::string::npos) << page.contents;
}

TEST(QPPdfImageContextTest, ClosesOnceAndHandsBackTheSameData)
{
    const std::size_t depth = GraphicsContext::currentStackDepth();
    const Ref<QPPdfImageContext> context = QPPdfImageContext::initWithBounds(Rect::makeXYWH(0, 0, 30, 40));
    ASSERT_TRUE(context->context());
    EXPECT_EQ(GraphicsContext::current(), context->context());
    EXPECT_TRUE(GraphicsContext::currentIsFlipped());
    const QByteArray first = context->finalData();
    EXPECT_FALSE(context->context());
    EXPECT_EQ(GraphicsContext::currentStackDepth(), depth);
    EXPECT_EQ(context->finalData(), first);
    EXPECT_EQ(pdfTestRead(first).pageCount, 1);

    const QByteArray empty = QPPdfImageContext::dataForRenderables(PdfTestEnumerator::make({}).get(), Rect::makeXYWH(0, 0, 30, 40));
    EXPECT_TRUE(empty.startsWith("%PDF-"));
    EXPECT_EQ(pdfTestRead(empty).pageCount, 1);
    EXPECT_TRUE(QPPdfImageContext::dataForRenderables(nullptr, Rect::makeXYWH(0, 0, 30, 40)).isNull());
}
