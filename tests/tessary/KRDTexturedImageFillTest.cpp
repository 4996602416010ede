#include "KRDTexturedImageFill.h"

#include "KRRBitmapRenderer.h"
#include "KRRFilteredImage.h"
#include "KRRImageBinary.h"
#include "KRRImageFill.h"
#include "KRRPDFRenderer.h"

#include "TessaryArchiveTestSupport.h"
#include "TestSupport.h"

#include "KREData.h"

#include "Color.h"
#include "Exception.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

constexpr KRAVersion kTexturedFillTestVersion = 92008102400ULL;

/// A one-page PDF whose page is the given size in points, so pictures of fractional size exist.
QByteArray texturedFillTestPDF(const char* width, const char* height)
{
    QByteArray pdf = "%PDF-1.4\n";
    std::vector<qsizetype> offsets;
    const QByteArray objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        QByteArray("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ") + width + " " + height + "] >>",
    };
    for (int i = 0; i < 3; ++i) {
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 4\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

Ref<KRRImageBinary> texturedFillTestBinary(const QByteArray& bytes)
{
    return KRRImageBinary::unsharedImageBinaryWithData(bytes, QStringLiteral("picture"), 0, nullptr);
}

Ref<KRRImageBinary> texturedFillTestPNG()
{
    QImage image(3, 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::blue);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return texturedFillTestBinary(buffer.data());
}

Ref<KRDTexturedImageFill> texturedFillTestFill(std::int32_t technique, Color* color = nullptr)
{
    Ref<KRRFilteredImage> image = KRRFilteredImage::create(texturedFillTestPNG().get(), nullptr);
    return KRDTexturedImageFill::create(image.get(), technique, color);
}

/// The text with the attribute's value replaced, or the attribute removed for a null value.
QByteArray texturedFillTestWithTechnique(QByteArray text, const char* word)
{
    const qsizetype start = text.indexOf(" kr:technique=\"");
    EXPECT_GE(start, 0) << text.constData();
    const qsizetype end = text.indexOf('"', start + qsizetype(sizeof(" kr:technique=\"") - 1)) + 1;
    text.remove(start, end - start);
    if (word)
        text.insert(start, QByteArray(" kr:technique=\"") + word + "\"");
    return text;
}

} // namespace

TEST(KRDTexturedImageFillTest, TechniquesAreReadByTheirLetters)
{
    const QByteArray text = tessarytest::writeArchivedObject(*texturedFillTestFill(KRDTexturedImageFillTile),
                                                             "fill", kTexturedFillTestVersion);
    ASSERT_TRUE(text.contains("kr:technique=\"tile\"")) << text.constData();
    ASSERT_TRUE(text.contains("xsi:type=\"textured-fill\"")) << text.constData();
    ASSERT_TRUE(text.contains("<kr:filtered-image")) << text.constData();
    EXPECT_FALSE(text.contains("<kr:color")) << "no tint, no colour";

    const struct {
        const char* word;
        std::int32_t technique;
        bool logged;
    } cases[] = {
        {"natural", 0, false}, {"stretch", 1, false}, {"tile", 2, false}, {"fill", 3, false},
        {"fit", 4, false},     {"fi", 4, false},      {"xyz", 0, true},   {nullptr, 0, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.word ? row.word : "(missing)");
        testsupport::CapturedLog log;
        Ref<KRDTexturedImageFill> read = tessarytest::readArchived<KRDTexturedImageFill>(
            texturedFillTestWithTechnique(text, row.word));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->fillTechnique(), row.technique);
        EXPECT_EQ(log.messages().join('\n').contains(QStringLiteral("using natural size as default")), row.logged);
    }
}

