#include "KRWPPropertyConverter.h"

#include "KRWPCharacterStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPTextStyleProperties.h"

#include "KRRShadow.h"

#include "FixtureFonts.h"

#include "AttributedString.h"
#include "Color.h"
#include "Data.h"
#include "Font.h"
#include "MutableDictionary.h"
#include "Null.h"
#include "Number.h"
#include "Shadow.h"
#include "String.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class KRWPPropertyConverterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::addFixtureFonts();
        KRWPCharacterStyle::registerClass();
        KRWPParagraphStyle::registerClass();
    }
    template <class T = KRWPCharacterStyle>
    static Ref<T> style(std::initializer_list<std::pair<QString, Ref<Object>>> entries)
    {
        Ref<MutableDictionary> map = MutableDictionary::make();
        for (const auto& [key, value] : entries)
            map->setObject(value, key);
        return KRSStyle::createAs<T>(QString(), QString(), QString(), map.get());
    }
    static int intOf(const Dictionary& dictionary, const QString& key)
    {
        const auto* number = dynamic_cast<const Number*>(dictionary.objectForKey(key).get());
        return number ? number->intValue() : -100;
    }
    static float floatOf(const Dictionary& dictionary, const QString& key)
    {
        const auto* number = dynamic_cast<const Number*>(dictionary.objectForKey(key).get());
        return number ? number->floatValue() : -100.0f;
    }
    static QByteArray packed(std::initializer_list<std::uint16_t> values)
    {
        QByteArray bytes(qsizetype(values.size() * 2), '\0');
        std::memcpy(bytes.data(), values.begin(), values.size() * 2);
        return bytes;
    }
};

} // namespace

TEST_F(KRWPPropertyConverterTest, LineStylesAndScriptsConvertBothWays)
{
    struct Case {
        int style;
        int platform;
        int back;
    };
    const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 9, 2}, {3, 9, 2}, {5, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const Ref<KRWPCharacterStyle> s =
            style({{KRWPUnderlineProperty(), Number::fromInt(c.style)}, {KRWPStrikethruProperty(), Number::fromInt(c.style)}});
        Ref<MutableDictionary> attributes = MutableDictionary::make();
        KRWPPropertyConverter::mapCharacterPropertiesFromStyle(s.get(), attributes.get(), nullptr);
        EXPECT_EQ(intOf(*attributes, AttributeName::UnderlineStyle), c.platform);
        EXPECT_EQ(intOf(*attributes, AttributeName::StrikethroughStyle), c.platform);
        const Ref<MutableDictionary> properties = KRWPPropertyConverter::mapCharacterPropertiesFromNS(*attributes);
        EXPECT_EQ(intOf(*properties, KRWPUnderlineProperty()), c.back);
        EXPECT_EQ(intOf(*properties, KRWPStrikethruProperty()), c.back);
    }
    const struct {
        int platform;
        int style;
    } scripts[] = {{-3, 2}, {-1, 2}, {0, 0}, {1, 1}, {4, 1}};
    for (const auto& c : scripts) {
        SCOPED_TRACE(c.platform);
        const Ref<Dictionary> attributes = Dictionary::make({{AttributeName::Superscript, Number::fromInt(c.platform)}});
        EXPECT_EQ(intOf(*KRWPPropertyConverter::mapCharacterPropertiesFromNS(*attributes), KRWPSuperscriptProperty()), c.style);
    }
    Ref<MutableDictionary> attributes = MutableDictionary::make();
    KRWPPropertyConverter::mapCharacterPropertiesFromStyle(style({{KRWPSuperscriptProperty(), Number::fromInt(2)}}).get(),
                                                           attributes.get(), nullptr);
    EXPECT_EQ(intOf(*attributes, AttributeName::Superscript), -1);
}

