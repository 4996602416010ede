#include "KRRAngleGradient.h"
#include "KRRCanvas.h"
#include "KRRColorRGB64.h"
#include "KRRGradient.h"
#include "KRRGradientStop.h"
#include "KRRShape.h"
#include "KRRTransformGradient.h"

#include "AffineTransformObject.h"
#include "Color.h"
#include "Exception.h"
#include "GraphicsContext.h"
#include "PDFDocument.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

Ref<KRRGradientStop> gradientTestStop(float fraction, float grey, float inflection = 0.5f, float alpha = 1)
{
    return KRRGradientStop::create(Color::calibratedRGB(grey, grey, grey, alpha).get(), fraction, inflection);
}

float gradientTestRed(const KRRGradient& gradient, float fraction)
{
    return gradient.colorAtFraction(fraction)->usingColorSpace(Color::Space::CalibratedRGB)->redComponent();
}

/// Paints the rectangle with the gradient into a white bitmap of its size, unflipped (y up).
QImage gradientTestPaintRect(KRRGradient& gradient, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        CurrentGraphicsContextScope current(context.get(), false);
        gradient.paintRect(Rect::makeXYWH(0, 0, float(width), float(height)));
        context->flush();
    }
    return image;
}

/// The user-space point's pixel in a bitmap whose device space is its user space (y up).
QRgb gradientTestPixel(const QImage& image, float x, float y)
{
    return image.pixel(std::clamp(int(x), 0, image.width() - 1), std::clamp(image.height() - 1 - int(y), 0, image.height() - 1));
}

} // namespace

TEST(KRRGradientTest, TheInflectionPlacesTheHalfWayColour)
{
    Ref<KRRGradient> gradient
        = KRRGradient::linearGradientWithColors({gradientTestStop(0, 0, 0.25f), gradientTestStop(1, 1)});
    struct Case {
        float fraction;
        float expected;
    };
    for (const Case& c : {Case{0, 0}, Case{0.25f, 0.5f}, Case{0.125f, 0.25f}, Case{0.625f, 0.75f}, Case{1, 1}})
        EXPECT_NEAR(gradientTestRed(*gradient, c.fraction), c.expected, 1e-5) << c.fraction;

    KRRGradient::disableInflections();
    EXPECT_NEAR(gradientTestRed(*gradient, 0.25f), 0.25f, 1e-5) << "without inflections t is the fraction";
    KRRGradient::enableInflections();

    // Inflection 0: the half-way colour right after the stop, the stop's own colour only at 0.
    Ref<KRRGradient> early = KRRGradient::linearGradientWithColors({gradientTestStop(0, 0, 0), gradientTestStop(1, 1)});
    EXPECT_NEAR(gradientTestRed(*early, 0), 0, 1e-6);
    EXPECT_NEAR(gradientTestRed(*early, 0.2f), 0.5f + 0.5f * 0.2f, 1e-5);
    // Inflection 1: only the half-way colour is reached before the next stop.
    Ref<KRRGradient> late = KRRGradient::linearGradientWithColors({gradientTestStop(0, 0, 1), gradientTestStop(1, 1)});
    EXPECT_NEAR(gradientTestRed(*late, 0.999f), 0.5f, 1e-3);
}

TEST(KRRGradientTest, StopsCloserThanAThousandthKeepTheEarlierColour)
{
    Ref<KRRGradient> gradient = KRRGradient::linearGradientWithColors(
        {gradientTestStop(0, 0), gradientTestStop(0.5f, 0.2f), gradientTestStop(0.5005f, 0.6f), gradientTestStop(1, 1)});
    for (float f = 0.5f; f < 0.5005f; f = std::nextafter(f, 1.0f))
        ASSERT_FLOAT_EQ(gradientTestRed(*gradient, f), 0.2f) << f;
    EXPECT_FLOAT_EQ(gradientTestRed(*gradient, 0.5005f), 0.6f);
    EXPECT_GT(gradientTestRed(*gradient, 0.75f), 0.6f);
}

