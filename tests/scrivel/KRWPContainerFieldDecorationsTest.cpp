#include "KRWPContainer.h"

#include "ScrivelLayoutFixture.h"
#include "ScrivelTestSupport.h"

#include "KRWPAttributeTableTypes.h"
#include "KRWPController.h"
#include "KRWPDrawingState.h"
#include "KRWPFrame.h"
#include "KRWPHyperlinkField.h"
#include "KRWPLayoutManager.h"
#include "KRWPLayoutStyle.h"
#include "KRWPLineFragment.h"
#include "KRWPSmartField.h"
#include "KRWPStorage.h"

#include "KRSStylesheet.h"

#include "Color.h"
#include "GraphicsContext.h"
#include "PDFAnnotationWriter.h"

#include "TextLayoutFonts.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QUrl>

#include <vector>

using namespace scriveltest;

namespace {

/// A field that links in PDF output and records what it is asked.
class RecordingLinkField : public KRWPSmartField {
public:
    static Ref<RecordingLinkField> make() { return Ref<RecordingLinkField>::adopt(new RecordingLinkField); }
    bool respondsToDrawPDFLinkForRange() const override { return true; }
    void drawPDFLinkForRange(Range range, const Rect& rect, KRRCanvas*) override { asked.push_back({range, rect}); }

    struct Ask {
        Range range;
        Rect rect;
    };
    std::vector<Ask> asked;

protected:
    RecordingLinkField() = default;
    ~RecordingLinkField() override = default;
};

/// A field whose background is a colour, as a field kind may choose per drawing.
class TintedField : public KRWPSmartField {
public:
    static Ref<TintedField> make() { return Ref<TintedField>::adopt(new TintedField); }
    Ref<Object> backgroundColorForDrawingState(const KRWPDrawingState*) const override { return tint; }

    Ref<Color> tint;

protected:
    TintedField() = default;
    ~TintedField() override = default;
};

/// A field that is outlined in its stroke colour and framed while selected, as a field kind
/// may choose.
class OutlinedField : public KRWPSmartField {
public:
    static Ref<OutlinedField> make() { return Ref<OutlinedField>::adopt(new OutlinedField); }
    Ref<Color> strokeColorForDrawingState(const KRWPDrawingState*) const override { return stroke; }
    bool shouldHaveBorderWhenEditingOrSelected() const override { return framedWhenSelected; }

    Ref<Color> stroke;
    bool framedWhenSelected = false;

protected:
    OutlinedField() = default;
    ~OutlinedField() override = default;
};

/// The pixels of the colour in the image, and how many of them lie outside the rectangle.
struct ColourCount {
    int inside = 0;
    int outside = 0;
};

ColourCount countColour(const QImage& image, QRgb colour, const Rect& around)
{
    ColourCount count;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != colour)
                continue;
            if (x >= around.minX() && x <= around.maxX() && y >= around.minY() && y <= around.maxY())
                ++count.inside;
            else
                ++count.outside;
        }
    }
    return count;
}

QRgb rgbOf(const Color& colour)
{
    return qRgb(qRound(colour.redComponent() * 255), qRound(colour.greenComponent() * 255),
                qRound(colour.blueComponent() * 255));
}

constexpr float kPageWidth = 120;
constexpr float kPageHeight = 100;

class KRWPContainerFieldDecorationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::pinTextLayoutFonts();
        KRWPParagraphStyle::registerClass();
        sheet = makeStylesheet();
        KRWPLayoutStyle::ensureStylesInStylesheet(sheet.get(), true, false);
        frame = KRWPFrame::createWithStylesheet(sheet.get());
        frame->setAutoSizeFlags(0);
        frame->setSize(Size::make(kPageWidth, kPageHeight));
        frame->storage()->insertString(QStringLiteral("alpha beta gamma delta epsilon zeta eta theta"), 0);
        frame->storage()->addObject(makeFontParagraphStyle(sheet.get(), QStringLiteral("pdf-links"),
                                                           QStringLiteral("DejaVuSans"), 12),
                                    kParagraphTable, {0, frame->storage()->totalLength()});
        frame->setDisableLayout(false);
        frame->layoutWithFlags(0x100);
    }

    /// The frame drawn as a PDF page of its size, y down as a canvas draws it; the file's bytes.
    QByteArray drawIntoPDF(bool toScreenInstead = false)
    {
        QByteArray data;
        {
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            writer.setResolution(72);
            writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
            writer.setPageSize(QPageSize(QSizeF(kPageWidth, kPageHeight), QPageSize::Point, QString(),
                                         QPageSize::ExactMatch));
            QImage image(int(kPageWidth), int(kPageHeight), QImage::Format_ARGB32_Premultiplied);
            Ref<GraphicsContext> context = toScreenInstead ? GraphicsContext::makeForImage(&image)
                                                           : GraphicsContext::makeForPDFWriter(&writer, &data);
            context->translateCTM(0, kPageHeight);
            context->scaleCTM(1, -1);
            {
                CurrentGraphicsContextScope current(context.get(), true);
                frame->drawRect(frame->bounds(), nullptr, nullptr,
                                KRWPContainer::DrawBackgrounds | KRWPContainer::DrawText);
            }
            context->flush();
        }
        return data;
    }

    Ref<KRSStylesheet> sheet;
    Ref<KRWPFrame> frame;
};

} // namespace

