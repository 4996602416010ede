#include "FontManager.h"

#include "FixtureFonts.h"
#include "Font.h"

#include <gtest/gtest.h>

namespace {

const QString fontTestSans = QStringLiteral("Tolvane Test Sans");

class FontManagerTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::addFixtureFonts(); }
    FontManager& manager = FontManager::shared();
};

TEST_F(FontManagerTest, ListsTheMembersOfAFamilyWithWeightsAndTraits)
{
    EXPECT_TRUE(manager.availableFontFamilies().contains(fontTestSans));
    const QStringList families = manager.availableFontFamilies();
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
    const std::vector<FontManager::Member> members = manager.availableMembersOfFontFamily(fontTestSans);
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].postScriptName, QStringLiteral("TolvaneTestSans-Regular"));
    EXPECT_EQ(members[0].weight, 5);
    EXPECT_EQ(members[0].traits, 0u);
    EXPECT_EQ(members[1].postScriptName, QStringLiteral("TolvaneTestSans-Italic"));
    EXPECT_EQ(members[1].traits, unsigned(FontManager::Italic));
    EXPECT_EQ(members[2].postScriptName, QStringLiteral("TolvaneTestSans-Bold"));
    EXPECT_EQ(members[2].weight, 9);
    EXPECT_EQ(members[2].traits, unsigned(FontManager::Bold));
    EXPECT_TRUE(manager.availableMembersOfFontFamily(QStringLiteral("No Such Family")).empty());
}

TEST_F(FontManagerTest, FindsAndConvertsFontsByTrait)
{
    struct Case {
        unsigned traits;
        const char* expected; // null: no face
    };
    const Case cases[] = {
        {0, "TolvaneTestSans-Regular"},
        {FontManager::Bold, "TolvaneTestSans-Bold"},
        {FontManager::Italic, "TolvaneTestSans-Italic"},
        {FontManager::Unbold | FontManager::Unitalic, "TolvaneTestSans-Regular"},
        {FontManager::Bold | FontManager::Italic, nullptr},
        {FontManager::Condensed, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.traits);
        const Ref<Font> font = manager.fontWithFamily(fontTestSans, c.traits, 5, 12);
        if (!c.expected) {
            EXPECT_FALSE(font);
            continue;
        }
        ASSERT_TRUE(font);
        EXPECT_EQ(font->fontName(), QString::fromLatin1(c.expected));
        EXPECT_EQ(font->pointSize(), 12.0f);
    }
    const Ref<Font> regular = Font::make(QStringLiteral("TolvaneTestSans-Regular"), 10);
    EXPECT_EQ(manager.convertFont(*regular, FontManager::Bold)->fontName(), QStringLiteral("TolvaneTestSans-Bold"));
    EXPECT_EQ(manager.convertFont(*regular, FontManager::Italic)->fontName(), QStringLiteral("TolvaneTestSans-Italic"));
    // No bold italic and no condensed face: the font stays.
    const Ref<Font> italic = manager.convertFont(*regular, FontManager::Italic);
    EXPECT_EQ(manager.convertFont(*italic, FontManager::Bold)->fontName(), italic->fontName());
    EXPECT_EQ(manager.convertFont(*regular, FontManager::Condensed)->fontName(), regular->fontName());
    const Ref<Font> bold = Font::make(QStringLiteral("TolvaneTestSans-Bold"), 10);
    EXPECT_EQ(manager.convertFontToNotHaveTrait(*bold, FontManager::Bold)->fontName(), regular->fontName());
}