TEST(KRRGradientTest, SixtyFourBitColoursFollowTheSameRule)
{
    Ref<KRRGradient> gradient = KRRGradient::linearGradientWithStartColor(Color::black().get(), Color::white().get());
    std::uint16_t red = 0, alpha = 0;
    gradient->colorRGB64AtFraction(1)->getRed(&red, nullptr, nullptr, &alpha);
    EXPECT_EQ(red, 65535);
    EXPECT_EQ(alpha, 65535);
    EXPECT_EQ(gradient->colorRGB64AtFraction(0)->red(), 0);
    EXPECT_EQ(KRRColorRGB64::create(0, 0, 0, 0)->blendedColorWithFraction(0.5f, *KRRColorRGB64::create(65535, 65535, 65535, 65535))->red(),
              32767);
    // On a stop's own fraction: its colour, unless its inflection is 0.
    Ref<KRRGradient> three = KRRGradient::linearGradientWithColors(
        {gradientTestStop(0, 0), gradientTestStop(0.5f, 0.4f, 0), gradientTestStop(1, 1)});
    EXPECT_NEAR(three->colorRGB64AtFraction(0.5f)->red() / 65535.0, 0.7, 1e-4);
}

TEST(KRRGradientTest, TransparencyOpacityAndAdvancedGradients)
{
    Ref<KRRGradient> nearlyOpaque = KRRGradient::linearGradientWithColors(
        {gradientTestStop(0, 0, 0.5f, 0.9999995f), gradientTestStop(1, 1, 0.5f, 0.9999995f)});
    EXPECT_FALSE(nearlyOpaque->hasAlpha());
    Ref<KRRGradient> translucent
        = KRRGradient::linearGradientWithColors({gradientTestStop(0, 0, 0.5f, 0.99f), gradientTestStop(1, 1)});
    EXPECT_TRUE(translucent->hasAlpha());
    EXPECT_FALSE(translucent->isOpaque());

    Ref<KRRGradient> plain = KRRGradient::linearGradientWithStartColor(Color::black().get(), Color::white().get());
    EXPECT_TRUE(plain->isOpaque());
    EXPECT_FALSE(plain->isAdvancedGradient());
    plain->setOpacity(0.5f);
    EXPECT_FALSE(plain->isOpaque());
    Ref<KRRGradient> inflected = KRRGradient::linearGradientWithColors({gradientTestStop(0, 0, 0.4f), gradientTestStop(1, 1)});
    EXPECT_TRUE(inflected->isAdvancedGradient());
    Ref<KRRGradient> radial = KRRGradient::radialGradientWithStartColor(Color::black().get(), Color::white().get());
    EXPECT_TRUE(radial->isAdvancedGradient());
    plain->insertStopAtFraction(0.5f);
    EXPECT_TRUE(plain->isAdvancedGradient());
    Ref<KRRGradient> flagged = KRRGradient::linearGradientWithStartColor(Color::black().get(), Color::white().get());
    flagged->setAdvancedGradient(true);
    EXPECT_TRUE(flagged->isAdvancedGradient());
    EXPECT_TRUE(KRRTransformGradient::linearGradientWithStartColor(Color::black().get(), Color::white().get())->isAdvancedGradient());
}

TEST(KRRGradientTest, EditingTheStops)
{
    Ref<KRRGradient> gradient = KRRGradient::linearGradientWithColors(
        {gradientTestStop(0, 0, 0.2f), gradientTestStop(0.3f, 0.5f, 0.7f), gradientTestStop(1, 1)});
    Color* first = gradient->stopAtIndex(0)->color();
    Color* last = gradient->stopAtIndex(2)->color();
    gradient->reverseStopOrder();
    const float fractions[] = {0, 0.7f, 1};
    const float inflections[] = {0.3f, 0.8f, 0.5f};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(gradient->stopAtIndex(i)->fraction(), fractions[i], 1e-6) << i;
        EXPECT_NEAR(gradient->stopAtIndex(i)->inflection(), inflections[i], 1e-6) << i;
    }
    EXPECT_EQ(gradient->stopAtIndex(0)->color(), last);
    EXPECT_EQ(gradient->stopAtIndex(2)->color(), first);

    // A stop of an existing fraction goes after those already there.
    Ref<KRRGradientStop> middle = gradientTestStop(0.7f, 0.1f);
    gradient->insertGradientStop(middle.get());
    EXPECT_EQ(gradient->stopAtIndex(2), middle.get());
    Ref<KRRGradientStop> removed = gradient->removeStopAtIndex(2);
    EXPECT_EQ(removed.get(), middle.get());
    EXPECT_EQ(gradient->stopCount(), 3u);

    Ref<KRRGradient> four = KRRGradient::linearGradientWithColors(
        {gradientTestStop(0, 0), gradientTestStop(0.1f, 0), gradientTestStop(0.2f, 0), gradientTestStop(1, 1)});
    four->evenlyDistributeStops();
    EXPECT_FLOAT_EQ(four->stopAtIndex(1)->fraction(), 1.0f / 3);
    EXPECT_FLOAT_EQ(four->stopAtIndex(2)->fraction(), 2.0f / 3);
    EXPECT_NEAR(four->stopAtIndex(3)->fraction(), 1, 1e-6);

    // Stops set out of order keep their order.
    Ref<KRRGradient> reversed = KRRGradient::linearGradientWithColors({gradientTestStop(1, 1), gradientTestStop(0, 0)});
    EXPECT_FLOAT_EQ(reversed->stopAtIndex(0)->fraction(), 1);
}

