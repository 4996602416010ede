#include "KRWPFontResolution.h"

#include "ScrivelTestSupport.h"

#include "KRWPCharacterStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"

#include "FixtureFonts.h"

#include "Color.h"
#include "Dictionary.h"
#include "Font.h"
#include "FontManager.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

namespace {

class KRWPFontResolutionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::addFixtureFonts();
        KRWPCharacterStyle::registerClass();
        KRWPParagraphStyle::registerClass();
    }

    static Ref<KRWPCharacterStyle> style(std::initializer_list<std::pair<QString, Ref<Object>>> entries)
    {
        Ref<MutableDictionary> map = MutableDictionary::make();
        for (const auto& [key, value] : entries)
            map->setObject(value, key);
        return KRSStyle::createAs<KRWPCharacterStyle>(QString(), QString(), QString(), map.get());
    }
    static Ref<KRWPParagraphStyle> paragraph(std::initializer_list<std::pair<QString, Ref<Object>>> entries)
    {
        Ref<MutableDictionary> map = MutableDictionary::make();
        for (const auto& [key, value] : entries)
            map->setObject(value, key);
        return KRSStyle::createAs<KRWPParagraphStyle>(QString(), QString(), QString(), map.get());
    }
    static Ref<Object> name(const char* text) { return str(QString::fromLatin1(text)); }
    static Ref<Object> yes(bool value) { return Number::fromBool(value); }
};

} // namespace

TEST_F(KRWPFontResolutionTest, SizesScaleAndShrinkForSuperscript)
{
    const Ref<KRWPCharacterStyle> twelve = style({{KRWPFontSizeProperty(), Number::fromFloat(12)}});
    const KRSStyle* styles[] = {twelve.get()};
    EXPECT_EQ(KRWPResolveFontForStylesWithScale(styles, 1, 150)->pointSize(), 18.0f);
    const Ref<KRWPCharacterStyle> raised = style({{KRWPSuperscriptProperty(), Number::fromInt(1)}});
    const Ref<KRWPParagraphStyle> body = paragraph({{KRWPFontSizeProperty(), Number::fromFloat(12)}});
    const KRSStyle* pair[] = {raised.get(), body.get()};
    EXPECT_EQ(KRWPResolveFontForStyles(pair, 2)->pointSize(), 12.0f * 0.6666667f);
    // No styles at all: Helvetica at 12 points times the scale.
    const Ref<Font> fallback = KRWPResolveFontForStylesWithScale(nullptr, 0, 50);
    EXPECT_EQ(fallback->fontName(), QStringLiteral("Helvetica"));
    EXPECT_EQ(fallback->pointSize(), 6.0f);
    EXPECT_EQ(KRWPFastFindFontForStyles(pair, 2, 100)->pointSize(), 12.0f * 0.6666667f);
}

