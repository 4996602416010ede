#include "QPAttributedStringUtilities.h"
#include "QPCommonMessages.h"
#include "QPFontManagerAdditions.h"
#include "QPFontUtilities.h"
#include "QPMessageContext.h"
#include "QPStringAdditions.h"

#include "FixtureFonts.h"

#include "AttributedString.h"
#include "Dictionary.h"
#include "Font.h"
#include "FontManager.h"

#include <gtest/gtest.h>

namespace {

const QString fontAdditionsSans = QStringLiteral("Tolvane Test Sans");

Ref<Font> fixtureFont(const char* postScriptName, float size = 12)
{
    return Font::make(QString::fromLatin1(postScriptName), size);
}

class QPFontAdditionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::addFixtureFonts();
        QPMessageContext::createContextForCurrentThread();
        QPEnsureCommonMessages();
    }
    void TearDown() override { QPMessageContext::removeContextForCurrentThread(); }
    const FontManager& manager = FontManager::shared();
};

TEST_F(QPFontAdditionsTest, SymbolicFontsHaveAWindowsSymbolSubtable)
{
    EXPECT_TRUE(isSymbolicFont(*fixtureFont("TolvaneTestSymbol-Regular"))); // (1, 0) and (3, 0)
    EXPECT_FALSE(isSymbolicFont(*fixtureFont("TolvaneTestSans-Regular")));  // (3, 1) only
    EXPECT_FALSE(isSymbolicFont(*fixtureFont("No-Such-Font")));
}

TEST_F(QPFontAdditionsTest, BestFitWarnsOnlyWhenTraitsAreLost)
{
    const Ref<Font> bold = bestFitFontWithFamily(manager, fontAdditionsSans, FontManager::Bold, 14);
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->fontName(), QStringLiteral("TolvaneTestSans-Bold"));
    EXPECT_EQ(QPMessageContext::getWarningCount(), 0);

    const Ref<Font> condensed = bestFitFontWithFamily(manager, fontAdditionsSans, FontManager::Condensed, 14);
    ASSERT_TRUE(condensed);
    EXPECT_EQ(condensed->fontName(), QStringLiteral("TolvaneTestSans-Regular"));
    ASSERT_EQ(QPMessageContext::getWarningCount(), 1);
    const Ref<QPMessageEntry> warning = QPMessageContext::getWarning(0);
    EXPECT_EQ(warning->getMessageTag(), kQPMessageFontStylePropertiesLost->tag);
    EXPECT_EQ(warning->getParameter(0), fontAdditionsSans);

    EXPECT_FALSE(bestFitFontWithFamily(manager, QStringLiteral("No Such Family"), 0, 14));
    EXPECT_EQ(QPMessageContext::getWarningCount(), 1);
}

TEST_F(QPFontAdditionsTest, ABoldMemberHasNoWeightDistance)
{
    // Asked for weight 9 without the bold trait: regular is 4 away and the bold member differs in
    // its bold bit only, so bold wins; at weight 6 regular is nearer.
    EXPECT_EQ(bestFitFontDefinitelyInFamily(manager, fontAdditionsSans, 0, 9, 12)->fontName(),
              QStringLiteral("TolvaneTestSans-Bold"));
    EXPECT_EQ(bestFitFontDefinitelyInFamily(manager, fontAdditionsSans, 0, 5, 12)->fontName(),
              QStringLiteral("TolvaneTestSans-Regular"));
    EXPECT_EQ(bestFitFontDefinitelyInFamily(manager, fontAdditionsSans, FontManager::Italic | FontManager::Bold, 5, 12)
                  ->fontName(),
              QStringLiteral("TolvaneTestSans-Italic"));
    EXPECT_FALSE(bestFitFontDefinitelyInFamily(manager, QStringLiteral("No Such Family"), 0, 5, 12));
}