TEST(KRRGradientTest, AGradientKeepsAtLeastTwoStops)
{
    Ref<KRRGradient> two = KRRGradient::linearGradientWithStartColor(Color::black().get(), Color::white().get());
    Ref<KRRGradientStop> first = Ref<KRRGradientStop>::retain(two->stopAtIndex(0));
    try {
        two->removeStop(first.get());
        FAIL() << "removing one of two stops must raise";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.reason(), QStringLiteral("Attempted to remove too many gradient stops. Must have at least 2."));
    }
    EXPECT_THROW(two->removeStopAtIndex(0), Exception);
    EXPECT_EQ(two->stopCount(), 2u);

    // Three stops equal to one another: removing them all would leave none, so nothing goes.
    Ref<KRRGradient> same = KRRGradient::linearGradientWithColors(
        {gradientTestStop(0.5f, 0), gradientTestStop(0.5f, 0), gradientTestStop(0.5f, 0)});
    EXPECT_THROW(same->removeStop(gradientTestStop(0.5f, 0).get()), Exception);
    EXPECT_EQ(same->stopCount(), 3u);
}

TEST(KRRGradientTest, EqualityCopiesAndTheShading)
{
    Ref<KRRGradient> gradient = KRRGradient::linearGradientWithStartColor(Color::black().get(), Color::white().get());
    Ref<KRRGradient> copy = objectCast<KRRGradient>(gradient->copy());
    EXPECT_TRUE(copy->isEqual(gradient.get()));
    EXPECT_NE(copy->stopAtIndex(0), gradient->stopAtIndex(0)) << "a copy shares no stop";
    EXPECT_EQ(copy->hash(), gradient->hash());
    copy->setOpacity(0.5f);
    EXPECT_FALSE(copy->isEqual(gradient.get()));

    Ref<KRRAngleGradient> angled = KRRAngleGradient::linearGradientWithStartColor(Color::black().get(), Color::white().get());
    angled->setGradientAngleInDegrees(90);
    Ref<KRRAngleGradient> angledCopy = objectCast<KRRAngleGradient>(angled->copy());
    ASSERT_TRUE(angledCopy);
    EXPECT_FLOAT_EQ(angledCopy->gradientAngle(), float(M_PI / 2));
    EXPECT_TRUE(angledCopy->isEqual(angled.get()));
    angledCopy->setGradientAngle(0);
    EXPECT_FALSE(angledCopy->isEqual(angled.get()));

    // The shading lives until the stops or the type change; opacity leaves it.
    auto shading = gradient->shadingRef();
    gradient->setOpacity(0.5f);
    EXPECT_EQ(gradient->shadingRef(), shading);
    gradient->setGradientType(KRRGradientTypeRadial);
    EXPECT_NE(gradient->shadingRef(), shading);
    EXPECT_THROW(gradient->paintRect(Rect::makeXYWH(0, 0, 1, 1)), Exception);
}

