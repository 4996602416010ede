#include "KRRLabel.h"

#include "PigmaraTestSupport.h"

#include "Color.h"
#include "GraphicsContext.h"
#include "StringDrawing.h"

#include <QImage>

#include <gtest/gtest.h>

using pigmaratest::RecordingCanvas;

TEST(KRRLabelTest, ANewLabelMeasuresItsEmptyTextGrownByThePadding)
{
    Ref<KRRLabel> label = KRRLabel::make();
    EXPECT_EQ(label->string(), QString());
    EXPECT_EQ(label->padding(), 2.0f);
    const Size empty = sizeOfStringWithDefaultAttributes(QString());
    EXPECT_GT(empty.height, 0) << "an empty line still has its height";
    EXPECT_EQ(label->naturalSize(), (Size{empty.width + 4.0f, empty.height + 4.0f}));

    label->setString(QStringLiteral("60.00 FPS"));
    const Size text = sizeOfStringWithDefaultAttributes(QStringLiteral("60.00 FPS"));
    EXPECT_GT(text.width, empty.width);
    EXPECT_EQ(label->naturalSize(), (Size{text.width + 4.0f, text.height + 4.0f}));
}

TEST(KRRLabelTest, AnEqualStringChangesNothingButTheSamePaddingRedraws)
{
    Ref<RecordingCanvas> canvas = RecordingCanvas::make();
    Ref<KRRLabel> label = KRRLabel::make();
    label->setString(QStringLiteral("label"));
    label->setCanvas(canvas.get());
    canvas->reset();

    QString sameCharacters = QStringLiteral("lab");
    sameCharacters += QStringLiteral("el");
    label->setString(sameCharacters);
    EXPECT_TRUE(canvas->erasedRects.empty());
    EXPECT_EQ(canvas->invalidations, 0);

    label->setPadding(2.0f);
    EXPECT_EQ(canvas->invalidations, 1);
    EXPECT_EQ(canvas->erasedRects.size(), 2u) << "the old area before the size is set, the new one after";
    label->setCanvas(nullptr);
}

TEST(KRRLabelTest, DrawsBlackTextInAWhiteFramedBox)
{
    Ref<KRRLabel> label = KRRLabel::make();
    label->setString(QStringLiteral("WW"));
    label->offsetTo({10, 10});
    const Size size = label->naturalSize();
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0, 0, 255));
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        // The canvas's space: y grows downwards from the top row.
        context->translateCTM(0, 48);
        context->scaleCTM(1, -1);
        context->setFillColor(*Color::calibratedRGB(0, 1, 0));
        CurrentGraphicsContextScope current(context.get(), true);
        label->renderIntoContext(*context);
    }
    EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 255)) << "outside the box";
    EXPECT_EQ(image.pixel(10, 10), qRgb(0, 255, 0)) << "the frame takes the current colour";
    EXPECT_EQ(image.pixel(10, 20), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(20, 10), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(11, 11), qRgb(255, 255, 255)) << "inside the frame, before the padding's end";
    int dark = 0;
    for (int y = 12; y < 10 + int(size.height) - 2; ++y) {
        for (int x = 12; x < 10 + int(size.width) - 2; ++x) {
            if (qRed(image.pixel(x, y)) < 64 && qGreen(image.pixel(x, y)) < 64 && qBlue(image.pixel(x, y)) < 64)
                ++dark;
        }
    }
    EXPECT_GT(dark, 10) << "the text is black";
}
