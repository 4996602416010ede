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