TEST(KRRGradientTest, WhenPaintingUsesTheShading)
{
    Ref<KRRGradient> opaque = KRRGradient::linearGradientWithStartColor(Color::black().get(), Color::white().get());
    Ref<KRRGradient> translucent = KRRGradient::linearGradientWithColors({gradientTestStop(0, 0, 0.5f, 0.5f), gradientTestStop(1, 1)});
    Ref<KRRGradient> radial = KRRGradient::radialGradientWithStartColor(Color::black().get(), Color::white().get());
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    Ref<GraphicsContext> bitmap = GraphicsContext::makeForImage(&image);
    QTemporaryDir folder;
    QPdfWriter writer(folder.filePath(QStringLiteral("out.pdf")));
    Ref<GraphicsContext> pdf = GraphicsContext::makeForPDFWriter(&writer);
    {
        CurrentGraphicsContextScope current(bitmap.get(), false);
        EXPECT_TRUE(opaque->_useVarnisShadings());
        EXPECT_TRUE(translucent->_useVarnisShadings()) << "transparency is drawn with shadings on screen";
        EXPECT_FALSE(radial->_useVarnisShadings());
        KRRGradient::disableVarnisShader();
        EXPECT_FALSE(opaque->_useVarnisShadings());
        KRRGradient::enableVarnisShader();
    }
    {
        CurrentGraphicsContextScope current(pdf.get(), false);
        EXPECT_FALSE(opaque->_useVarnisShadings()) << "PDF output takes the picture";
        EXPECT_FALSE(translucent->_useVarnisShadings());
    }
    pdf->flush();
}

TEST(KRRAngleGradientTest, ARectIsCrossedAlongTheAngle)
{
    Ref<KRRAngleGradient> gradient
        = KRRAngleGradient::linearGradientWithStartColor(Color::calibratedRGB(1, 0, 0).get(), Color::calibratedRGB(0, 0, 1).get());
    QImage flat = gradientTestPaintRect(*gradient, 200, 100);
    EXPECT_GT(qRed(gradientTestPixel(flat, 0, 50)), 250);
    EXPECT_GT(qBlue(gradientTestPixel(flat, 199, 50)), 250);
    const QRgb centre = gradientTestPixel(flat, 100, 50);
    EXPECT_NEAR(qRed(centre), 127, 2);
    EXPECT_NEAR(qBlue(centre), 127, 2);

    gradient->setGradientAngle(float(M_PI / 2));
    QImage upright = gradientTestPaintRect(*gradient, 200, 100);
    EXPECT_GT(qRed(gradientTestPixel(upright, 100, 99)), 250) << "fraction 0 at (cx, cy + 50)";
    EXPECT_GT(qBlue(gradientTestPixel(upright, 100, 0)), 250) << "fraction 1 at (cx, cy - 50)";
    EXPECT_NEAR(qRed(gradientTestPixel(upright, 20, 50)), 127, 2);
    EXPECT_NEAR(KRRAngleGradient::_bestGradientLengthForRect(Rect::makeXYWH(0, 0, 200, 100), float(M_PI / 2)), 50, 1e-4);

    // The picture path lays the ramp the same way.
    gradient->setGradientAngle(0);
    KRRGradient::disableVarnisShader();
    QImage picture = gradientTestPaintRect(*gradient, 200, 100);
    KRRGradient::enableVarnisShader();
    EXPECT_GT(qRed(gradientTestPixel(picture, 1, 50)), 245);
    EXPECT_GT(qBlue(gradientTestPixel(picture, 198, 50)), 245);
    EXPECT_NEAR(qRed(gradientTestPixel(picture, 100, 50)), 127, 3);
}

TEST(KRRAngleGradientTest, TheShadingIsExactAtEveryStop)
{
    // A hard edge at 0.5 and a colour that turns at the inflection: sampling would blur both.
    Ref<KRRAngleGradient> gradient = KRRAngleGradient::linearGradientWithColors(
        {gradientTestStop(0, 0, 0.25f), gradientTestStop(0.5f, 1), gradientTestStop(0.5f, 0), gradientTestStop(1, 0)});
    QImage image = gradientTestPaintRect(*gradient, 400, 10);
    EXPECT_NEAR(qRed(gradientTestPixel(image, 50, 5)), 128, 2) << "half-way at the inflection";
    EXPECT_GT(qRed(gradientTestPixel(image, 198, 5)), 250);
    EXPECT_LT(qRed(gradientTestPixel(image, 202, 5)), 5);
}