TEST_F(FontManagerTest, ReadsRawTablesAndCoverage)
{
    const QByteArray cmap = manager.fontTable(QStringLiteral("TolvaneTestSymbol-Regular"), "cmap");
    ASSERT_GE(cmap.size(), 20);
    EXPECT_EQ(cmap.at(3), 2); // two subtables
    EXPECT_TRUE(manager.fontTable(QStringLiteral("No-Such-Font"), "cmap").isEmpty());
    EXPECT_TRUE(manager.fontTable(QStringLiteral("TolvaneTestSans-Regular"), "zzzz").isEmpty());

    const Ref<Font> sans = Font::make(QStringLiteral("TolvaneTestSans-Regular"), 12);
    EXPECT_TRUE(manager.coversCharacter(*sans, U'A'));
    EXPECT_FALSE(manager.coversCharacter(*sans, U'\u2605'));
    const Ref<Font> star = manager.fontCoveringCharacter(*sans, U'\u2605');
    ASSERT_TRUE(star);
    EXPECT_TRUE(manager.coversCharacter(*star, U'\u2605'));
    EXPECT_EQ(manager.italicAngle(*Font::make(QStringLiteral("TolvaneTestSans-Italic"), 12)), -12.0f);
    EXPECT_EQ(manager.mostCompatibleStringEncoding(*Font::make(QStringLiteral("TolvaneTestSymbol-Regular"), 12)),
              int(FontManager::SymbolStringEncoding));
    EXPECT_EQ(manager.mostCompatibleStringEncoding(*sans), int(FontManager::MacRomanStringEncoding));
    EXPECT_EQ(manager.traitsOfFont(*Font::make(QStringLiteral("TolvaneTestSymbol-Regular"), 12)),
              unsigned(FontManager::NonStandardCharacterSet));
}

TEST_F(FontManagerTest, LegacyFamiliesAreTheSortedFamiliesWithStyleBits)
{
    const int number = manager.legacyFamilyNumber(fontTestSans.toUtf8());
    ASSERT_GE(number, 0);
    EXPECT_EQ(manager.availableFontFamilies().at(number), fontTestSans);
    EXPECT_EQ(manager.legacyFamilyName(number), fontTestSans.toUtf8());
    EXPECT_EQ(manager.legacyFamilyNumber(QByteArrayLiteral("No Such Family")), -1);
    EXPECT_TRUE(manager.legacyFamilyName(-1).isEmpty());
    EXPECT_EQ(manager.legacyFamilyEncoding(manager.legacyFamilyNumber("Tolvane Test Symbol")),
              int(FontManager::LegacySymbol));
    EXPECT_EQ(manager.legacyFamilyEncoding(number), int(FontManager::LegacyRoman));

    QString name;
    unsigned intrinsic = 99;
    // No face is bold and italic: the first with as many of the asked bits answers, with its own.
    ASSERT_TRUE(manager.legacyFont(number, FontManager::LegacyBold | FontManager::LegacyItalic, &name, &intrinsic));
    EXPECT_EQ(name, QStringLiteral("TolvaneTestSans-Italic"));
    EXPECT_EQ(intrinsic, unsigned(FontManager::LegacyItalic));
    ASSERT_TRUE(manager.legacyFont(number, FontManager::LegacyBold, &name, &intrinsic));
    EXPECT_EQ(name, QStringLiteral("TolvaneTestSans-Bold"));
    EXPECT_EQ(intrinsic, unsigned(FontManager::LegacyBold));
    ASSERT_TRUE(manager.legacyFont(number, FontManager::LegacyCondense, &name, &intrinsic));
    EXPECT_EQ(name, QStringLiteral("TolvaneTestSans-Regular"));
    EXPECT_EQ(intrinsic, 0u);
    EXPECT_FALSE(manager.legacyFont(-1, 0, &name, &intrinsic));

    int family = -1;
    unsigned style = 0;
    ASSERT_TRUE(manager.legacyFamilyAndStyle(QStringLiteral("TolvaneTestSans-Italic"), &family, &style));
    EXPECT_EQ(family, number);
    EXPECT_EQ(style, unsigned(FontManager::LegacyItalic));
    EXPECT_FALSE(manager.legacyFamilyAndStyle(QStringLiteral("No-Such-Font"), &family, &style));
}

} // namespace

