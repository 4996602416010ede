#include "Color.h"

#include "ColorList.h"
#include "Exception.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Image : public Object {
    TV_OBJECT(Image)
};
TV_DEFINE_CLASS(Image, Object)

std::vector<float> colorComponentsIn(const Ref<Color>& color, Color::Space space)
{
    const Ref<Color> converted = color->usingColorSpace(space);
    return converted ? converted->components() : std::vector<float>{};
}

} // namespace

TEST(ColorTest, ConvertsBetweenComponentSpaces)
{
    using S = Color::Space;
    struct Case {
        const char* name;
        Ref<Color> color;
        S target;
        std::vector<float> expected;
    } cases[] = {
        {"white to RGB", Color::calibratedWhite(0.25f, 0.5f), S::CalibratedRGB, {0.25f, 0.25f, 0.25f, 0.5f}},
        {"RGB to white", Color::calibratedRGB(1, 0, 0), S::CalibratedWhite, {0.3f, 1}},
        {"green to white", Color::deviceRGB(0, 1, 0), S::DeviceWhite, {0.59f, 1}},
        {"calibrated to device keeps numbers", Color::calibratedRGB(0.2f, 0.4f, 0.6f), S::DeviceRGB, {0.2f, 0.4f, 0.6f, 1}},
        {"CMYK to RGB", Color::deviceCMYK(1, 0, 0, 0.5f, 0.75f), S::CalibratedRGB, {0, 0.5f, 0.5f, 0.75f}},
        {"RGB to CMYK", Color::calibratedRGB(0, 0.5f, 0.5f), S::DeviceCMYK, {1, 0, 0, 0.5f, 1}},
        {"black RGB to CMYK", Color::calibratedRGB(0, 0, 0), S::DeviceCMYK, {0, 0, 0, 1, 1}},
        {"white to CMYK", Color::deviceWhite(0.25f), S::DeviceCMYK, {0, 0, 0, 0.75f, 1}},
        {"CMYK to white", Color::deviceCMYK(0, 0, 0, 0.75f), S::CalibratedWhite, {0.25f, 1}},
        {"named goes through its colour", Color::named("Crayons", "Sky", Color::deviceRGB(0.4f, 0.8f, 1)),
            S::CalibratedRGB, {0.4f, 0.8f, 1, 1}},
        {"named without colour", Color::named("Crayons", "Gone", nullptr), S::CalibratedRGB, {}},
        {"pattern to RGB", Color::pattern(makeRef<Image>()), S::CalibratedRGB, {}},
        {"RGB to named", Color::calibratedRGB(1, 1, 1), S::Named, {}},
        {"RGB to pattern", Color::calibratedRGB(1, 1, 1), S::Pattern, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> actual = colorComponentsIn(c.color, c.target);
        ASSERT_EQ(actual.size(), c.expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_FLOAT_EQ(actual[i], c.expected[i]) << "component " << i;
        if (!actual.empty()) {
            EXPECT_EQ(c.color->usingColorSpace(c.target)->space(), c.target);
        }
    }
}

TEST(ColorTest, ConversionByNameAndToItsOwnSpace)
{
    const Ref<Color> grey = Color::calibratedWhite(0.5f);
    EXPECT_EQ(grey->usingColorSpace(Color::Space::CalibratedWhite).get(), grey.get());
    EXPECT_EQ(grey->usingColorSpaceName(ColorSpaceName::DeviceRGB)->colorSpaceName(), ColorSpaceName::DeviceRGB);
    EXPECT_TRUE(grey->usingColorSpaceName(ColorSpaceName::CalibratedBlack).isNull());
    EXPECT_TRUE(grey->usingColorSpaceName(QStringLiteral("NoSuchSpace")).isNull());
    const Ref<Color> pattern = Color::pattern(makeRef<Image>());
    EXPECT_EQ(pattern->usingColorSpace(Color::Space::Pattern).get(), pattern.get());
}

TEST(ColorTest, RGBAndCMYKRoundTrip)
{
    const Ref<Color> original = Color::deviceRGB(0.2f, 0.4f, 0.6f, 0.8f);
    const Ref<Color> back = original->usingColorSpace(Color::Space::DeviceCMYK)->usingColorSpace(Color::Space::DeviceRGB);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(back->components()[i], original->components()[i], 1e-6) << i;
}

TEST(ColorTest, HueSaturationBrightness)
{
    struct Case {
        float r, g, b, h, s, v;
    } cases[] = {
        {1, 0, 0, 0, 1, 1},
        {0, 1, 0, 1.0f / 3, 1, 1},
        {0, 0, 1, 2.0f / 3, 1, 1},
        {1, 0, 1, 5.0f / 6, 1, 1},
        {0.5f, 0.5f, 0.5f, 0, 0, 0.5f},
        {0.5f, 0.25f, 0.25f, 0, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << ", " << c.g << ", " << c.b);
        const Ref<Color> rgb = Color::calibratedRGB(c.r, c.g, c.b);
        EXPECT_FLOAT_EQ(rgb->hueComponent(), c.h);
        EXPECT_FLOAT_EQ(rgb->saturationComponent(), c.s);
        EXPECT_FLOAT_EQ(rgb->brightnessComponent(), c.v);
        const Ref<Color> back = Color::calibratedHSB(c.h, c.s, c.v);
        EXPECT_NEAR(back->redComponent(), c.r, 1e-6);
        EXPECT_NEAR(back->greenComponent(), c.g, 1e-6);
        EXPECT_NEAR(back->blueComponent(), c.b, 1e-6);
    }
    EXPECT_FLOAT_EQ(Color::deviceHSB(1, 1, 1)->redComponent(), 1); // a hue of 1 is red again
    EXPECT_EQ(Color::deviceHSB(0.5f, 1, 1)->space(), Color::Space::DeviceRGB);
}

TEST(ColorTest, ComponentAccessorsRaiseOutsideTheirSpace)
{
    const Ref<Color> cmyk = Color::deviceCMYK(0.1f, 0.2f, 0.3f, 0.4f, 0.5f);
    EXPECT_FLOAT_EQ(cmyk->yellowComponent(), 0.3f);
    EXPECT_FLOAT_EQ(cmyk->alphaComponent(), 0.5f);
    EXPECT_EQ(cmyk->numberOfComponents(), 5);
    try {
        (void)cmyk->redComponent();
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.name(), ExceptionName::InvalidArgument);
        EXPECT_TRUE(e.reason().contains(QStringLiteral("redComponent")));
    }
    EXPECT_THROW((void)Color::calibratedRGB(1, 1, 1)->whiteComponent(), Exception);
    EXPECT_THROW((void)Color::calibratedWhite(1)->hueComponent(), Exception);
}

TEST(ColorTest, EqualityAndHashBySpaceAndComponents)
{
    const Ref<Image> image = makeRef<Image>();
    struct Case {
        const char* name;
        Ref<Color> a, b;
        bool equal;
    } cases[] = {
        {"same RGB", Color::calibratedRGB(0.2f, 0.4f, 0.6f), Color::calibratedRGB(0.2f, 0.4f, 0.6f), true},
        {"calibrated and device", Color::calibratedRGB(0.2f, 0.4f, 0.6f), Color::deviceRGB(0.2f, 0.4f, 0.6f), false},
        {"alpha differs", Color::calibratedWhite(0.5f, 1), Color::calibratedWhite(0.5f, 0.5f), false},
        {"negative zero", Color::calibratedWhite(-0.0f), Color::calibratedWhite(0.0f), true},
        {"white and grey RGB", Color::calibratedWhite(0.5f), Color::calibratedRGB(0.5f, 0.5f, 0.5f), false},
        {"named by names", Color::named("System", "controlColor", Color::calibratedWhite(0.9f)),
            Color::named("System", "controlColor", Color::calibratedWhite(0.8f)), true},
        {"named other catalog", Color::named("System", "controlColor", nullptr),
            Color::named("Crayons", "controlColor", nullptr), false},
        {"same pattern image", Color::pattern(image), Color::pattern(image), true},
        {"other pattern image", Color::pattern(image), Color::pattern(makeRef<Image>()), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a->isEqual(c.b.get()), c.equal);
        EXPECT_EQ(c.b->isEqual(c.a.get()), c.equal);
        if (c.equal) {
            EXPECT_EQ(c.a->hash(), c.b->hash());
        }
    }
    EXPECT_FALSE(Color::black()->isEqual(image.get()));
    EXPECT_FALSE(Color::black()->isEqual(nullptr));
}

TEST(ColorTest, AlphaAndDescription)
{
    const Ref<Color> half = Color::deviceRGB(0.2f, 0.4f, 0.6f)->withAlphaComponent(0.5f);
    EXPECT_EQ(half->space(), Color::Space::DeviceRGB);
    EXPECT_FLOAT_EQ(half->alphaComponent(), 0.5f);
    EXPECT_FLOAT_EQ(half->blueComponent(), 0.6f);
    EXPECT_EQ(Color::calibratedRGB(0.5f, 0.25f, 1)->description(), QStringLiteral("NSCalibratedRGBColorSpace 0.5 0.25 1 1"));
    EXPECT_EQ(Color::named("System", "gridColor", nullptr)->description(), QStringLiteral("NSNamedColorSpace System gridColor"));
    EXPECT_FLOAT_EQ(Color::clear()->alphaComponent(), 0);
}

TEST(ColorListTest, KeysInOrderAndNamedColours)
{
    const Ref<ColorList> list = ColorList::create(QStringLiteral("Crayons"));
    list->setColor(QStringLiteral("Sky"), Color::calibratedRGB(0.4f, 0.8f, 1));
    list->setColor(QStringLiteral("Lead"), Color::calibratedWhite(0.1f));
    list->setColor(QStringLiteral("Sky"), Color::calibratedRGB(0.4f, 0.8f, 0.9f));
    EXPECT_EQ(list->allKeys(), QStringList({QStringLiteral("Sky"), QStringLiteral("Lead")}));

    const Ref<Color> sky = list->color(QStringLiteral("Sky"));
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->space(), Color::Space::Named);
    EXPECT_EQ(sky->catalogName(), QStringLiteral("Crayons"));
    EXPECT_EQ(sky->colorName(), QStringLiteral("Sky"));
    EXPECT_FLOAT_EQ(sky->usingColorSpace(Color::Space::CalibratedRGB)->blueComponent(), 0.9f);
    EXPECT_TRUE(list->color(QStringLiteral("Missing")).isNull());

    ColorList::registerList(list);
    EXPECT_EQ(ColorList::named(QStringLiteral("Crayons")).get(), list.get());
    ColorList::unregisterList(QStringLiteral("Crayons"));
    EXPECT_TRUE(ColorList::named(QStringLiteral("Crayons")).isNull());
}
