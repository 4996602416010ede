#include "AttributedStringDrawing.h"

#include "GraphicsContext.h"
#include "Image.h"
#include "StandardLook.h"
#include "TextAttachment.h"

#include "AttributedString.h"
#include "Font.h"
#include "MutableDictionary.h"
#include "Number.h"

#include <QColor>
#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(AttributedStringDrawingTest, BoundingRectanglesOfLines)
{
    EXPECT_EQ(boundingRectOfAttributedString(*AttributedString::make(QString()), Size{100, 100}), Rect());
    const Rect line = boundingRectOfAttributedString(*AttributedString::make(QStringLiteral("word")), Size{0, 0});
    EXPECT_EQ(line.origin, (Point{0, 0}));
    EXPECT_GT(line.size.width, 0);
    EXPECT_GT(line.size.height, 0);
    const Rect twoLines = boundingRectOfAttributedString(*AttributedString::make(QString::fromUtf16(u"word\u2029word")), Size{0, 0});
    EXPECT_FLOAT_EQ(twoLines.size.height, 2 * line.size.height);
    const Rect wrapped =
        boundingRectOfAttributedString(*AttributedString::make(QStringLiteral("word word word")), Size{line.size.width * 1.5f, 0});
    EXPECT_FLOAT_EQ(wrapped.size.height, 3 * line.size.height) << "one word a line";
    EXPECT_LE(wrapped.size.width, line.size.width * 1.5f);
    const Rect clipped =
        boundingRectOfAttributedString(*AttributedString::make(QStringLiteral("word word word")), Size{line.size.width * 1.5f, line.size.height * 2});
    EXPECT_FLOAT_EQ(clipped.size.height, 2 * line.size.height) << "the lines that fit the height";

    Ref<MutableDictionary> large = MutableDictionary::make();
    large->setObject(Font::make(QStringLiteral("Helvetica"), 36), AttributeName::Font);
    const Rect big = boundingRectOfAttributedString(*AttributedString::make(QStringLiteral("word"), large), Size{0, 0});
    EXPECT_GT(big.size.height, line.size.height * 2) << "the font attribute sets the size";
}

TEST(AttributedStringDrawingTest, SizeOfAStringInAFont)
{
    const Size small = sizeOfStringInFont(QStringLiteral("abc"), nullptr);
    const Ref<Font> font = Font::make(QStringLiteral("Helvetica"), 24);
    const Size large = sizeOfStringInFont(QStringLiteral("abc"), font.get());
    EXPECT_GT(small.width, 0);
    EXPECT_GT(large.width, small.width);
    EXPECT_GT(large.height, small.height);
    EXPECT_EQ(sizeOfStringInFont(QString(), nullptr).width, 0);
}

/// The text with an attachment character showing a solid red image of the size (in points, the
/// image's bitmap a quarter of that so drawing must scale it), raised by the offset, between
/// `before` and `after`.
Ref<AttributedString> attributedStringDrawingTestLine(const QString& before, Size size, float offset,
                                                      const QString& after = QString())
{
    QImage red(std::max(1, int(size.width / 4)), std::max(1, int(size.height / 4)), QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    Ref<Image> image = Image::make(red);
    image->setScalesWhenResized(true);
    image->setSize(size);
    Ref<MutableDictionary> attributes = MutableDictionary::make();
    attributes->setObject(TextAttachment::make(image), AttributeName::Attachment);
    attributes->setObject(Number::fromFloat(offset), AttributeName::BaselineOffset);
    Ref<MutableAttributedString> line = MutableAttributedString::make(before);
    line->appendAttributedString(*AttributedString::make(QString(QChar(0xFFFC)), attributes));
    line->appendAttributedString(*AttributedString::make(after));
    return line;
}

TEST(AttributedStringDrawingTest, AttachmentsTakeTheirBoxInTheLine)
{
    const QFontMetricsF metrics(standardLookFont(nullptr, 12));
    const Rect plain = boundingRectOfAttributedString(*AttributedString::make(QStringLiteral("ab")), Size{0, 0});
    struct Case {
        const char* name;
        Size size;
        float offset;
        float height; // the line's expected height
    };
    const float ascent = float(metrics.ascent());
    const float descent = float(metrics.descent());
    const Case cases[] = {
        {"small, on the baseline", {30, 4}, 0, plain.size.height},
        {"taller than the font", {30, 40}, 0, plain.size.height + 40 - ascent},
        {"raised above the font", {30, 4}, 20, plain.size.height + 24 - ascent},
        {"lowered below the descent", {30, 4}, -10, plain.size.height + 10 - descent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect line = boundingRectOfAttributedString(
            *attributedStringDrawingTestLine(QStringLiteral("a"), c.size, c.offset, QStringLiteral("b")), Size{0, 0});
        EXPECT_NEAR(line.size.width, plain.size.width + c.size.width, 0.5);
        EXPECT_NEAR(line.size.height, c.height, 0.05);
    }

    // An attachment that does not fit the rest of the line goes to the next one whole.
    const float narrow = plain.size.width + 20;
    const Rect wrapped = boundingRectOfAttributedString(
        *attributedStringDrawingTestLine(QStringLiteral("ab "), Size{30, 4}, 0), Size{narrow, 0});
    EXPECT_NEAR(wrapped.size.height, 2 * plain.size.height, 0.05);
}

TEST(AttributedStringDrawingTest, AnAttachmentDrawsItsImageScaledOnTheBaselineMovedByItsOffset)
{
    // A line drawn right-aligned from the top of a 100 by 30 rectangle that fills the picture:
    // its baseline lies the font's ascent below the top, and a 12-point image lowered one point
    // ends one point under it, at the right edge.
    const QFontMetricsF metrics(standardLookFont(nullptr, 12));
    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "flipped" : "unflipped");
        QImage picture(100, 30, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        {
            Ref<GraphicsContext> context = GraphicsContext::makeForImage(&picture);
            CurrentGraphicsContextScope scope(context.get(), flipped);
            if (flipped) {
                context->translateCTM(0, 30);
                context->scaleCTM(1, -1);
            }
            AttributedStringDrawingOptions options;
            options.horizontalAlignment = Qt::AlignRight;
            drawAttributedStringInRect(*attributedStringDrawingTestLine(QStringLiteral("Mm "), Size{12, 12}, -1),
                                       Rect::makeXYWH(0, 0, 100, 30), options);
        }
        double redMass = 0, sumX = 0, sumY = 0;
        double inkLeftOfBadge = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor pixel = QColor::fromRgba(picture.pixel(x, y));
                if (pixel.red() > 0 && pixel.green() == 0 && pixel.blue() == 0) {
                    const double alpha = pixel.alphaF();
                    redMass += alpha;
                    sumX += (x + 0.5) * alpha;
                    sumY += (y + 0.5) * alpha;
                } else if (pixel.alpha() > 0) {
                    EXPECT_LT(x, 88) << "the text stands left of the badge";
                    inkLeftOfBadge += pixel.alphaF();
                }
            }
        }
        EXPECT_NEAR(redMass, 144, 2) << "the whole image, scaled to 12 by 12";
        ASSERT_GT(redMass, 0);
        EXPECT_NEAR(sumX / redMass, 94, 0.25) << "at the right edge";
        EXPECT_NEAR(sumY / redMass, metrics.ascent() + 1 - 6, 0.25) << "its bottom a point below the baseline";
        EXPECT_GT(inkLeftOfBadge, 10) << "the text is drawn too";
    }
}

} // namespace
