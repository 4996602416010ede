#include "KRWPStorage.h"

#include "ScrivelTestSupport.h"

#include "KRWPAttributeTable.h"
#include "KRWPCharacterStyle.h"
#include "KRWPFontResolution.h"
#include "KRWPGlyphSelector.h"
#include "KRWPParagraphStyle.h"
#include "KRWPPropertyResolution.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"

#include "FixtureFonts.h"

#include "Dictionary.h"
#include "Font.h"
#include "Null.h"
#include "Number.h"
#include "String.h"

#include <gtest/gtest.h>

using namespace scriveltest;

namespace {

Ref<KRWPCharacterStyle> makeCharacterStyle(const QString& identifier, const Dictionary* map,
                                           const QString& parent = QString())
{
    KRWPCharacterStyle::registerClass();
    return KRSStyle::createAs<KRWPCharacterStyle>(identifier, identifier, parent, map);
}

Ref<KRWPParagraphStyle> makeParagraphStyle(const QString& identifier, const Dictionary* map)
{
    KRWPParagraphStyle::registerClass();
    return KRSStyle::createAs<KRWPParagraphStyle>(identifier, identifier, QString(), map);
}

float storageStylesValue(const Ref<Object>& value)
{
    const auto* number = dynamic_cast<const Number*>(value.get());
    return number ? number->floatValue() : -1.0f;
}

} // namespace

TEST(KRWPStorageStylesTest, APropertyResolvesOverTheCharacterStyleThenTheParagraphStyle)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    auto parentMap = Dictionary::make({{str(KRWPTextBackgroundProperty()), Null::ref()}});
    Ref<KRWPCharacterStyle> removing = makeCharacterStyle(QStringLiteral("removing"), parentMap.get());
    sheet->addStyle(removing.get());
    Ref<KRWPCharacterStyle> child = makeCharacterStyle(QStringLiteral("child"), nullptr, QStringLiteral("removing"));
    sheet->addStyle(child.get());
    auto sizeMap = Dictionary::make({{str(KRWPFontSizeProperty()), Number::fromFloat(20)}});
    Ref<KRWPCharacterStyle> big = makeCharacterStyle(QStringLiteral("big"), sizeMap.get());
    auto paragraphMap = Dictionary::make({{str(KRWPFontSizeProperty()), Number::fromFloat(14)},
                                          {str(KRWPTextBackgroundProperty()), str(QStringLiteral("yellow"))}});
    Ref<KRWPParagraphStyle> paragraph = makeParagraphStyle(QStringLiteral("body"), paragraphMap.get());
    ASSERT_TRUE(removing && child && big && paragraph) << "the styles take the character keys";

    EXPECT_EQ(storageStylesValue(KRWPResolvePropertyForStyle(big.get(), paragraph.get(), KRWPFontSizeProperty())), 20);
    EXPECT_EQ(storageStylesValue(KRWPResolvePropertyForStyle(child.get(), paragraph.get(), KRWPFontSizeProperty())), 14);
    EXPECT_EQ(storageStylesValue(KRWPResolvePropertyForStyle(nullptr, paragraph.get(), KRWPFontSizeProperty())), 14);
    EXPECT_EQ(KRWPResolvePropertyForStyle(big.get(), nullptr, KRWPTextBackgroundProperty()), nullptr);
    EXPECT_EQ(KRWPResolvePropertyForStyle(nullptr, nullptr, KRWPFontSizeProperty()), nullptr);

    // An explicit nil, on the style or its parent, lets the paragraph's value through unless
    // asked to stop there.
    for (KRWPCharacterStyle* style : {removing.get(), child.get()}) {
        SCOPED_TRACE(style->identifier().toStdString());
        Ref<Object> plain = KRWPResolvePropertyForStyle(style, paragraph.get(), KRWPTextBackgroundProperty());
        ASSERT_TRUE(dynamic_cast<String*>(plain.get()));
        EXPECT_EQ(static_cast<String*>(plain.get())->string(), QStringLiteral("yellow"));
        EXPECT_EQ(KRWPResolvePropertyForStyle(style, paragraph.get(), KRWPTextBackgroundProperty(), true), nullptr);
    }
}