TEST(KRRTransformGradientTest, PlacementInTheShapesFrame)
{
    Ref<KRRTransformGradient> gradient
        = KRRTransformGradient::radialGradientWithStartColor(Color::black().get(), Color::white().get());
    EXPECT_EQ(gradient->startPoint(), (Point{50, 50}));
    EXPECT_EQ(gradient->endPoint(), (Point{100, 50}));
    EXPECT_EQ(gradient->startPointInShapeWithNaturalSize({200, 50}), (Point{100, 25}));
    EXPECT_EQ(gradient->endPointInShapeWithNaturalSize({200, 50}), (Point{200, 25}));
    gradient->setStartPointInShapeWithNaturalSize({10, 10}, {20, 40});
    EXPECT_EQ(gradient->startPoint(), (Point{50, 25}));
    gradient->setBaseNaturalSize({0, -3});
    EXPECT_EQ(gradient->baseNaturalSize(), (Size{1, 1}));

    Ref<KRRTransformGradient> a = KRRTransformGradient::linearGradientWithStartColor(Color::black().get(), Color::white().get());
    Ref<KRRTransformGradient> b = objectCast<KRRTransformGradient>(a->copy());
    b->setStartPoint({3, 4});
    EXPECT_FALSE(a->isEqual(b.get()));
    EXPECT_TRUE(a->isEqualIgnoringTransform(b.get()));
    b->setBaseNaturalSize({50, 50});
    EXPECT_FALSE(a->isEqualIgnoringTransform(b.get()));

    Ref<KRRTransformGradient> old = KRRTransformGradient::make();
    old->setTransformBeforeUpgrade(AffineTransform::scale(2, 2));
    old->upgradeIfNecessaryWithBaseNaturalSize({300, 100});
    EXPECT_EQ(old->baseNaturalSize(), (Size{150, 50}));
    EXPECT_FALSE(old->transformBeforeUpgrade());
}

TEST(KRRTransformGradientTest, ALinearGradientWithTransparencyPaintsIntoAPDF)
{
    // Off screen a transparent stop takes the bitmap path, which must draw the linear picture
    // along the line from start to end, cut at both ends, as the vector shading does.
    Ref<KRRTransformGradient> gradient = KRRTransformGradient::linearGradientWithColors(
        {KRRGradientStop::create(Color::calibratedRGB(1, 0, 0, 0.5f).get(), 0),
         KRRGradientStop::create(Color::calibratedRGB(0, 0, 1).get(), 1)});
    gradient->setStartPoint({25, 50});
    gradient->setEndPoint({75, 50});
    Ref<KRRShape> shape = KRRShape::shapeWithRect(Rect::makeXYWH(0, 0, 100, 100));
    shape->setGradientNaturalSize({100, 100});
    shape->setGradientTransform(AffineTransformObject::make().get());
    shape->setStroke(nullptr);
    shape->setFill(gradient.get());

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("gradient.pdf"));
    {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QSizeF(100, 100), QPageSize::Point));
        writer.setPageMargins(QMarginsF());
        writer.setResolution(72);
        Ref<GraphicsContext> context = GraphicsContext::makeForPDFWriter(&writer);
        CurrentGraphicsContextScope current(context.get(), false);
        EXPECT_FALSE(gradient->_useVarnisShadings());
        EXPECT_NO_THROW(gradient->paintShape(*shape));
        context->flush();
    }
    Ref<PDFDocument> document = PDFDocument::fromFile(path);
    ASSERT_TRUE(document);
    QImage page(100, 100, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    {
        const QImage rendered = document->renderPage(0, 100, 100);
        ASSERT_FALSE(rendered.isNull());
        QPainter painter(&page);
        painter.drawImage(0, 0, rendered);
    }
    // The page's y runs up in the shape's frame here: rows are the same everywhere.
    const QRgb nearStart = page.pixel(28, 50);
    const QRgb nearEnd = page.pixel(72, 50);
    const QRgb beyond = page.pixel(90, 50);
    EXPECT_GT(qRed(nearStart), 200);
    EXPECT_LT(qGreen(nearStart), 160) << "half-transparent red over white";
    EXPECT_GT(qBlue(nearEnd), 200);
    EXPECT_LT(qRed(nearEnd), 60);
    EXPECT_TRUE(qRed(beyond) > 250 && qGreen(beyond) > 250) << "nothing beyond the end";
}