TEST_F(FontManagerTest, CoreFaceNamesAreAnsweredByTheirMetricCompatibleFaces)
{
    const Ref<Font> helvetica = manager.fontWithName(QStringLiteral("Helvetica"), 12);
    ASSERT_TRUE(helvetica) << "fonts-urw-base35 is missing";
    // The font keeps the name documents store.
    EXPECT_EQ(helvetica->fontName(), QStringLiteral("Helvetica"));
    EXPECT_EQ(manager.familyName(*helvetica), QStringLiteral("Nimbus Sans"));
    EXPECT_EQ(manager.traitsOfFont(*helvetica), 0u);
    EXPECT_TRUE(manager.coversCharacter(*helvetica, U'A'));
    // Conversions stay within the core names.
    const Ref<Font> bold = manager.convertFont(*helvetica, FontManager::Bold);
    EXPECT_EQ(bold->fontName(), QStringLiteral("Helvetica-Bold"));
    EXPECT_EQ(manager.convertFont(*bold, FontManager::Italic)->fontName(), QStringLiteral("Helvetica-BoldOblique"));
    EXPECT_EQ(manager.convertFontToNotHaveTrait(*bold, FontManager::Bold)->fontName(), QStringLiteral("Helvetica"));
    // The URW face asked by its own name converts to its own family's names.
    const Ref<Font> nimbus = Font::make(QStringLiteral("NimbusSans-Regular"), 12);
    EXPECT_EQ(manager.convertFont(*nimbus, FontManager::Bold)->fontName(), QStringLiteral("NimbusSans-Bold"));
    EXPECT_FALSE(manager.fontWithName(QStringLiteral("Helvetica-Nonexistent"), 12));
}

TEST_F(FontManagerTest, WeightsFollowTheToolkitScaleAndTiesGoToTheRegularWeight)
{
    struct Case {
        const char* face;
        int weight;
    };
    const Case cases[] = {{"Roboto-Light", 3}, {"Roboto-Regular", 5}, {"Roboto-Medium", 6},
                          {"Roboto-Bold", 9},  {"OpenSans-Semibold", 8}, {"OpenSans-Bold", 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        const Ref<Font> font = manager.fontWithName(QString::fromLatin1(c.face), 12);
        ASSERT_TRUE(font) << "fonts-roboto-unhinted or fonts-open-sans is missing";
        EXPECT_EQ(manager.weightOfFont(*font), c.weight);
    }
    // Light (3) and regular (5) are as near to 4: the regular face wins.
    const Ref<Font> book = manager.fontWithFamily(QStringLiteral("Roboto"), 0, 4, 12);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->fontName(), QStringLiteral("Roboto-Regular"));
}

TEST_F(FontManagerTest, FeatureSettingsTravelWithTheFontThroughConversions)
{
    const std::vector<Font::FeatureSetting> settings = {{1, 3}, {37, 1}};
    const Ref<Font> font = Font::make(QStringLiteral("TolvaneTestSans-Regular"), 12, settings);
    EXPECT_FALSE(font->isEqual(Font::make(QStringLiteral("TolvaneTestSans-Regular"), 12).get()));
    EXPECT_TRUE(font->isEqual(Font::make(QStringLiteral("TolvaneTestSans-Regular"), 12, settings).get()));
    EXPECT_EQ(manager.convertFont(*font, FontManager::Bold)->featureSettings(), settings);
}

TEST_F(FontManagerTest, LigatureSelectorsComeFromTheFacesSubstitutionFeatures)
{
    // DejaVu Sans has standard ligatures (fi, fl) and discretionary ones; the fixture font none.
    std::vector<std::uint16_t> selectors;
    ASSERT_TRUE(manager.ligatureSelectors(*Font::make(QStringLiteral("DejaVuSans"), 12), &selectors));
    EXPECT_NE(std::find(selectors.begin(), selectors.end(), 2), selectors.end());
    EXPECT_TRUE(std::all_of(selectors.begin(), selectors.end(), [](std::uint16_t s) { return s < 22; }));
    ASSERT_TRUE(manager.ligatureSelectors(*Font::make(QStringLiteral("TolvaneTestSans-Regular"), 12), &selectors));
    EXPECT_TRUE(selectors.empty());
    EXPECT_FALSE(manager.ligatureSelectors(*Font::make(QStringLiteral("NoSuchFace"), 12), &selectors));
}

TEST_F(FontManagerTest, FamilyNamesFallBackToTheFamilyWhenNoLanguageMatches)
{
    EXPECT_EQ(manager.localizedNameForFamily(QStringLiteral("Roboto")), QStringLiteral("Roboto"));
    EXPECT_EQ(manager.localizedNameForFamily(QStringLiteral("No Such Family")), QStringLiteral("No Such Family"));
}