TEST_F(KRWPContainerFieldDecorationsTest, ALinkingFieldIsAskedOncePerLineWithThatLinesRectangle)
{
    KRWPContainer* box = frame->container();
    ASSERT_GE(box->countLines(), 3u);
    // From inside the first line to inside the third.
    const Range lineOne = box->lineFragmentAtIndex(0)->range();
    const Range lineThree = box->lineFragmentAtIndex(2)->range();
    const Range field{lineOne.location + 2, lineThree.location + 3 - (lineOne.location + 2)};
    Ref<RecordingLinkField> link = RecordingLinkField::make();
    frame->storage()->addSmartField(link.get(), field);

    drawIntoPDF(/*toScreenInstead=*/true);
    EXPECT_TRUE(link->asked.empty()) << "links go only into output that is not on the screen";

    drawIntoPDF();
    ASSERT_EQ(link->asked.size(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const KRWPLineFragment* line = box->lineFragmentAtIndex(i);
        const Range part = intersectionRange(line->range(), field);
        EXPECT_EQ(link->asked[i].range, (Range{part.location - field.location, part.length}));
        EXPECT_EQ(link->asked[i].rect, line->rectForLineRange(part, box, true));
    }
}

TEST_F(KRWPContainerFieldDecorationsTest, AnchorsBecomeNamedDestinationsAndHyperlinksLinkAnnotations)
{
    KRWPContainer* box = frame->container();
    ASSERT_GE(box->countLines(), 2u);
    const KRWPLineFragment* second = box->lineFragmentAtIndex(1);
    const std::uint32_t anchorAt = second->startCharIndex() + 1;
    frame->layoutManager()->addPDFAnchor(QStringLiteral("section-2"), anchorAt);
    Ref<KRWPHyperlinkField> link
        = KRWPHyperlinkField::createWithURL(QUrl(QStringLiteral("https://example.org/")), QString(), nullptr);
    frame->storage()->addSmartField(link.get(), second->range());

    const QByteArray pdf = drawIntoPDF();
    const std::vector<PDFNamedDestination> destinations = PDFAnnotationWriter::readNamedDestinations(pdf);
    ASSERT_EQ(destinations.size(), 1u);
    EXPECT_EQ(destinations[0].name, QStringLiteral("section-2"));
    EXPECT_EQ(destinations[0].pageIndex, 0);
    // At the anchor's character, level with its line's top, on a page whose y runs upwards.
    EXPECT_NEAR(destinations[0].point.x, second->pixelsForCharIndex(anchorAt, box), 0.01f);
    EXPECT_NEAR(destinations[0].point.y, kPageHeight - second->boundsRect().origin.y, 0.01f);

    const std::vector<PDFLinkAnnotation> links = PDFAnnotationWriter::readLinkAnnotations(pdf);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].url, QStringLiteral("https://example.org/"));
    const Rect lineRect = second->rectForLineRange(second->range(), box, true);
    EXPECT_NEAR(links[0].rect.origin.x, lineRect.origin.x, 0.01f);
    EXPECT_NEAR(links[0].rect.origin.y, kPageHeight - lineRect.maxY(), 0.01f);
    EXPECT_NEAR(links[0].rect.size.width, lineRect.size.width, 0.01f);
}

