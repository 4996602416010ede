#include "Color.h"
#include "ColorSpace.h"
#include "Exception.h"

#include "IccProfiles.h"

#include <gtest/gtest.h>

#include <vector>

using testsupport::grayProfile;
using testsupport::labProfile;
using testsupport::linearRGBProfile;
using testsupport::sRGBProfile;

namespace {

std::vector<float> profiledComponentsIn(const Ref<Color>& color, Color::Space space)
{
    const Ref<Color> converted = color->usingColorSpace(space);
    return converted ? converted->components() : std::vector<float>{};
}

} // namespace

TEST(ColorSpaceTest, ProfilesGiveTheirModelAndComponentCount)
{
    using M = ColorSpace::Model;
    struct Case {
        const char* name;
        QByteArray bytes;
        M model;
        int components;
    } cases[] = {
        {"sRGB", sRGBProfile(), M::RGB, 3},
        {"linear RGB", linearRGBProfile(), M::RGB, 3},
        {"gray", grayProfile(), M::Gray, 1},
        {"Lab", labProfile(), M::Lab, 3},
        {"CMYK", testsupport::blackOnlyCMYKProfile(), M::CMYK, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        const Ref<ColorSpace> space = ColorSpace::withICCProfileData(c.bytes);
        ASSERT_TRUE(space);
        EXPECT_EQ(space->colorSpaceModel(), c.model);
        EXPECT_EQ(space->numberOfColorComponents(), c.components);
        EXPECT_EQ(space->iccProfileData(), c.bytes);
    }
}

TEST(ColorSpaceTest, BytesThatDescribeNoSpaceAreRefused)
{
    const QByteArray srgb = sRGBProfile();
    EXPECT_FALSE(ColorSpace::withICCProfileData(QByteArray()));
    EXPECT_FALSE(ColorSpace::withICCProfileData(QByteArray("not a colour profile at all, just some bytes")));
    EXPECT_FALSE(ColorSpace::withICCProfileData(srgb.left(40)));
    const QByteArray link = testsupport::savedProfile(cmsCreateInkLimitingDeviceLink(cmsSigCmykData, 300));
    ASSERT_FALSE(link.isEmpty());
    EXPECT_FALSE(ColorSpace::withICCProfileData(link));
}

TEST(ColorSpaceTest, CustomColoursNeedOneComponentPerChannelAndAlpha)
{
    const Ref<ColorSpace> srgb = ColorSpace::withICCProfileData(sRGBProfile());
    ASSERT_TRUE(srgb);
    EXPECT_FALSE(Color::withColorSpace(srgb, {0.2f, 0.4f, 0.6f}));
    EXPECT_FALSE(Color::withColorSpace(srgb, {0.2f, 0.4f, 0.6f, 1, 1}));
    EXPECT_FALSE(Color::withColorSpace(nullptr, {1}));
    const Ref<Color> color = Color::withColorSpace(srgb, {0.2f, 0.4f, 0.6f, 0.5f});
    ASSERT_TRUE(color);
    EXPECT_EQ(color->space(), Color::Space::Custom);
    EXPECT_EQ(color->colorSpaceName(), QStringLiteral("NSCustomColorSpace"));
    EXPECT_EQ(color->colorSpace().get(), srgb.get());
    EXPECT_EQ(color->components(), (std::vector<float>{0.2f, 0.4f, 0.6f, 0.5f}));
    EXPECT_EQ(color->numberOfComponents(), 4);
    EXPECT_FLOAT_EQ(color->alphaComponent(), 0.5f);
    EXPECT_THROW((void)color->redComponent(), Exception);

    const Ref<Color> opaque = color->withAlphaComponent(1);
    EXPECT_EQ(opaque->space(), Color::Space::Custom);
    EXPECT_EQ(opaque->colorSpace().get(), srgb.get());
    EXPECT_EQ(opaque->components(), (std::vector<float>{0.2f, 0.4f, 0.6f, 1}));
}

TEST(ColorSpaceTest, CustomColoursConvertThroughTheirProfile)
{
    using S = Color::Space;
    const Ref<ColorSpace> srgb = ColorSpace::withICCProfileData(sRGBProfile());
    const Ref<ColorSpace> linear = ColorSpace::withICCProfileData(linearRGBProfile());
    const Ref<ColorSpace> gray = ColorSpace::withICCProfileData(grayProfile());
    const Ref<ColorSpace> lab = ColorSpace::withICCProfileData(labProfile());
    const Ref<ColorSpace> cmyk = ColorSpace::withICCProfileData(testsupport::blackOnlyCMYKProfile());
    ASSERT_TRUE(srgb && linear && gray && lab && cmyk);
    struct Case {
        const char* name;
        Ref<Color> color;
        S target;
        std::vector<float> expected;
    } cases[] = {
        {"sRGB to calibrated RGB", Color::withColorSpace(srgb, {0.2f, 0.4f, 0.6f, 0.5f}), S::CalibratedRGB,
            {0.2f, 0.4f, 0.6f, 0.5f}},
        {"sRGB to device RGB", Color::withColorSpace(srgb, {1, 0, 0, 1}), S::DeviceRGB, {1, 0, 0, 1}},
        {"linear half to sRGB", Color::withColorSpace(linear, {0.5f, 0.5f, 0.5f, 1}), S::CalibratedRGB,
            {0.7354f, 0.7354f, 0.7354f, 1}},
        {"sRGB grey to white", Color::withColorSpace(srgb, {0.5f, 0.5f, 0.5f, 0.25f}), S::CalibratedWhite,
            {0.5f, 0.25f}},
        {"linear half to white", Color::withColorSpace(linear, {0.5f, 0.5f, 0.5f, 1}), S::DeviceWhite,
            {0.7354f, 1}},
        {"gray 2.2 to white", Color::withColorSpace(gray, {0.5f, 1}), S::CalibratedWhite, {0.5039f, 1}},
        {"Lab mid grey to RGB", Color::withColorSpace(lab, {50, 0, 0, 1}), S::CalibratedRGB,
            {0.4663f, 0.4663f, 0.4663f, 1}},
        {"sRGB to CMYK through RGB", Color::withColorSpace(srgb, {0, 0.5f, 0.5f, 1}), S::DeviceCMYK,
            {1, 0, 0, 0.5f, 1}},
        // Inks are fractions here: half black is lightness 50.
        {"half black to RGB", Color::withColorSpace(cmyk, {0.3f, 0, 0, 0.5f, 1}), S::CalibratedRGB,
            {0.4663f, 0.4663f, 0.4663f, 1}},
        {"half black to CMYK through RGB", Color::withColorSpace(cmyk, {0, 0, 0, 0.5f, 1}), S::DeviceCMYK,
            {0, 0, 0, 0.5337f, 1}},
        {"nothing converts to a custom space", Color::calibratedRGB(1, 1, 1), S::Custom, {}},
        {"nor to a named one", Color::withColorSpace(srgb, {1, 1, 1, 1}), S::Named, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.color);
        const std::vector<float> actual = profiledComponentsIn(c.color, c.target);
        ASSERT_EQ(actual.size(), c.expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual[i], c.expected[i], 2e-3) << "component " << i;
        if (!actual.empty()) {
            EXPECT_EQ(c.color->usingColorSpace(c.target)->space(), c.target);
        }
    }
    const Ref<Color> own = Color::withColorSpace(lab, {50, 10, -10, 1});
    EXPECT_EQ(own->usingColorSpace(S::Custom).get(), own.get());
}

TEST(ColorSpaceTest, CustomColoursAreEqualBySpaceProfileAndComponents)
{
    const QByteArray bytes = sRGBProfile();
    const Ref<ColorSpace> srgb = ColorSpace::withICCProfileData(bytes);
    const Ref<ColorSpace> again = ColorSpace::withICCProfileData(bytes);
    const Ref<ColorSpace> linear = ColorSpace::withICCProfileData(linearRGBProfile());
    EXPECT_TRUE(srgb->isEqual(again.get()));
    EXPECT_EQ(srgb->hash(), again->hash());
    EXPECT_FALSE(srgb->isEqual(linear.get()));

    const Ref<Color> a = Color::withColorSpace(srgb, {0.2f, 0.4f, 0.6f, 1});
    const Ref<Color> b = Color::withColorSpace(again, {0.2f, 0.4f, 0.6f, 1});
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqual(Color::withColorSpace(linear, {0.2f, 0.4f, 0.6f, 1}).get()));
    EXPECT_FALSE(a->isEqual(Color::withColorSpace(srgb, {0.2f, 0.4f, 0.7f, 1}).get()));
    EXPECT_FALSE(a->isEqual(Color::calibratedRGB(0.2f, 0.4f, 0.6f, 1).get()));
}