TEST(KRWPStorageStylesTest, AResolvedCharacterPropertyHoldsOnlyWhereItsStylesStayTheSame)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    auto sizeMap = Dictionary::make({{str(KRWPFontSizeProperty()), Number::fromFloat(20)}});
    Ref<KRWPCharacterStyle> big = makeCharacterStyle(QStringLiteral("big"), sizeMap.get());
    auto paragraphMap = Dictionary::make({{str(KRWPFontSizeProperty()), Number::fromFloat(14)}});
    Ref<KRWPParagraphStyle> body = makeParagraphStyle(QStringLiteral("body"), paragraphMap.get());
    Ref<KRWPParagraphStyle> bare = makeParagraphStyle(QStringLiteral("bare"), nullptr);
    // Paragraphs "abc\n" (0, 4) in 14 points and "def" with the terminator (4, 4) with no size;
    // "b" is in 20 points.
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("abc\ndef"));
    KRWPAttributeTable* paragraphs = storage->attributeTable(kParagraphTable);
    ASSERT_EQ(paragraphs->Count(), 2u);
    paragraphs->ReplaceObjectAtIndex(0, body.get());
    paragraphs->ReplaceObjectAtIndex(1, bare.get());
    storage->addObject(big.get(), kCharacterTable, {1, 1});

    struct Case {
        std::uint32_t c;
        float size;
        Range range;
    } cases[] = {
        {1, 20, {1, 1}},  // the character style answers over its run
        {0, 14, {0, 1}},  // the paragraph answers, up to the run that answers for itself
        {2, 14, {2, 2}},  // from after that run to the paragraph's end
        {5, -1, {4, 3}},  // nobody answers: none, over the character run within the paragraph
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.c);
        Range range{Range::NotFound, 0};
        EXPECT_EQ(storageStylesValue(storage->resolvedCharacterPropertyAtCharIndex(test.c, KRWPFontSizeProperty(), &range)),
                  test.size);
        EXPECT_EQ(range, test.range);
        EXPECT_EQ(storageStylesValue(storage->valueForCharacterProperty(KRWPFontSizeProperty(), test.c)), test.size);
    }
}

TEST(KRWPStorageStylesTest, TheFontOfTheStylesTakesTheirNameSizeAndTraitsAtTheTextScale)
{
    testsupport::addFixtureFonts();
    Ref<KRSStylesheet> sheet = makeStylesheet();
    auto paragraphMap = Dictionary::make({{str(KRWPFontNameProperty()), str(QStringLiteral("TolvaneTestSans-Regular"))},
                                          {str(KRWPFontSizeProperty()), Number::fromFloat(12)}});
    Ref<KRWPParagraphStyle> paragraph = makeParagraphStyle(QStringLiteral("body"), paragraphMap.get());
    struct Case {
        const char* name;
        Ref<Dictionary> characterProperties;
        int scale;
        const char* fontName;  // null: the system font
        float size;
    } cases[] = {
        {"the paragraph's font", nullptr, 100, "TolvaneTestSans-Regular", 12},
        {"bold at one and a half", Dictionary::make({{str(KRWPFontBoldProperty()), Number::fromBool(true)}}), 150,
         "TolvaneTestSans-Bold", 18},
        {"italic", Dictionary::make({{str(KRWPFontItalicProperty()), Number::fromBool(true)}}), 100,
         "TolvaneTestSans-Italic", 12},
        {"a bold face asked not to be bold",
         Dictionary::make({{str(KRWPFontNameProperty()), str(QStringLiteral("TolvaneTestSans-Bold"))},
                           {str(KRWPFontBoldProperty()), Number::fromBool(false)}}),
         100, "TolvaneTestSans-Regular", 12},
        {"superscript", Dictionary::make({{str(KRWPSuperscriptProperty()), Number::fromInt(1)}}), 100,
         "TolvaneTestSans-Regular", 12 * 0.6666667f},
        {"an unknown font", Dictionary::make({{str(KRWPFontNameProperty()), str(QStringLiteral("NoSuchFont-Regular"))},
                                              {str(KRWPFontSizeProperty()), Number::fromFloat(9)}}),
         200, nullptr, 18},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Ref<KRWPCharacterStyle> character =
            test.characterProperties ? makeCharacterStyle(QStringLiteral("character"), test.characterProperties.get()) : nullptr;
        Ref<Font> font = KRWPFastFindFontForStyle(character.get(), paragraph.get(), test.scale);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->fontName(), test.fontName ? QString::fromLatin1(test.fontName) : Font::systemFont(1)->fontName());
        EXPECT_FLOAT_EQ(font->pointSize(), test.size);
    }
    EXPECT_FLOAT_EQ(KRWPFastFindFontForStyle(nullptr, nullptr, 100)->pointSize(), 12) << "the normal size";
}

TEST(KRWPStorageStylesTest, TheFontAtACharacterComesFromItsCharacterAndParagraphRuns)
{
    testsupport::addFixtureFonts();
    Ref<KRSStylesheet> sheet = makeStylesheet();
    auto paragraphMap = Dictionary::make({{str(KRWPFontNameProperty()), str(QStringLiteral("TolvaneTestSans-Regular"))},
                                          {str(KRWPFontSizeProperty()), Number::fromFloat(10)}});
    Ref<KRWPParagraphStyle> body = makeParagraphStyle(QStringLiteral("body"), paragraphMap.get());
    auto boldMap = Dictionary::make({{str(KRWPFontBoldProperty()), Number::fromBool(true)}});
    Ref<KRWPCharacterStyle> bold = makeCharacterStyle(QStringLiteral("bold"), boldMap.get());
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("ab\ncdef"));
    storage->attributeTable(kParagraphTable)->ReplaceObjectAtIndex(1, body.get());
    storage->addObject(bold.get(), kCharacterTable, {2, 3});

    Range range;
    Ref<Font> font = storage->fontAtCharIndex(4, 200, &range);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->fontName(), QStringLiteral("TolvaneTestSans-Bold"));
    EXPECT_FLOAT_EQ(font->pointSize(), 20);
    EXPECT_EQ(range, (Range{3, 2})) << "the bold run within the second paragraph";
    font = storage->fontAtCharIndex(5, 100, &range);
    EXPECT_EQ(font->fontName(), QStringLiteral("TolvaneTestSans-Regular"));
    EXPECT_FLOAT_EQ(font->pointSize(), 10);
}

