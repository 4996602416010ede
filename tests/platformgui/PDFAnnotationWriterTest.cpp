#include "PDFAnnotationWriter.h"

#include "GraphicsContext.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

/// A writer of 200 × 100-point pages at the resolution, margins as given.
void setUpWriter(QPdfWriter& writer, int resolution, const QMarginsF& margins)
{
    writer.setResolution(resolution);
    writer.setPageSize(QPageSize(QSizeF(200, 100), QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(margins, QPageLayout::Point);
}

void expectNear(Point actual, Point expected)
{
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
}

void expectNear(const Rect& actual, const Rect& expected)
{
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 0.01f);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 0.01f);
    EXPECT_NEAR(actual.size.width, expected.size.width, 0.01f);
    EXPECT_NEAR(actual.size.height, expected.size.height, 0.01f);
}

} // namespace

TEST(PDFAnnotationWriterTest, DestinationsAndLinksReachTheFinishedFileOnTheirPages)
{
    // A flipped user space as a canvas sets it up, on a writer with margins at twice 72 dpi: the
    // records land in page points from the page's lower-left corner, whatever the resolution.
    struct Case {
        const char* name;
        int resolution;
        QMarginsF margins;
        Point pagePointOfOrigin;
    } cases[] = {
        {"no margins, 72 dpi", 72, QMarginsF(0, 0, 0, 0), {0, 100}},
        {"margins 10/20, 144 dpi", 144, QMarginsF(10, 20, 30, 5), {10, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("links.pdf"));
        {
            QPdfWriter writer(file);
            setUpWriter(writer, c.resolution, c.margins);
            Ref<GraphicsContext> pdf = GraphicsContext::makeForPDFWriter(&writer, file);
            pdf->translateCTM(0, pdf->convertSizeToUserSpace({0, float(pdf->deviceHeight())}).height);
            pdf->scaleCTM(1, -1);
            pdf->fillRect(Rect::makeXYWH(0, 0, 10, 10));
            pdf->addDestinationAtPoint(QStringLiteral("top"), {5, 15});
            pdf->setURLForRect(QStringLiteral("https://example.org/a b"), Rect::makeXYWH(4, 6, 20, 10));
            pdf->beginNextPDFPage();
            pdf->fillRect(Rect::makeXYWH(0, 0, 10, 10));
            pdf->setDestinationForRect(QStringLiteral("top"), Rect::makeXYWH(0, 0, 8, 8));
            pdf->addDestinationAtPoint(QStringLiteral("Überschrift"), {1, 2});
            pdf->flush();
        }
        QFile read(file);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        const QByteArray bytes = read.readAll();
        ASSERT_TRUE(bytes.startsWith("%PDF-"));

        const Point o = c.pagePointOfOrigin;
        std::vector<PDFNamedDestination> destinations = PDFAnnotationWriter::readNamedDestinations(bytes);
        ASSERT_EQ(destinations.size(), 2u);
        // The name tree stands in byte order.
        EXPECT_EQ(destinations[0].name, QStringLiteral("top"));
        EXPECT_EQ(destinations[0].pageIndex, 0);
        expectNear(destinations[0].point, {o.x + 5, o.y - 15});
        EXPECT_EQ(destinations[1].name, QStringLiteral("Überschrift"));
        EXPECT_EQ(destinations[1].pageIndex, 1);
        expectNear(destinations[1].point, {o.x + 1, o.y - 2});

        std::vector<PDFLinkAnnotation> links = PDFAnnotationWriter::readLinkAnnotations(bytes);
        ASSERT_EQ(links.size(), 2u);
        EXPECT_EQ(links[0].pageIndex, 0);
        EXPECT_EQ(links[0].url, QStringLiteral("https://example.org/a%20b"));
        expectNear(links[0].rect, Rect::makeXYWH(o.x + 4, o.y - 16, 20, 10));
        EXPECT_EQ(links[1].pageIndex, 1);
        EXPECT_EQ(links[1].destinationName, QStringLiteral("top"));
        EXPECT_TRUE(links[1].url.isEmpty());
        expectNear(links[1].rect, Rect::makeXYWH(o.x, o.y - 8, 8, 8));
    }
}

TEST(PDFAnnotationWriterTest, BytesOfABufferTakeTheRecordsAndANameGivenTwiceKeepsItsLastPlace)
{
    QByteArray data;
    std::vector<PDFNamedDestination> recorded;
    {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        setUpWriter(writer, 72, QMarginsF(0, 0, 0, 0));
        Ref<GraphicsContext> pdf = GraphicsContext::makeForPDFWriter(&writer, &data);
        pdf->fillRect(Rect::makeXYWH(0, 0, 10, 10));
        pdf->addDestinationAtPoint(QStringLiteral("a"), {1, 1});
        pdf->addDestinationAtPoint(QStringLiteral("a"), {7, 9});
        recorded = pdf->pdfDestinations();
        pdf->flush();
        // Nothing is recorded once the file is written.
        pdf->addDestinationAtPoint(QStringLiteral("late"), {0, 0});
        EXPECT_EQ(pdf->pdfDestinations().size(), 2u);
    }
    EXPECT_EQ(recorded.size(), 2u);
    std::vector<PDFNamedDestination> destinations = PDFAnnotationWriter::readNamedDestinations(data);
    ASSERT_EQ(destinations.size(), 1u);
    EXPECT_EQ(destinations[0].name, QStringLiteral("a"));
    expectNear(destinations[0].point, {7, 9});
}

TEST(PDFAnnotationWriterTest, OtherTargetsRecordNothingAndUnreadableFilesStayAsTheyWere)
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    Ref<GraphicsContext> bitmap = GraphicsContext::makeForImage(&image);
    bitmap->addDestinationAtPoint(QStringLiteral("a"), {1, 1});
    bitmap->setURLForRect(QStringLiteral("https://example.org"), Rect::makeXYWH(0, 0, 1, 1));
    EXPECT_TRUE(bitmap->pdfDestinations().empty());
    EXPECT_TRUE(bitmap->pdfLinks().empty());

    EXPECT_TRUE(PDFAnnotationWriter::addAnnotations("not a pdf", {{"a", 0, {1, 1}}}, {}).isEmpty());
    EXPECT_TRUE(PDFAnnotationWriter::readNamedDestinations("not a pdf").empty());

    // Records for a page the file does not have are dropped; the file itself stays readable.
    QByteArray data;
    {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        setUpWriter(writer, 72, QMarginsF(0, 0, 0, 0));
        Ref<GraphicsContext> pdf = GraphicsContext::makeForPDFWriter(&writer);
        pdf->fillRect(Rect::makeXYWH(0, 0, 10, 10));
        pdf->flush();
    }
    const QByteArray written
        = PDFAnnotationWriter::addAnnotations(data, {{"far", 3, {1, 1}}}, {{5, Rect::makeXYWH(0, 0, 1, 1), "x", {}}});
    ASSERT_FALSE(written.isEmpty());
    EXPECT_TRUE(PDFAnnotationWriter::readNamedDestinations(written).empty());
    EXPECT_TRUE(PDFAnnotationWriter::readLinkAnnotations(written).empty());
}