TEST_F(KRWPFontResolutionTest, BoldAndItalicAreAddedOrTakenAwayAsTheStylesSay)
{
    struct Case {
        const char* fontName;
        int bold;   // -1: not set
        int italic; // -1: not set
        const char* expected;
    };
    const Case cases[] = {
        {"Helvetica-Bold", 1, -1, "Helvetica-Bold"},
        {"Helvetica-Bold", 0, -1, "Helvetica"},
        {"Helvetica-Bold", -1, -1, "Helvetica"},
        {"Helvetica", 1, 1, "Helvetica-BoldOblique"},
        {"TolvaneTestSans-Italic", -1, 0, "TolvaneTestSans-Regular"},
        {"TolvaneTestSans-Regular", -1, 0, "TolvaneTestSans-Regular"},
        {"TolvaneTestSans-Regular", 1, -1, "TolvaneTestSans-Bold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fontName);
        Ref<KRWPCharacterStyle> s = style({{KRWPFontNameProperty(), name(c.fontName)}});
        if (c.bold >= 0)
            s->p_setValue(yes(c.bold), KRWPFontBoldProperty());
        if (c.italic >= 0)
            s->p_setValue(yes(c.italic), KRWPFontItalicProperty());
        EXPECT_EQ(KRWPResolveFontForStyle(s.get(), nullptr)->fontName(), QString::fromLatin1(c.expected));
    }
}

TEST_F(KRWPFontResolutionTest, AMissingFontGivesTheSystemFontAtTheComputedSize)
{
    const Ref<KRWPCharacterStyle> missing = style({{KRWPFontNameProperty(), name("TolvaneNoSuchFace-Regular")},
                                                   {KRWPFontSizeProperty(), Number::fromFloat(20)}});
    for (int lookup = 0; lookup < 2; ++lookup) {
        SCOPED_TRACE(lookup);
        const Ref<Font> font = KRWPResolveFontForStyle(missing.get(), nullptr);
        EXPECT_TRUE(font->isEqual(Font::systemFont(20).get()));
    }
    KRWPClearMissingFontNameCache();
    EXPECT_TRUE(KRWPResolveFontForStyle(missing.get(), nullptr)->isEqual(Font::systemFont(20).get()));
}

TEST_F(KRWPFontResolutionTest, CoverageCountsCharactersNotCodeUnits)
{
    const Ref<Font> sans = Font::make(QStringLiteral("TolvaneTestSans-Regular"), 12);
    const std::u16string covered = u"Ab";
    EXPECT_EQ(KRWPFontCoversCharactersInText(*sans, covered.data(), 1, 1), 1u);
    EXPECT_EQ(KRWPFontCoversCharactersInText(*sans, covered.data(), 0, 2), 2u);
    const std::u16string uncoveredFirst = u"\u4E00A";
    EXPECT_EQ(KRWPFontCoversCharactersInText(*sans, uncoveredFirst.data(), 0, 2), 0u);
    EXPECT_TRUE(KRWPFontCoversAllCharactersInString(*sans, QStringLiteral("bA")));
    EXPECT_FALSE(KRWPFontCoversAllCharactersInString(*sans, QString::fromUtf16(u"A\u4E00")));
    // A character beyond the basic plane that the face has is covered as a whole; a lone
    // surrogate never is.
    const Ref<Font> math = Font::make(QStringLiteral("DejaVuMathTeXGyre-Regular"), 12);
    ASSERT_TRUE(FontManager::shared().fontWithName(math->fontName(), 12)) << "fonts-dejavu-extra is missing";
    const std::u16string boldA = u"\U0001D400x";
    EXPECT_EQ(KRWPFontCoversCharactersInText(*math, boldA.data(), 0, 2), 2u);
    const char16_t lone[] = {u'x', 0xD835, u'x'};
    EXPECT_EQ(KRWPFontCoversCharactersInText(*math, lone, 0, 3), 1u);
}

TEST_F(KRWPFontResolutionTest, OlderDocumentsUpgradeFacesOfFamiliesWithMediumAndSemiboldWeights)
{
    EXPECT_TRUE(KRWPShouldUpgradeFontWeight(72007061399ULL));
    EXPECT_FALSE(KRWPShouldUpgradeFontWeight(72007061400ULL));
    ASSERT_TRUE(FontManager::shared().fontWithName(QStringLiteral("Roboto-Medium"), 12)) << "fonts-roboto-unhinted is missing";
    ASSERT_TRUE(FontManager::shared().fontWithName(QStringLiteral("OpenSans-Semibold"), 12)) << "fonts-open-sans is missing";
    struct Case {
        const char* fontName;
        int bold;
        const char* expected; // null: nothing
    };
    const Case cases[] = {
        {"Roboto-Bold", 0, "Roboto-Regular"},  // a bold face not asked to be bold: the regular one
        {"Roboto-Bold", 1, nullptr},           // bold as asked
        {"OpenSans", 1, "OpenSans-Semibold"},  // the semibold face stands for bold
        {"Roboto-Regular", 1, nullptr},        // no face of weight 7 or 8
        {"OpenSans", 0, nullptr},
        {"DejaVuSans-Bold", 0, nullptr},       // no medium face
        {"TolvaneNoSuchFace", 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fontName);
        const Ref<KRWPCharacterStyle> s = style({{KRWPFontNameProperty(), name(c.fontName)}, {KRWPFontBoldProperty(), yes(c.bold)}});
        const QString upgraded = KRWPUpgradeFontWeight(s.get(), nullptr);
        if (c.expected)
            EXPECT_EQ(upgraded, QString::fromLatin1(c.expected));
        else
            EXPECT_TRUE(upgraded.isNull()) << upgraded.toStdString();
    }
    EXPECT_TRUE(KRWPUpgradeFontWeight(nullptr, nullptr).isNull());
}

TEST_F(KRWPFontResolutionTest, FontPanelChangesGiveOnlyWhatDiffers)
{
    const Ref<Font> regular = Font::make(QStringLiteral("TolvaneTestSans-Regular"), 12);
    EXPECT_EQ(KRWPPropertiesForFontChange(regular.get(), false, false, regular.get())->count(), 0u);
    const Ref<Font> bold = Font::make(QStringLiteral("TolvaneTestSans-Bold"), 14);
    const Ref<MutableDictionary> changes = KRWPPropertiesForFontChange(regular.get(), false, false, bold.get());
    EXPECT_EQ(changes->count(), 3u);
    EXPECT_TRUE(dynamic_cast<const Number*>(changes->objectForKey(KRWPFontBoldProperty()).get())->boolValue());
    EXPECT_EQ(dynamic_cast<const Number*>(changes->objectForKey(KRWPFontSizeProperty()).get())->floatValue(), 14.0f);
    EXPECT_EQ(changes->objectForKey(KRWPFontNameProperty())->description(), QStringLiteral("TolvaneTestSans-Bold"));
    // Choosing the bold face of a text already bold changes only the size.
    const Ref<MutableDictionary> same = KRWPPropertiesForFontChange(bold.get(), true, false,
                                                                   Font::make(QStringLiteral("TolvaneTestSans-Bold"), 10).get());
    EXPECT_EQ(same->count(), 1u);
    EXPECT_TRUE(same->objectForKey(KRWPFontSizeProperty()));
}

TEST_F(KRWPFontResolutionTest, ParagraphDifferencesAreTheOwnCharacterValuesThatDiffer)
{
    const Ref<KRWPParagraphStyle> first = paragraph({{KRWPFontSizeProperty(), Number::fromFloat(12)},
                                                     {KRWPFontBoldProperty(), yes(true)}});
    const Ref<KRWPParagraphStyle> second = paragraph({{KRWPFontSizeProperty(), Number::fromFloat(12)},
                                                      {KRWPFontBoldProperty(), yes(false)},
                                                      {KRWPOutlineLevelProperty(), Number::fromInt(2)}});
    const Ref<Dictionary> difference = KRWPCharPropertiesForParStyleDifference(first.get(), second.get());
    ASSERT_TRUE(difference);
    EXPECT_EQ(difference->count(), 1u);
    EXPECT_TRUE(difference->objectForKey(KRWPFontBoldProperty()));
    EXPECT_FALSE(KRWPCharPropertiesForParStyleDifference(first.get(), first.get()));
}

TEST_F(KRWPFontResolutionTest, TheUserDefaultsCacheIsReadAgainAfterAReset)
{
    const QString domain = QStringLiteral("KRWPFontResolutionTest");
    UserDefaults::standard().setVolatileDomain(*Dictionary::make({{"SpellAsYouType", Number::fromBool(false)}}), domain);
    KRWPResetUserDefaultsCache();
    EXPECT_FALSE(KRWPGetUserDefaultsCache().spellAsYouType);
    const Ref<Color> standard = Color::calibratedRGB(0.18039216f, 0.53333336f, 0.92156863f, 1);
    EXPECT_TRUE(KRWPGetUserDefaultsCache().invisibleTextColor->isEqual(standard.get()));
    UserDefaults::standard().setVolatileDomain(*Dictionary::make({{"SpellAsYouType", Number::fromBool(true)}}), domain);
    KRWPResetUserDefaultsCache();
    EXPECT_TRUE(KRWPGetUserDefaultsCache().spellAsYouType);
    UserDefaults::standard().removeVolatileDomain(domain);
    KRWPResetUserDefaultsCache();
}