TEST(KRDTexturedImageFillTest, ReadsBackWhatItWrites)
{
    Ref<KRDTexturedImageFill> fill = texturedFillTestFill(KRDTexturedImageFillFit, Color::calibratedRGB(1, 0.5f, 0, 0.25f).get());
    const QByteArray text = tessarytest::writeArchivedObject(*fill, "fill", kTexturedFillTestVersion);
    EXPECT_TRUE(text.contains("<kr:color")) << text.constData();
    EXPECT_TRUE(text.contains("<kr:size kra:w=\"3\" kra:h=\"2\"/>")) << "the picture's natural size: " << text.constData();
    Ref<KRDTexturedImageFill> read = tessarytest::readArchived<KRDTexturedImageFill>(text);
    ASSERT_TRUE(read) << text.constData();
    EXPECT_EQ(read->fillTechnique(), KRDTexturedImageFillFit);
    ASSERT_TRUE(read->color());
    EXPECT_TRUE(read->color()->isEqual(fill->color()));
    // Without a package the bytes stay behind; the picture read refers to the same file.
    ASSERT_TRUE(read->imageBinary() && read->imageBinary()->data());
    EXPECT_EQ(read->imageBinary()->data()->displayName(), QStringLiteral("picture"));
    EXPECT_EQ(read->imageBinary()->naturalImageSize(), (Size{3, 2}));
}

TEST(KRDTexturedImageFillTest, OlderVersionsAndUnknownTechniquesAreNotWritten)
{
    Ref<KRDTexturedImageFill> fill = texturedFillTestFill(KRDTexturedImageFillNatural);
    try {
        tessarytest::writeArchivedObject(*fill, "fill", 62005061600ULL);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.name(), ExceptionName::InternalInconsistency);
        EXPECT_EQ(exception.reason(), QStringLiteral("Unexpected version"));
    }
    EXPECT_NO_THROW(tessarytest::writeArchivedObject(*fill, "fill", 62005061700ULL));

    fill->setFillTechnique(5);
    try {
        tessarytest::writeArchivedObject(*fill, "fill", kTexturedFillTestVersion);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.name(), ExceptionName::Generic);
        EXPECT_TRUE(exception.reason().startsWith(QStringLiteral("Couldn't encode technique 5 for textured image fill ")))
            << exception.reason().toStdString();
    }
}

TEST(KRDTexturedImageFillTest, OlderDocumentsKeepThePictureAsAPlainImage)
{
    const QByteArray text = tessarytest::writeArchivedObject(*texturedFillTestFill(KRDTexturedImageFillStretch),
                                                             "fill", kTexturedFillTestVersion);
    // The picture element as older documents held it: the binary as the "image" child.
    const qsizetype outerStart = text.indexOf("<kr:filtered-image");
    const qsizetype outerEnd = text.indexOf("</kr:filtered-image>") + qsizetype(sizeof("</kr:filtered-image>") - 1);
    const qsizetype innerStart = text.indexOf("<kr:unfiltered");
    const qsizetype innerEnd = text.indexOf("</kr:unfiltered>") + qsizetype(sizeof("</kr:unfiltered>") - 1);
    ASSERT_TRUE(outerStart >= 0 && innerStart > outerStart && innerEnd > innerStart && outerEnd > innerEnd)
        << text.constData();
    QByteArray picture = text.mid(innerStart, innerEnd - innerStart);
    picture.replace("<kr:unfiltered", "<kr:image").replace("</kr:unfiltered>", "</kr:image>");
    QByteArray old = text;
    old.replace(outerStart, outerEnd - outerStart, picture);

    auto withVersion = [](QByteArray document, const char* version) {
        return document.replace(QByteArray::number(kTexturedFillTestVersion), version);
    };
    {
        testsupport::CapturedLog log;
        Ref<KRDTexturedImageFill> read = tessarytest::readArchived<KRDTexturedImageFill>(withVersion(old, "62005061600"));
        ASSERT_TRUE(read) << old.constData();
        ASSERT_TRUE(read->filteredImage());
        ASSERT_TRUE(read->imageBinary());
        EXPECT_EQ(read->filteredImage()->unfilteredImage(), read->imageBinary());
        EXPECT_EQ(read->fillTechnique(), KRDTexturedImageFillStretch);
        EXPECT_FALSE(log.messages().join('\n').contains(QStringLiteral("Unexpected")));
    }
    {
        testsupport::CapturedLog log;
        EXPECT_TRUE(tessarytest::readArchived<KRDTexturedImageFill>(old)) << "the image is used all the same";
        EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("Unexpected image binary XML node found.")));
    }
    {
        testsupport::CapturedLog log;
        EXPECT_TRUE(tessarytest::readArchived<KRDTexturedImageFill>(withVersion(text, "62005061600")));
        EXPECT_TRUE(log.messages().join('\n').contains(
            QStringLiteral("Unexpected filtered image XML node found on textured image fill")));
    }
    {
        QByteArray neither = text;
        neither.remove(outerStart, outerEnd - outerStart);
        testsupport::CapturedLog log;
        EXPECT_FALSE(tessarytest::readArchived<KRDTexturedImageFill>(neither));
        EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("No binary node and no filtered image node")));
    }
}