TEST_F(QPFontAdditionsTest, LegacyNamesAndStylesBothWays)
{
    EXPECT_EQ(fontFamilyForDravikName(manager, fontAdditionsSans), manager.legacyFamilyNumber(fontAdditionsSans.toUtf8()));
    EXPECT_EQ(fontFamilyForDravikName(manager, QStringLiteral("No Such Family")), -1);

    const Ref<Font> bold = fontWithDravikName(manager, fontAdditionsSans, FontManager::LegacyBold, 10);
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->fontName(), QStringLiteral("TolvaneTestSans-Bold"));
    EXPECT_FALSE(fontWithDravikName(manager, QStringLiteral("No Such Family"), 0, 10));

    const Ref<Font> huge = NSFontBestFitFromDravikNameNSString(manager, fontAdditionsSans, 0, 65535.0f);
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->pointSize(), 24.0f);

    QString name;
    unsigned style = 99;
    ASSERT_TRUE(fromNSFontGetExactDravikFontFamilyName(manager, *fixtureFont("TolvaneTestSans-Italic"), &name, &style));
    EXPECT_EQ(name, fontAdditionsSans);
    EXPECT_EQ(style, unsigned(FontManager::LegacyItalic));
    ASSERT_TRUE(fromNSFontGetClosestDravikFontFamilyName(manager, *fixtureFont("TolvaneTestSans-Bold"), &name, &style));
    EXPECT_EQ(name, fontAdditionsSans);
    EXPECT_EQ(style, unsigned(FontManager::LegacyBold));
    EXPECT_FALSE(convertFontName(manager, QStringLiteral("No-Such-Font"), false, &name, &style));
    EXPECT_TRUE(name.isNull());
    EXPECT_EQ(style, 0u);

    bool flags[4] = {true, true, true, true};
    fromNSFontGetDravikFamilyName(manager, *fixtureFont("TolvaneTestSans-Bold"), &name, &flags[0], &flags[1], &flags[2],
                                  &flags[3]);
    EXPECT_EQ(name, fontAdditionsSans);
    EXPECT_TRUE(flags[0]);
    EXPECT_FALSE(flags[1] || flags[2] || flags[3]);
}

TEST_F(QPFontAdditionsTest, AnUnconvertibleFontWarnsAndKeepsItsFamily)
{
    QString name = QStringLiteral("x");
    unsigned style = 7;
    convertFontToDravikFamilyName(manager, *fixtureFont("No-Such-Font"), &name, &style);
    EXPECT_TRUE(name.isNull());
    EXPECT_EQ(style, 0u);
    ASSERT_EQ(QPMessageContext::getWarningCount(), 1);
    EXPECT_EQ(QPMessageContext::getWarning(0)->getMessageTag(), kQPMessageFontNotConverted->tag);
    EXPECT_EQ(QPMessageContext::getWarning(0)->getParameter(0), QStringLiteral("No-Such-Font"));

    convertFontToDravikFamilyName(manager, *fixtureFont("TolvaneTestSans-Bold"), &name, &style);
    EXPECT_EQ(name, fontAdditionsSans);
    EXPECT_EQ(style, unsigned(FontManager::LegacyBold));
    EXPECT_EQ(QPMessageContext::getWarningCount(), 1);
}

TEST_F(QPFontAdditionsTest, AddingTraitsConvertsOnlyWhatIsMissing)
{
    const Ref<Font> bold = fixtureFont("TolvaneTestSans-Bold", 9);
    EXPECT_EQ(convertFontToAddTraits(manager, *bold, FontManager::Bold)->fontName(), bold->fontName());
    EXPECT_EQ(convertFontToAddTraits(manager, *fixtureFont("TolvaneTestSans-Regular"), FontManager::Italic)->fontName(),
              QStringLiteral("TolvaneTestSans-Italic"));
    EXPECT_EQ(convertFontToAddDravikStyle(manager, *fixtureFont("TolvaneTestSans-Regular"), FontManager::LegacyBold)
                  ->fontName(),
              QStringLiteral("TolvaneTestSans-Bold"));
}

TEST_F(QPFontAdditionsTest, SubstitutesCoverWhatTheFontLacks)
{
    const Ref<Font> sans = fixtureFont("TolvaneTestSans-Regular");
    EXPECT_FALSE(findSubstituteFontForString(*sans, QStringLiteral("\t\n\t\r")));
    EXPECT_FALSE(findSubstituteFontForString(*sans, QStringLiteral("plain")));
    const Ref<Font> star = findSubstituteFontForString(*sans, QStringLiteral("a\u2605"));
    ASSERT_TRUE(star);
    EXPECT_NE(star->fontName(), sans->fontName());
    EXPECT_TRUE(manager.coversCharacter(*star, U'\u2605'));
}