TEST_F(KRWPPropertyConverterTest, TrackingIsKerningAtTheFontsSizeInEitherAttributeOrder)
{
    const Ref<KRWPCharacterStyle> s = style({{KRWPFontNameProperty(), str(QStringLiteral("TolvaneTestSans-Regular"))},
                                             {KRWPFontSizeProperty(), Number::fromFloat(20)},
                                             {KRWPTrackingProperty(), Number::fromFloat(0.1f)}});
    Ref<MutableDictionary> attributes = MutableDictionary::make();
    Ref<Font> sticky;
    KRWPPropertyConverter::mapCharacterPropertiesFromStyle(s.get(), attributes.get(), &sticky);
    ASSERT_TRUE(sticky);
    EXPECT_EQ(sticky->pointSize(), 20.0f);
    EXPECT_FLOAT_EQ(floatOf(*attributes, AttributeName::Kern), 2.0f);
    // Without a font to hand back the size is 12.
    Ref<MutableDictionary> unsized = MutableDictionary::make();
    KRWPPropertyConverter::mapCharacterPropertiesFromStyle(s.get(), unsized.get(), nullptr);
    EXPECT_FLOAT_EQ(floatOf(*unsized, AttributeName::Kern), 1.2f);

    const Ref<Font> font = Font::make(QStringLiteral("TolvaneTestSans-Regular"), 20);
    const Ref<Dictionary> kernFirst = Dictionary::make({{AttributeName::Kern, Number::fromFloat(2)}, {AttributeName::Font, font}});
    const Ref<Dictionary> fontFirst = Dictionary::make({{AttributeName::Font, font}, {AttributeName::Kern, Number::fromFloat(2)}});
    for (const Ref<Dictionary>& dictionary : {kernFirst, fontFirst})
        EXPECT_FLOAT_EQ(floatOf(*KRWPPropertyConverter::mapCharacterPropertiesFromNS(*dictionary), KRWPTrackingProperty()), 0.1f);
}

TEST_F(KRWPPropertyConverterTest, MappedPropertiesPassUnchangedAndAloneInTableOrder)
{
    const QStringList attributes = {AttributeName::UnderlineColor, AttributeName::StrikethroughColor,
                                    AttributeName::ForegroundColor, AttributeName::BaselineOffset,
                                    AttributeName::StrokeWidth,     AttributeName::StrokeColor,
                                    AttributeName::Ligature};
    ASSERT_EQ(KRWPPropertyConverter::sMappedProperties.size(), std::size_t(attributes.size()));
    for (std::size_t i = 0; i < KRWPPropertyConverter::sMappedProperties.size(); ++i)
        EXPECT_EQ(KRWPPropertyConverter::sMappedProperties[i].attribute, attributes.at(qsizetype(i)));

    const Ref<Color> red = Color::calibratedRGB(1, 0, 0);
    Ref<MutableDictionary> out = MutableDictionary::make();
    KRWPPropertyConverter::mapCharacterPropertiesFromStyle(style({{KRWPUnderlineColorProperty(), red}}).get(), out.get(),
                                                           nullptr);
    ASSERT_EQ(out->count(), 1u);
    EXPECT_EQ(out->objectForKey(AttributeName::UnderlineColor).get(), red.get());
    const Ref<MutableDictionary> back =
        KRWPPropertyConverter::mapCharacterPropertiesFromNS(*Dictionary::make({{AttributeName::Ligature, Number::fromInt(2)}}));
    ASSERT_EQ(back->count(), 1u);
    EXPECT_EQ(intOf(*back, KRWPLigaturesProperty()), 2);
    // An explicit nil is no value and adds nothing.
    Ref<MutableDictionary> nothing = MutableDictionary::make();
    KRWPPropertyConverter::mapCharacterPropertiesFromStyle(
        style({{KRWPUnderlineColorProperty(), Ref<Object>::retain(KRSStyle::nullValue())}}).get(), nothing.get(), nullptr);
    EXPECT_EQ(nothing->count(), 0u);
}