TEST(KRRTransformGradientTest, ARadialGradientOnScreenTakesThePicture)
{
    Ref<KRRTransformGradient> gradient
        = KRRTransformGradient::radialGradientWithStartColor(Color::calibratedRGB(1, 0, 0).get(), Color::calibratedRGB(0, 0, 1).get());
    Ref<KRRShape> shape = KRRShape::shapeWithRect(Rect::makeXYWH(0, 0, 100, 100));
    shape->setGradientNaturalSize({100, 100});
    shape->setGradientTransform(AffineTransformObject::make().get());
    shape->setStroke(nullptr);
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        CurrentGraphicsContextScope current(context.get(), false);
        gradient->paintShape(*shape);
        context->flush();
    }
    EXPECT_GT(qRed(image.pixel(50, 50)), 240) << "the first colour at the centre";
    EXPECT_GT(qBlue(image.pixel(2, 2)), 240) << "the last colour beyond the disc";
    EXPECT_GT(qBlue(image.pixel(50, 1)), 200);
}

TEST(KRRTransformGradientTest, AColourWellSampleIgnoresThePlacement)
{
    Ref<KRRTransformGradient> gradient
        = KRRTransformGradient::linearGradientWithStartColor(Color::calibratedRGB(1, 0, 0).get(), Color::calibratedRGB(0, 0, 1).get());
    auto sample = [&] {
        QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        CurrentGraphicsContextScope current(context.get(), false);
        gradient->paintRectForColorWell(Rect::makeXYWH(0, 0, 40, 20));
        context->flush();
        return image;
    };
    const QImage first = sample();
    gradient->setStartPoint({5, 80});
    gradient->setEndPoint({90, 10});
    gradient->setBaseNaturalSize({300, 300});
    EXPECT_EQ(sample(), first);
    EXPECT_EQ(first.pixel(5, 10), qRgb(255, 255, 255)) << "the left half stays unpainted";
    EXPECT_GT(qRed(first.pixel(20, 10)), 240);
    EXPECT_GT(qBlue(first.pixel(39, 10)), 240);
}

TEST(KRRAngleGradientTest, AShapeIsCrossedOverItsNaturalBounds)
{
    Ref<KRRAngleGradient> gradient
        = KRRAngleGradient::linearGradientWithStartColor(Color::calibratedRGB(1, 0, 0).get(), Color::calibratedRGB(0, 0, 1).get());
    Ref<KRRShape> shape = KRRShape::shapeWithRect(Rect::makeXYWH(20, 10, 100, 50));
    shape->setStroke(nullptr);
    auto paint = [&](KRRGradient& fill) {
        QImage image(140, 70, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        context->translateCTM(0, 70);
        context->scaleCTM(1, -1);
        CurrentGraphicsContextScope current(context.get(), true);
        fill.paintShape(*shape);
        context->flush();
        return image;
    };
    const QImage image = paint(*gradient);
    EXPECT_GT(qRed(image.pixel(21, 35)), 240);
    EXPECT_GT(qBlue(image.pixel(118, 35)), 240);
    EXPECT_EQ(image.pixel(10, 35), qRgb(0, 0, 0)) << "clipped to the shape";

    Ref<KRRCanvas> canvas = KRRCanvas::create(Rect::makeXYWH(0, 0, 140, 70));
    canvas->setRendersBlackAndWhite(true);
    shape->setCanvas(canvas.get());
    const QImage blackAndWhite = paint(*gradient);
    shape->setCanvas(nullptr);
    EXPECT_EQ(blackAndWhite.pixel(70, 35), qRgb(255, 255, 255));
}

TEST(KRRTransformGradientTest, ATypeWithoutAPictureIsReportedOnTheBitmapPath)
{
    Ref<KRRTransformGradient> gradient = KRRTransformGradient::linearGradientWithStartColor(Color::black().get(), Color::white().get());
    gradient->setGradientType(5);
    Ref<KRRShape> shape = KRRShape::shapeWithRect(Rect::makeXYWH(0, 0, 10, 10));
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
    CurrentGraphicsContextScope current(context.get(), false);
    const std::size_t depth = context->gStateDepth();
    KRRGradient::disableVarnisShader();
    EXPECT_THROW(gradient->paintShape(*shape), Exception);
    KRRGradient::enableVarnisShader();
    EXPECT_EQ(context->gStateDepth(), depth) << "nothing was begun";
}