TEST(KRWPStorageStylesTest, ABackgroundFillComesFromAParagraphOrACharacterRunMeetingTheRange)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    auto fillMap = Dictionary::make({{str(KRWPFillProperty()), str(QStringLiteral("fill"))}});
    Ref<KRWPParagraphStyle> filled = makeParagraphStyle(QStringLiteral("filled"), fillMap.get());
    auto backgroundMap = Dictionary::make({{str(KRWPTextBackgroundProperty()), str(QStringLiteral("yellow"))}});
    Ref<KRWPParagraphStyle> highlighted = makeParagraphStyle(QStringLiteral("highlighted"), backgroundMap.get());
    Ref<KRWPCharacterStyle> marker = makeCharacterStyle(QStringLiteral("marker"), backgroundMap.get());
    // Paragraphs "ab\n" (filled), "cd\n" (plain), "ef\n" (highlighted), "ghij" with "h" marked.
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("ab\ncd\nef\nghij"));
    KRWPAttributeTable* paragraphs = storage->attributeTable(kParagraphTable);
    ASSERT_EQ(paragraphs->Count(), 4u);
    paragraphs->ReplaceObjectAtIndex(0, filled.get());
    paragraphs->ReplaceObjectAtIndex(2, highlighted.get());
    storage->addObject(marker.get(), kCharacterTable, {10, 1});

    struct Case {
        Range range;
        bool fill;
    } cases[] = {
        {{3, 3}, false},  // the plain paragraph
        {{2, 2}, true},   // reaching back into the filled paragraph
        {{5, 1}, false},  // the plain paragraph's break
        {{5, 2}, true},   // into the highlighted one
        {{9, 1}, false},  // "g"
        {{9, 2}, true},   // "gh": the marked character
        {{10, 0}, true},  // an empty range asks at its location
        {{11, 0}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.range.location << ", " << test.range.length);
        EXPECT_EQ(storage->hasBackgroundFillForRange(test.range), test.fill);
    }
}

TEST(KRWPStorageStylesTest, GlyphVariantsMeetingARangeTakeTheFontOfTheirStylesOrGo)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    auto sansMap = Dictionary::make({{str(KRWPFontNameProperty()), str(QStringLiteral("Sans-A"))}});
    Ref<KRWPParagraphStyle> body = makeParagraphStyle(QStringLiteral("body"), sansMap.get());
    auto otherMap = Dictionary::make({{str(KRWPFontNameProperty()), str(QStringLiteral("Sans-B"))}});
    Ref<KRWPCharacterStyle> other = makeCharacterStyle(QStringLiteral("other"), otherMap.get());
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("abcdefgh"));
    storage->attributeTable(kParagraphTable)->ReplaceObjectAtIndex(0, body.get());
    storage->addObject(other.get(), kCharacterTable, {4, 2});

    auto selectorFor = [](const char* fontName) {
        Ref<KRWPGlyphSelector> selector = KRWPGlyphSelector::create({0, 7}, nullptr);
        if (fontName)
            selector->setFontName(QString::fromLatin1(fontName));
        return selector;
    };
    struct Case {
        const char* name;
        Range run;
        Ref<KRWPGlyphSelector> selector;
        const char* fontAfter;  // null: the run is gone
    } cases[] = {
        {"before the range", {0, 1}, selectorFor("Wrong"), "Wrong"},
        {"covering the range's start, without a font", {1, 2}, selectorFor(nullptr), "Sans-A"},
        {"with the paragraph's font", {3, 1}, selectorFor("Sans-A"), "Sans-A"},
        {"in another font than its character style's", {5, 1}, selectorFor("Sans-A"), nullptr},
        {"at the range's end", {6, 1}, selectorFor("Wrong"), "Wrong"},
        {"after the range, without a font", {7, 1}, selectorFor(nullptr), ""},
    };
    for (const Case& test : cases)
        storage->addGlyphVariantData(test.selector.get(), test.run);

    storage->fixGlyphVariantFontsForRange({2, 4});

    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Range run;
        Object* found = storage->glyphVariantDataAtCharIndex(test.run.location, &run);
        if (!test.fontAfter) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_EQ(found, test.selector.get());
        EXPECT_EQ(run, test.run);
        if (*test.fontAfter) {
            EXPECT_EQ(test.selector->fontName(), QString::fromLatin1(test.fontAfter));
        } else {
            EXPECT_TRUE(test.selector->fontName().isNull()) << "left untouched";
        }
    }
}
