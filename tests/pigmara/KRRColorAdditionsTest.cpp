#include "KRRColorAdditions.h"

#include "KRRShadowUtility.h"

#include "Color.h"
#include "GraphicsColor.h"
#include "GraphicsContext.h"
#include "String.h"

#include <gtest/gtest.h>

TEST(KRRColorAdditionsTest, EquivalenceComparesEightBitChannels)
{
    Ref<Color> grey = Color::calibratedRGB(0.5f, 0.5f, 0.5f, 1);
    EXPECT_TRUE(isEquivalent(*grey, Color::calibratedRGB(0.502f, 0.5f, 0.5f, 1).get()));
    EXPECT_FALSE(isEquivalent(*grey, Color::calibratedRGB(0.504f, 0.5f, 0.5f, 1).get()));
    // Across component spaces.
    EXPECT_TRUE(isEquivalent(*grey, Color::deviceWhite(0.5f, 1).get()));
    EXPECT_FALSE(isEquivalent(*grey, str(QStringLiteral("grey")).get()));
    EXPECT_FALSE(isEquivalent(*grey, nullptr));
    Ref<Object> image = str(QStringLiteral("image"));
    EXPECT_TRUE(isEquivalent(*Color::pattern(image), Color::pattern(image).get()));
    EXPECT_FALSE(isEquivalent(*Color::pattern(image), Color::pattern(str(QStringLiteral("other"))).get()));
    EXPECT_FALSE(isEquivalent(*Color::pattern(image), Color::black().get()));
}

TEST(KRRColorAdditionsTest, GreyInverseAndLuminance)
{
    EXPECT_FLOAT_EQ(grayscaleColor(*Color::calibratedRGB(1, 0, 0, 0.5f))->whiteComponent(), 0.3f);
    EXPECT_EQ(grayscaleColor(*Color::calibratedRGB(1, 0, 0, 0.5f))->alphaComponent(), 0.5f);
    EXPECT_FLOAT_EQ(grayscaleColor(*Color::calibratedRGB(0, 1, 0))->whiteComponent(), 0.59f);

    Ref<Color> inverted = invertedColor(*Color::calibratedWhite(1, 1));
    ASSERT_TRUE(inverted);
    EXPECT_EQ(inverted->space(), Color::Space::CalibratedWhite);
    EXPECT_EQ(inverted->whiteComponent(), 0.0f);

    EXPECT_EQ(luminance(*Color::white()), 1.0f);
    EXPECT_EQ(luminance(*Color::black()), 0.0f);
    EXPECT_FLOAT_EQ(luminance(*Color::calibratedRGB(0, 1, 0)), 0.7152f);
    EXPECT_EQ(luminance(*Color::calibratedRGB(0.2f, 0.4f, 0.6f, 0.5f)), luminance(*Color::calibratedRGB(0.2f, 0.4f, 0.6f)));
    EXPECT_EQ(luminance(*Color::pattern(str(QStringLiteral("image")))), 0.0f);

    EXPECT_TRUE(isOpaque(*Color::black()));
    EXPECT_FALSE(isOpaque(*Color::clear()));
}

TEST(KRRColorAdditionsTest, RandomColoursAreOpaqueThousandths)
{
    for (int i = 0; i < 20; ++i) {
        Ref<Color> c = randomColor();
        EXPECT_EQ(c->space(), Color::Space::CalibratedRGB);
        EXPECT_EQ(c->alphaComponent(), 1.0f);
        for (float v : {c->redComponent(), c->greenComponent(), c->blueComponent()}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 0.999f);
            EXPECT_NEAR(v * 1000, std::round(v * 1000), 1e-3);
        }
    }
}

TEST(KRRColorAdditionsTest, PaintingARectSkipsOnlyTheFullyTransparentColour)
{
    auto paint = [](const Color& color) {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(0xFF0000FF);
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        {
            CurrentGraphicsContextScope scope(context.get(), true);
            paintRect(color, Rect::makeXYWH(0, 0, 1, 1));
        }
        context->flush();
        return reinterpret_cast<const QRgb*>(image.constScanLine(0))[0];
    };
    EXPECT_EQ(paint(*Color::calibratedRGB(1, 0, 0, 0)), 0xFF0000FFu);
    // The toolkit's rectangle fill replaces what lies there.
    EXPECT_EQ(paint(*Color::calibratedRGB(1, 0, 0, 0.01f)), qRgba(3, 0, 0, 3));
}

TEST(KRRColorAdditionsTest, GenericGreyAndCMYKSpacesAreSharedUnlessDevicesStandIn)
{
    EXPECT_EQ(KRRGenericGrayColorSpace().get(), KRRGenericGrayColorSpace().get());
    EXPECT_EQ(KRRGenericCMYKColorSpace()->model(), GraphicsColorSpace::Model::CMYK);
    KRRSubstituteDeviceForGeneric(true);
    Ref<GraphicsColorSpace> device = KRRGenericGrayColorSpace();
    EXPECT_TRUE(device->isDevice());
    EXPECT_NE(device.get(), KRRGenericGrayColorSpace().get());
    KRRSubstituteDeviceForGeneric(false);
    EXPECT_FALSE(KRRGenericCMYKColorSpace()->isDevice());
}