TEST_F(KRWPPropertyConverterTest, FeatureFontsCarryThePackedSettingsAndTheLigatureLevel)
{
    const Ref<Font> dejavu = Font::make(QStringLiteral("DejaVuSans"), 12);
    const Ref<KRWPCharacterStyle> three = style({{KRWPKEMBFontFeaturesProperty(), Data::make(QByteArray(3, '\1'))}});
    EXPECT_FALSE(KRWPPropertyConverter::newFontWithFeaturesFromFont(*dejavu, three.get(), nullptr, 1));

    const Ref<KRWPCharacterStyle> features = style({{KRWPKEMBFontFeaturesProperty(), Data::make(packed({1, 2, 3, 4}))}});
    const Ref<Font> standard = KRWPPropertyConverter::newFontWithFeaturesFromFont(*dejavu, features.get(), nullptr, 1);
    ASSERT_TRUE(standard);
    const std::vector<Font::FeatureSetting> expected = {{1, 3}, {2, 4}};
    EXPECT_EQ(standard->featureSettings(), expected);
    EXPECT_EQ(standard->fontName(), dejavu->fontName());

    // Level 0 turns the face's ligatures off (odd selectors), level 2 on (even ones).
    for (int level : {0, 2}) {
        SCOPED_TRACE(level);
        const Ref<Font> font = KRWPPropertyConverter::newFontWithFeaturesFromFont(*dejavu, features.get(), nullptr, level);
        ASSERT_TRUE(font);
        const std::vector<Font::FeatureSetting>& settings = font->featureSettings();
        ASSERT_GT(settings.size(), 2u);
        for (std::size_t i = 2; i < settings.size(); ++i) {
            EXPECT_EQ(settings[i].type, 1);
            EXPECT_EQ(settings[i].selector % 2, level == 0 ? 1 : 0);
        }
    }

    // And back: the font's settings become packed data, types first.
    const Ref<MutableDictionary> properties =
        KRWPPropertyConverter::mapCharacterPropertiesFromNS(*Dictionary::make({{AttributeName::Font, standard}}));
    const auto* data = dynamic_cast<const Data*>(properties->objectForKey(KRWPKEMBFontFeaturesProperty()).get());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->bytes(), packed({1, 2, 3, 4}));
}

TEST_F(KRWPPropertyConverterTest, APlatformFontIsStoredAsItsPlainFaceWithTraitsWhenConversionsAgree)
{
    const Ref<MutableDictionary> bold = KRWPPropertyConverter::mapCharacterPropertiesFromNS(
        *Dictionary::make({{AttributeName::Font, Font::make(QStringLiteral("TolvaneTestSans-Bold"), 14)}}));
    EXPECT_EQ(bold->objectForKey(KRWPFontNameProperty())->description(), QStringLiteral("TolvaneTestSans-Regular"));
    EXPECT_EQ(floatOf(*bold, KRWPFontSizeProperty()), 14.0f);
    EXPECT_EQ(intOf(*bold, KRWPFontBoldProperty()), 1);
    EXPECT_EQ(intOf(*bold, KRWPFontItalicProperty()), 0);
    EXPECT_EQ(intOf(*bold, KRWPUnderlineProperty()), 0);
    // A semibold face counts as bold, but its plain face converts back to the bold one, so the
    // font keeps its own name.
    const Ref<MutableDictionary> semibold = KRWPPropertyConverter::mapCharacterPropertiesFromNS(
        *Dictionary::make({{AttributeName::Font, Font::make(QStringLiteral("OpenSans-Semibold"), 12)}}));
    EXPECT_EQ(semibold->objectForKey(KRWPFontNameProperty())->description(), QStringLiteral("OpenSans-Semibold"));
    EXPECT_EQ(intOf(*semibold, KRWPFontBoldProperty()), 1);
    // An underline attribute already read is not overwritten by the font's defaults.
    const Ref<MutableDictionary> underlined = KRWPPropertyConverter::mapCharacterPropertiesFromNS(
        *Dictionary::make({{AttributeName::UnderlineStyle, Number::fromInt(1)},
                           {AttributeName::Font, Font::make(QStringLiteral("TolvaneTestSans-Regular"), 12)}}));
    EXPECT_EQ(intOf(*underlined, KRWPUnderlineProperty()), 1);
}