TEST_F(QPFontAdditionsTest, SymbolCharactersFollowTheFont)
{
    // A symbol-encoded font: text outside the encoding is read as its bytes.
    const Ref<Font> symbol = fixtureFont("TolvaneTestSymbol-Regular");
    EXPECT_EQ(stringByFixingSymbolCharactersForFont(QStringLiteral("abc"), *symbol), QStringLiteral("\u03B1\u03B2\u03C7"));
    EXPECT_EQ(stringByFixingSymbolCharactersForFont(QStringLiteral("\u03B1+"), *symbol), QStringLiteral("\u03B1+"));
    EXPECT_EQ(stringByFixingSymbolCharactersForFont(QStringLiteral("ab"), *fixtureFont("TolvaneTestSans-Regular")),
              QStringLiteral("ab"));
    // A symbolic font with a Unicode map keeps its glyphs in the private-use page.
    const Ref<Font> pi = fixtureFont("TolvaneTestPi-Regular");
    ASSERT_TRUE(isSymbolicFont(*pi));
    EXPECT_EQ(stringByFixingSymbolCharactersForFont(QStringLiteral("A\u20AC\t"), *pi), QStringLiteral("\uF041\uF080\t"));
    EXPECT_EQ(stringByFixingSymbolCharactersForFont(QStringLiteral("\uF041\u2605"), *pi), QStringLiteral("\uF041\u2605"));
    EXPECT_EQ(stringByFixingSymbolCharactersForFont(QStringLiteral("\uF042"), *pi), QStringLiteral("\uF042"));

    const Ref<MutableAttributedString> text = MutableAttributedString::make(QStringLiteral("ab"));
    text->appendAttributedString(*AttributedString::make(
        QStringLiteral("ab"), Dictionary::make({{AttributeName::Font, fixtureFont("TolvaneTestSymbol-Regular")}})));
    fixSymbolCharacters(*text);
    EXPECT_EQ(text->string(), QStringLiteral("ab\u03B1\u03B2"));
    // The fixture maps only the private-use page, so alpha gets a font that has it.
    const Ref<Font> alphaFont = objectCast<Font>(text->attributeAtIndex(AttributeName::Font, 2));
    ASSERT_TRUE(alphaFont);
    EXPECT_TRUE(manager.coversCharacter(*alphaFont, U'\u03B1'));

    const Ref<MutableAttributedString> greek = MutableAttributedString::make(
        QStringLiteral("\u03B1\u03B2"), Dictionary::make({{AttributeName::Font, fixtureFont("TolvaneTestSymbol-Regular")}}));
    encodeSymbolCharacters(*greek);
    // Alpha and beta are symbol bytes 0x61 and 0x62, read as Windows Latin 1.
    EXPECT_EQ(greek->string(), QStringLiteral("ab"));
    const Ref<MutableAttributedString> plain = MutableAttributedString::make(
        QStringLiteral("\u03B1"), Dictionary::make({{AttributeName::Font, fixtureFont("TolvaneTestSans-Regular")}}));
    encodeSymbolCharacters(*plain);
    EXPECT_EQ(plain->string(), QStringLiteral("\u03B1"));
}

TEST_F(QPFontAdditionsTest, LineEndsAreReplacedInOnePass)
{
    struct Case {
        const char* replacement;
        const char* expected;
    };
    const Case cases[] = {
        {"<br/>", "one<br/>two<br/>three<br/>four"},
        {"\n", "one\ntwo\nthree\nfour"},
        {"\r", "one\rtwo\rthree\rfour"},
        {"<br/>\n", "one<br/>\ntwo<br/>\nthree<br/>\nfour"},
        {"\r\n", "one\r\ntwo\r\nthree\r\nfour"},
        {"", "onetwothreefour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replacement);
        const Ref<MutableAttributedString> text = MutableAttributedString::make(QStringLiteral("one\r\ntwo\nthree\rfour"));
        replaceAllEndOfLinesWithString(*text, QString::fromLatin1(c.replacement));
        EXPECT_EQ(text->string(), QString::fromLatin1(c.expected));
    }
}

} // namespace