TEST(KRDTexturedImageFillTest, TheTintIsPaintedOverThePictureInWholePixels)
{
    Ref<KRRImageBinary> binary = texturedFillTestBinary(texturedFillTestPDF("10.7", "3.2"));
    ASSERT_TRUE(dynamic_cast<KRRPDFRenderer*>(binary->imageRenderer()));
    ASSERT_NEAR(binary->imageRenderer()->naturalSize().width, 10.7f, 0.001f);
    Ref<KRRFilteredImage> image = KRRFilteredImage::create(binary.get(), nullptr);
    Ref<KRDTexturedImageFill> fill = KRDTexturedImageFill::textureFillWithFilteredImage(
        image.get(), Color::calibratedRGB(1, 0, 0, 1).get(), KRDTexturedImageFillFill);
    EXPECT_TRUE(fill->isTextureFill());
    EXPECT_TRUE(fill->colorIsVisible());
    EXPECT_TRUE(fill->tintedImage().isNull()) << "made on demand";

    Ref<KRRImageFill> rendering = fill->renderingFill();
    ASSERT_TRUE(rendering);
    EXPECT_EQ(rendering->technique(), KRDTexturedImageFillFill);
    const QImage tinted = fill->tintedImage();
    ASSERT_FALSE(tinted.isNull());
    EXPECT_EQ(tinted.width(), 10);
    EXPECT_EQ(tinted.height(), 3);
    EXPECT_EQ(tinted.bytesPerLine(), 48);
    EXPECT_EQ(tinted.format(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(tinted.pixel(x, y), 0xFFFF0000u) << x << ", " << y << ": the colour covers the whole picture";
    auto* renderer = dynamic_cast<KRRBitmapRenderer*>(rendering->imageRenderer());
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->naturalSize(), (Size{10, 3}));

    // The technique is applied when drawing; a new colour or picture needs a new tint.
    fill->setFillTechnique(KRDTexturedImageFillTile);
    EXPECT_EQ(fill->tintedImage().constBits(), tinted.constBits());
    fill->setColor(Color::calibratedRGB(0, 0, 1, 0.5f).get());
    EXPECT_TRUE(fill->tintedImage().isNull());
    fill->renderingFill();
    ASSERT_FALSE(fill->tintedImage().isNull());
    const QRgb half = fill->tintedImage().pixel(0, 0);
    EXPECT_NEAR(qAlpha(half), 128, 1) << "half the colour over a transparent page";
    EXPECT_NEAR(qBlue(half), 128, 1);
    fill->setImageBinary(texturedFillTestPNG().get());
    EXPECT_TRUE(fill->tintedImage().isNull());

    // A handed-out renderer keeps its pixels after the fill drops its tint.
    fill->setColor(nullptr);
    EXPECT_EQ(renderer->imageRef().pixel(9, 2), 0xFFFF0000u);
}

TEST(KRDTexturedImageFillTest, AnInvisibleTintOrAHugePictureDrawsThePictureItself)
{
    Ref<KRRFilteredImage> image = KRRFilteredImage::create(texturedFillTestPNG().get(), nullptr);
    Ref<KRDTexturedImageFill> clear = KRDTexturedImageFill::textureFillWithFilteredImage(
        image.get(), Color::calibratedRGB(1, 0, 0, 0).get(), KRDTexturedImageFillNatural);
    EXPECT_TRUE(clear->isTextureFill());
    EXPECT_FALSE(clear->isImageFill());
    EXPECT_FALSE(clear->colorIsVisible());
    Ref<KRRImageFill> rendering = clear->renderingFill();
    ASSERT_TRUE(rendering);
    EXPECT_EQ(rendering->imageRenderer(), image->filteredImage()->imageRenderer());
    EXPECT_TRUE(clear->tintedImage().isNull());

    // Rows of a picture a billion points wide need more than 32 bits; it is drawn untinted.
    Ref<KRRImageBinary> huge = texturedFillTestBinary(texturedFillTestPDF("1000000000", "2"));
    ASSERT_GT(huge->imageRenderer()->naturalSize().width, 1.0e8f);
    Ref<KRDTexturedImageFill> tinted = KRDTexturedImageFill::textureFillWithFilteredImage(
        KRRFilteredImage::create(huge.get(), nullptr).get(), Color::calibratedRGB(1, 0, 0, 1).get(),
        KRDTexturedImageFillStretch);
    testsupport::CapturedLog log;
    rendering = tinted->renderingFill();
    ASSERT_TRUE(rendering);
    EXPECT_EQ(rendering->imageRenderer(), huge->imageRenderer());
    EXPECT_TRUE(tinted->tintedImage().isNull());
    EXPECT_EQ(rendering->technique(), KRDTexturedImageFillStretch);
}

TEST(KRDTexturedImageFillTest, UsesReachThePictureOnlyAtTheFirstAndLast)
{
    Ref<KRDTexturedImageFill> fill = texturedFillTestFill(KRDTexturedImageFillNatural);
    KRRFilteredImage* image = fill->filteredImage();
    fill->incrementUsageCount();
    fill->incrementUsageCount();
    EXPECT_EQ(fill->usageCount(), 2u);
    EXPECT_EQ(image->usageCount(), 1u);
    fill->decrementUsageCount();
    EXPECT_EQ(image->usageCount(), 1u);
    fill->decrementUsageCount();
    EXPECT_EQ(image->usageCount(), 0u);
    EXPECT_EQ(fill->imageBinary()->usageCount(), 0u);

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    fill->decrementUsageCount();
    EXPECT_EQ(fill->usageCount(), 0u);
    EXPECT_EQ(image->usageCount(), 0u);
    EXPECT_TRUE(log.messages().join('\n').contains(
        QStringLiteral("Attempt to decrement the usage count of KRDTexturedImageFill <")));
}

TEST(KRDTexturedImageFillTest, CopiesShareThePictureAndAreEqual)
{
    Ref<Color> red = Color::calibratedRGB(1, 0, 0, 1);
    Ref<KRDTexturedImageFill> fill = texturedFillTestFill(KRDTexturedImageFillFit, red.get());
    fill->setFillMask(0xFFFFFFFFu);
    fill->incrementUsageCount();
    Ref<KRDTexturedImageFill> copy = objectCast<KRDTexturedImageFill>(fill->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->filteredImage(), fill->filteredImage()) << "shared, not copied";
    EXPECT_TRUE(copy->isEqual(fill.get()));
    EXPECT_EQ(copy->hash(), fill->hash());
    EXPECT_EQ(copy->usageCount(), 0u);
    EXPECT_EQ(copy->fillMask(), 0u);

    Ref<KRDTexturedImageFill> same = KRDTexturedImageFill::textureFillWithFilteredImage(
        fill->filteredImage(), Color::calibratedRGB(1, 0, 0, 1).get(), KRDTexturedImageFillFit);
    EXPECT_TRUE(same->isEqual(fill.get())) << "equal colours count as the same";
    EXPECT_TRUE(texturedFillTestFill(KRDTexturedImageFillFit, red.get())->isEqual(fill.get()))
        << "another filtered image of the same bytes is an equal picture";
    const struct {
        const char* what;
        Ref<KRDTexturedImageFill> other;
    } differing[] = {
        {"technique", KRDTexturedImageFill::textureFillWithFilteredImage(fill->filteredImage(), red.get(), KRDTexturedImageFillTile)},
        {"colour", KRDTexturedImageFill::textureFillWithFilteredImage(fill->filteredImage(), Color::white().get(), KRDTexturedImageFillFit)},
        {"no colour", KRDTexturedImageFill::imageFillWithFilteredImage(fill->filteredImage(), KRDTexturedImageFillFit)},
        {"picture", KRDTexturedImageFill::textureFillWithFilteredImage(
                        KRRFilteredImage::create(texturedFillTestBinary(texturedFillTestPDF("5", "5")).get(), nullptr).get(),
                        red.get(), KRDTexturedImageFillFit)},
    };
    for (const auto& row : differing) {
        SCOPED_TRACE(row.what);
        EXPECT_FALSE(row.other->isEqual(fill.get()));
    }
    fill->decrementUsageCount();
}