TEST_F(KRWPPropertyConverterTest, ShadowsBecomeStyleShadowsWithAnglesInTheCanvasSpace)
{
    Ref<Shadow> shadow = Shadow::make();
    shadow->setShadowOffset(Size{3, -4});
    shadow->setShadowBlurRadius(2.6f);
    shadow->setShadowColor(Color::calibratedRGB(1, 0, 0, 0.5f));
    const Ref<MutableDictionary> properties =
        KRWPPropertyConverter::mapCharacterPropertiesFromNS(*Dictionary::make({{AttributeName::Shadow, shadow}}));
    const auto* read = dynamic_cast<const KRRShadow*>(properties->objectForKey(KRWPShadowProperty()).get());
    ASSERT_TRUE(read);
    EXPECT_NEAR(read->angle(), 53.130102f, 1e-3f);
    EXPECT_FLOAT_EQ(read->offset(), 5.0f);
    EXPECT_EQ(read->radius(), 3);
    EXPECT_FLOAT_EQ(read->opacity(), 0.5f);
    EXPECT_FLOAT_EQ(read->color()->alphaComponent(), 1.0f);
    const Ref<MutableDictionary> none =
        KRWPPropertyConverter::mapCharacterPropertiesFromNS(*Dictionary::make({{AttributeName::Shadow, Null::ref()}}));
    EXPECT_EQ(none->objectForKey(KRWPShadowProperty()).get(), KRRShadow::nullShadow().get());
    // A disabled shadow takes the attribute away.
    Ref<MutableDictionary> attributes = MutableDictionary::make();
    attributes->setObject(shadow, AttributeName::Shadow);
    KRWPPropertyConverter::mapCharacterPropertiesFromStyle(style({{KRWPShadowProperty(), KRRShadow::nullShadow()}}).get(),
                                                           attributes.get(), nullptr);
    EXPECT_FALSE(attributes->objectForKey(AttributeName::Shadow));
}

TEST_F(KRWPPropertyConverterTest, TheFirstStyleOfAnArrayWinsAndTheArrayGivesTheFont)
{
    const Ref<Color> blue = Color::calibratedRGB(0, 0, 1);
    const Ref<Color> green = Color::calibratedRGB(0, 1, 0);
    const Ref<KRWPParagraphStyle> body = style<KRWPParagraphStyle>(
        {{KRWPFontColorProperty(), blue}, {KRWPFontNameProperty(), str(QStringLiteral("TolvaneTestSans-Regular"))}});
    const Ref<KRWPCharacterStyle> plain = style({{KRWPFontBoldProperty(), Number::fromBool(true)}});
    const Ref<KRWPCharacterStyle> coloured = style({{KRWPFontColorProperty(), green}});
    {
        const KRSStyle* styles[] = {plain.get(), body.get()};
        Ref<MutableDictionary> attributes = MutableDictionary::make();
        KRWPPropertyConverter::mapCharacterPropertiesFromStyles(styles, 2, attributes.get(), nullptr);
        EXPECT_EQ(attributes->objectForKey(AttributeName::ForegroundColor).get(), blue.get());
        // The bold of the character style and the face of the paragraph style make one font.
        EXPECT_EQ(attributes->objectForKey(AttributeName::Font)->description(), QStringLiteral("TolvaneTestSans-Bold 12.0pt."));
    }
    {
        const KRSStyle* styles[] = {coloured.get(), body.get()};
        Ref<MutableDictionary> attributes = MutableDictionary::make();
        KRWPPropertyConverter::mapCharacterPropertiesFromStyles(styles, 2, attributes.get(), nullptr);
        EXPECT_EQ(attributes->objectForKey(AttributeName::ForegroundColor).get(), green.get());
    }
}

TEST_F(KRWPPropertyConverterTest, LoosePropertiesGiveTheFontWithItsTraits)
{
    const Ref<Dictionary> properties = Dictionary::make({{KRWPFontNameProperty(), str(QStringLiteral("TolvaneTestSans-Regular"))},
                                                         {KRWPFontSizeProperty(), Number::fromFloat(9)},
                                                         {KRWPFontBoldProperty(), Number::fromBool(true)},
                                                         {KRWPUnderlineProperty(), Number::fromInt(2)},
                                                         {KRWPKerningProperty(), Number::fromFloat(3)}});
    Ref<MutableDictionary> attributes = MutableDictionary::make();
    KRWPPropertyConverter::mapCharacterPropertyFromDictionary(*properties, attributes.get());
    EXPECT_EQ(attributes->count(), 2u);
    EXPECT_TRUE(attributes->objectForKey(AttributeName::Font)->isEqual(Font::make(QStringLiteral("TolvaneTestSans-Bold"), 9).get()));
    EXPECT_EQ(intOf(*attributes, AttributeName::UnderlineStyle), 9);
}