TEST_F(KRWPContainerFieldDecorationsTest, AFieldBackgroundFillsEachLinesPartOnWholePixels)
{
    KRWPContainer* box = frame->container();
    ASSERT_GE(box->countLines(), 2u);
    const KRWPLineFragment* first = box->lineFragmentAtIndex(0);
    const Range field{first->startCharIndex() + 6, 4}; // "beta"
    Ref<TintedField> tinted = TintedField::make();
    frame->storage()->addSmartField(tinted.get(), field);

    auto draw = [&] {
        QImage image(int(kPageWidth), int(kPageHeight), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        context->translateCTM(0, kPageHeight);
        context->scaleCTM(1, -1);
        CurrentGraphicsContextScope current(context.get(), true);
        frame->drawRect(frame->bounds(), nullptr, nullptr, KRWPContainer::DrawBackgrounds);
        context->flush();
        return image;
    };
    frame->setInteractive(true);
    QImage plain = draw();
    tinted->tint = Color::calibratedRGB(0, 0, 1);
    QImage painted = draw();

    const Rect part = first->rectForLineRange(field, box, true);
    const int y = int(part.origin.y + part.size.height / 2);
    EXPECT_EQ(plain.pixel(int(part.midX()), y), qRgb(255, 255, 255)) << "no colour, no background";
    EXPECT_EQ(painted.pixel(int(part.midX()), y), qRgb(0, 0, 255));
    // Whole pixels: the edges are either painted or not, never blended.
    for (int x = int(part.minX()) - 2; x <= int(part.maxX()) + 2; ++x) {
        const QRgb pixel = painted.pixel(x, y);
        EXPECT_TRUE(pixel == qRgb(0, 0, 255) || pixel == qRgb(255, 255, 255)) << x;
    }
    EXPECT_EQ(painted.pixel(int(part.minX()) - 2, y), qRgb(255, 255, 255));
    EXPECT_EQ(painted.pixel(int(part.maxX()) + 2, y), qRgb(255, 255, 255));

    frame->setInteractive(false);
    EXPECT_EQ(draw().pixel(int(part.midX()), y), qRgb(255, 255, 255))
        << "a container that is not interactive shows field backgrounds only with annotations visible";
}

TEST_F(KRWPContainerFieldDecorationsTest, FieldsAreOutlinedInTheirColourAndFramedWhileSelected)
{
    KRWPContainer* box = frame->container();
    const KRWPLineFragment* first = box->lineFragmentAtIndex(0);
    const Range field{first->startCharIndex() + 6, 4}; // "beta"
    Ref<OutlinedField> outlined = OutlinedField::make();
    frame->storage()->addSmartField(outlined.get(), field);
    const Rect part = first->rectForLineRange(field, box, true);
    const Rect around = Rect::makeXYWH(part.minX() - 2, part.minY() - 2, part.size.width + 4, part.size.height + 4);

    // Each layer drawn alone, as the drawing pass calls it.
    auto draw = [&](bool strokes) {
        QImage image(int(kPageWidth), int(kPageHeight), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        context->translateCTM(0, kPageHeight);
        context->scaleCTM(1, -1);
        CurrentGraphicsContextScope current(context.get(), true);
        KRWPDrawingState state{};
        box->setUpDrawingState(&state, nullptr, nullptr);
        if (strokes)
            box->pDrawFieldStrokesWithDrawingState(&state);
        else
            box->pDrawFramedFieldsForCurrentSelectionWithDrawingState(&state);
        context->flush();
        return image;
    };

    const QRgb red = qRgb(255, 0, 0);
    EXPECT_EQ(countColour(draw(true), red, around).inside, 0) << "a field without a stroke colour has no outline";
    outlined->stroke = Color::calibratedRGB(1, 0, 0);
    const ColourCount stroked = countColour(draw(true), red, around);
    EXPECT_GT(stroked.inside, 0);
    EXPECT_EQ(stroked.outside, 0) << "the outline keeps to the field's part of its line";

    // Framed in the drop colour while the selection meets the field, only when the field asks.
    const QRgb drop = rgbOf(*KRWPDropFeedbackColor());
    frame->controller()->selectRange({field.location + 1, 0});
    EXPECT_EQ(countColour(draw(false), drop, around).inside, 0) << "a field that asks for no frame";
    outlined->framedWhenSelected = true;
    const ColourCount framed = countColour(draw(false), drop, around);
    EXPECT_GT(framed.inside, 0);
    EXPECT_EQ(framed.outside, 0);
    frame->controller()->selectRange({field.location + field.length + 2, 0});
    EXPECT_EQ(countColour(draw(false), drop, around).inside, 0) << "a caret past the field leaves it unframed";
}
