#include "KRWPStyles.h"

#include "ScrivelTestSupport.h"

#include "KRWPCharacterStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"

#include "TestSupport.h"

#include "KRURulerUnits.h"

#include "Color.h"
#include "MutableDictionary.h"
#include "Number.h"

#include <gtest/gtest.h>

namespace {

Ref<KRWPParagraphStyle> stylesTestParagraph(KRSStylesheet& sheet, const QString& name, const QString& parent = {})
{
    KRWPParagraphStyle::registerClass();
    Ref<KRWPParagraphStyle> style = KRSStyle::createAs<KRWPParagraphStyle>(name, name, parent, nullptr);
    sheet.addStyle(style.get());
    return style;
}

} // namespace

TEST(KRWPStylesTest, NewNamesCountOnFromTheParentsName)
{
    Ref<KRSStylesheet> sheet = scriveltest::makeStylesheet();
    stylesTestParagraph(*sheet, QStringLiteral("Heading 2"));
    stylesTestParagraph(*sheet, QStringLiteral("Heading 3"));
    stylesTestParagraph(*sheet, QStringLiteral("Style 2"));
    const Class& cls = KRWPParagraphStyle::staticClass();
    struct Case {
        QString parent;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("Heading 2"), QStringLiteral("Heading 4")}, {QStringLiteral("Title "), QStringLiteral("Title 2")},
        {QStringLiteral("7"), QStringLiteral("8")},                 {QStringLiteral(""), QStringLiteral("2")},
        {QString(), QStringLiteral("Style 3")},                     {QStringLiteral("Body"), QStringLiteral("Body 2")},
        {QStringLiteral("H2"), QStringLiteral("H2 2")},             {QStringLiteral(" 5"), QStringLiteral("6")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parent.toStdString());
        EXPECT_EQ(KRWPUniqueNameWithParentName(c.parent, cls, sheet.get()), c.expected);
    }
    // From the parent style itself: its class and stylesheet are taken.
    Ref<KRWPParagraphStyle> heading = objectCast<KRWPParagraphStyle>(Ref<KRSStyle>::retain(
        sheet->styleWithIdentifier(QStringLiteral("Heading 2"))));
    ASSERT_TRUE(heading);
    EXPECT_EQ(KRWPUniqueNameWithParent(heading.get(), nullptr, nullptr), QStringLiteral("Heading 4"));
}

TEST(KRWPStylesTest, ColoursOutsideTheListsAreNamedByHueAndBrightness)
{
    struct Case {
        Ref<Color> color;
        const char* expected;
    };
    const Case cases[] = {
        {Color::calibratedRGB(0.5f, 0.5f, 0.5f), "Gray"},     {Color::calibratedHSB(0.08f, 1, 0.5f), "Brown"},
        {Color::calibratedHSB(0.08f, 1, 0.9f), "Orange"},     {Color::calibratedHSB(0.95f, 1, 1), "Red"},
        {Color::calibratedRGB(0.01f, 0.0f, 0.01f), "Black"},  {Color::calibratedHSB(0.8f, 1, 0.5f), "Purple"},
        {Color::calibratedWhite(1), "White"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(KRWPColorName(*c.color), QString::fromLatin1(c.expected));
    }
}

TEST(KRWPStylesTest, SeparatorsAndParents)
{
    QString empty;
    KRWPAppendPropertyNameSeparator(empty);
    EXPECT_TRUE(empty.isEmpty());
    QString bold = QStringLiteral("Bold");
    KRWPAppendPropertyNameSeparator(bold);
    EXPECT_EQ(bold, QStringLiteral("Bold, "));

    Ref<KRSStylesheet> sheet = scriveltest::makeStylesheet();
    Ref<KRWPParagraphStyle> root = stylesTestParagraph(*sheet, QStringLiteral("root"));
    Ref<KRWPParagraphStyle> middle = stylesTestParagraph(*sheet, QStringLiteral("middle"), QStringLiteral("root"));
    Ref<KRWPParagraphStyle> leaf = stylesTestParagraph(*sheet, QStringLiteral("leaf"), QStringLiteral("middle"));
    EXPECT_TRUE(KRWPStyleIsRoot(*root));
    EXPECT_FALSE(KRWPStyleIsRoot(*leaf));
    EXPECT_TRUE(KRWPStyleIsChildOfStyle(*leaf, *root));
    EXPECT_FALSE(KRWPStyleIsChildOfStyle(*leaf, *leaf));
    EXPECT_FALSE(KRWPStyleIsChildOfStyle(*root, *middle));
}

TEST(KRWPStylesTest, ColoursOfTheNamedListsAreNamedByTheirKeys)
{
    // The lists come first: an exact list colour takes its key, a near one the hue's word.
    EXPECT_EQ(KRWPColorName(*Color::calibratedRGB(0.8f, 0.36f, 0.26f)), QStringLiteral("Terracotta"));
    EXPECT_EQ(KRWPColorName(*Color::calibratedRGB(1, 0.5f, 0)), QStringLiteral("Orange"));
    EXPECT_EQ(KRWPColorName(*Color::calibratedRGB(0.81f, 0.36f, 0.26f)), QStringLiteral("Red"));
}

TEST(KRWPStylesTest, RemovableStylesAreUnusedUnlockedNonRootsWithRemovableChildren)
{
    Ref<KRSStylesheet> sheet = scriveltest::makeStylesheet();
    Ref<KRWPParagraphStyle> root = stylesTestParagraph(*sheet, QStringLiteral("root"));
    Ref<KRWPParagraphStyle> middle = stylesTestParagraph(*sheet, QStringLiteral("middle"), QStringLiteral("root"));
    Ref<KRWPParagraphStyle> leaf = stylesTestParagraph(*sheet, QStringLiteral("leaf"), QStringLiteral("middle"));
    EXPECT_FALSE(KRWPStyleCanRemove(*root));
    EXPECT_TRUE(KRWPStyleCanRemove(*middle));
    leaf->p_setIsLocked(true);
    EXPECT_FALSE(KRWPStyleCanRemove(*middle));
    leaf->p_setIsLocked(false);
    leaf->p_setUsageCount(1);
    EXPECT_FALSE(KRWPStyleCanRemove(*middle));
    leaf->p_setUsageCount(0);
    EXPECT_FALSE(KRWPStyleHasAnonymousChildren(*middle));
    Ref<KRWPParagraphStyle> anonymous = KRSStyle::createAs<KRWPParagraphStyle>(QString(), QString(), QStringLiteral("middle"), nullptr);
    sheet->addStyle(anonymous.get());
    EXPECT_TRUE(KRWPStyleHasAnonymousChildren(*middle));
}

TEST(KRWPStylesTest, NullStylesNameOrderAndDisplay)
{
    KRWPParagraphStyle::registerClass();
    Ref<KRWPParagraphStyle> none =
        KRSStyle::createAs<KRWPParagraphStyle>(QStringLiteral("None"), KRWPParagraphStyle::nullStyleIdentifier(), QString(), nullptr);
    Ref<KRWPParagraphStyle> character =
        KRSStyle::createAs<KRWPParagraphStyle>(QStringLiteral("X"), QStringLiteral("character-style-null"), QString(), nullptr);
    EXPECT_TRUE(KRWPStyleIsNullStyle(*none));
    EXPECT_FALSE(KRWPStyleIsNullStyle(*character));
    EXPECT_TRUE(KRWPStyleIsDisplayable(*none));
    EXPECT_FALSE(KRWPStyleIsDisplayable(*KRSStyle::createAs<KRWPParagraphStyle>(QStringLiteral("A"), QString(), QString(), nullptr)));

    auto named = [](const char* name) {
        return KRSStyle::createAs<KRWPParagraphStyle>(QString::fromLatin1(name), QString::fromLatin1(name), QString(), nullptr);
    };
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    const Case cases[] = {{"Heading 2", "Heading 10", -1}, {"body", "Body", 0}, {"Caption", "body", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(KRWPStyleNameCompare(*named(c.a), *named(c.b)), c.order);
    }
}

TEST(KRWPStylesTest, EquivalenceFollowsReferencedStylesAndStopsAtRings)
{
    Ref<KRSStylesheet> sheet = scriveltest::makeStylesheet();
    const QString next = KRWPFollowingParagraphStyleProperty();
    Ref<KRWPParagraphStyle> body = stylesTestParagraph(*sheet, QStringLiteral("body"));
    Ref<KRWPParagraphStyle> bodyCopy = stylesTestParagraph(*sheet, QStringLiteral("body copy"));
    Ref<KRWPParagraphStyle> first = stylesTestParagraph(*sheet, QStringLiteral("first"));
    Ref<KRWPParagraphStyle> second = stylesTestParagraph(*sheet, QStringLiteral("second"));
    first->setValue(body, next);
    second->setValue(bodyCopy, next);
    // Differ only in the referenced styles, which are alike.
    EXPECT_TRUE(KRWPStyleIsEquivalentToStyle(*first, second.get()));
    bodyCopy->setValue(Number::fromBool(true), KRWPFontBoldProperty());
    EXPECT_FALSE(KRWPStyleIsEquivalentToStyle(*first, second.get()));
    bodyCopy->removeValueForProperty(KRWPFontBoldProperty());

    // Two rings of styles that follow each other: the search ends, and they do not count as alike.
    Ref<KRWPParagraphStyle> a1 = stylesTestParagraph(*sheet, QStringLiteral("a1"));
    Ref<KRWPParagraphStyle> a2 = stylesTestParagraph(*sheet, QStringLiteral("a2"));
    Ref<KRWPParagraphStyle> b1 = stylesTestParagraph(*sheet, QStringLiteral("b1"));
    Ref<KRWPParagraphStyle> b2 = stylesTestParagraph(*sheet, QStringLiteral("b2"));
    a1->setValue(a2, next);
    a2->setValue(a1, next);
    b1->setValue(b2, next);
    b2->setValue(b1, next);
    EXPECT_FALSE(KRWPStyleIsEquivalentToStyle(*a1, b1.get()));
    EXPECT_TRUE(KRWPStyleIsEquivalentToStyle(*a1, a1.get()));
    EXPECT_FALSE(KRWPStyleIsEquivalentToStyle(*a1, nullptr));
    a1->setValue(nullptr, next);
    a2->setValue(nullptr, next);
    b1->setValue(nullptr, next);
    b2->setValue(nullptr, next);
    first->setValue(nullptr, next);
    second->setValue(nullptr, next);
}

TEST(KRWPStylesTest, CollapsedEqualityOfAVariationAndItsParent)
{
    Ref<KRSStylesheet> sheet = scriveltest::makeStylesheet();
    Ref<KRWPParagraphStyle> body = stylesTestParagraph(*sheet, QStringLiteral("body"));
    Ref<KRWPParagraphStyle> variation = KRSStyle::createAs<KRWPParagraphStyle>(QString(), QString(), QStringLiteral("body"), nullptr);
    sheet->addStyle(variation.get());
    EXPECT_TRUE(KRWPStyleIsEqual(variation.get(), body.get(), true));
    EXPECT_FALSE(KRWPStyleIsEqual(variation.get(), body.get(), false));
    EXPECT_FALSE(KRWPStyleIsEqual(variation.get(), nullptr, true));
    variation->setValue(Number::fromFloat(30), KRWPFontSizeProperty());
    EXPECT_FALSE(KRWPStyleIsEqual(variation.get(), body.get(), true));
}

TEST(KRWPStylesTest, DifferenceDescriptionsOfRemovedChangedAndIdenticalStyles)
{
    Ref<KRSStylesheet> sheet = scriveltest::makeStylesheet();
    Ref<KRWPParagraphStyle> body = stylesTestParagraph(*sheet, QStringLiteral("Body"));
    EXPECT_EQ(KRWPStyleDifferenceDescription(body.get(), nullptr, nullptr), QStringLiteral("Removed Body"));
    EXPECT_TRUE(KRWPStyleDifferenceDescription(nullptr, nullptr, nullptr).isNull());

    auto variation = [&](bool bold) {
        Ref<MutableDictionary> map = MutableDictionary::make();
        map->setObject(Number::fromBool(bold), KRWPFontBoldProperty());
        Ref<KRWPParagraphStyle> style = KRSStyle::createAs<KRWPParagraphStyle>(QString(), QString(), QStringLiteral("Body"), map.get());
        sheet->addStyle(style.get());
        return style;
    };
    Ref<KRWPParagraphStyle> bold = variation(true);
    Ref<KRWPParagraphStyle> alsoBold = variation(true);
    Ref<KRWPParagraphStyle> notBold = variation(false);
    // Two identical anonymous siblings: nothing differs.
    EXPECT_EQ(KRWPStyleDifferenceDescription(bold.get(), alsoBold.get(), nullptr), QStringLiteral(" "));
    // Siblings that differ: the current one's value.
    EXPECT_EQ(KRWPStyleDifferenceDescription(bold.get(), notBold.get(), nullptr), QStringLiteral("Not Bold"));
    // A variation against its identified parent: its overrides.
    EXPECT_EQ(KRWPStyleDifferenceDescription(body.get(), bold.get(), nullptr), QStringLiteral("Bold"));
    // Without a base: the overrides alone.
    EXPECT_EQ(KRWPStyleDifferenceDescription(nullptr, bold.get(), nullptr), QStringLiteral("Bold"));
    // The base's parent is the current style: what the base added, taken back.
    EXPECT_EQ(KRWPStyleDifferenceDescription(bold.get(), body.get(), nullptr), QStringLiteral("Removed Bold"));
}

TEST(KRWPStylesTest, PointTextsFollowTheRulerUnits)
{
    EXPECT_EQ(KRWPValueAndPoint(QStringLiteral("12")), QStringLiteral("12 point"));
    KRURulerUnits& units = KRURulerUnits::instance();
    const std::int32_t saved = units.rulerUnits();
    struct Case {
        std::int32_t units;
        const char* expected;
    };
    const Case cases[] = {{0, "1 inch"}, {1, "2.5 centimeter"}, {2, "72 point"}, {3, "6 pica"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        units.setRulerUnits(c.units);
        EXPECT_EQ(KRWPPointsValueAndRulerUnits(72), QString::fromLatin1(c.expected));
    }
    units.setRulerUnits(saved);
}

TEST(KRWPStylesTest, CharacterStyleVariationsCarryOnlyWhatTheTextNeeds)
{
    KRWPCharacterStyle::registerClass();
    KRWPParagraphStyle::registerClass();
    Ref<KRSStylesheet> sheet = scriveltest::makeStylesheet();
    KRWPCharacterStyle::ensureStylesInStylesheet(sheet.get(), true, true);
    Ref<MutableDictionary> boldMap = MutableDictionary::make();
    boldMap->setObject(Number::fromBool(true), KRWPFontBoldProperty());
    Ref<KRSStyle> boldParagraph = sheet->createStyleOfClass(KRWPParagraphStyle::staticClass(), QStringLiteral("Bold"),
                                                            QStringLiteral("para-bold"), QString(), boldMap.get(), false);
    Ref<KRSStyle> emphasis = sheet->createStyleOfClass(KRWPCharacterStyle::staticClass(), QStringLiteral("Emphasis"),
                                                       QStringLiteral("char-emphasis"), QString(), nullptr, false);
    KRSStyle* nullCharacter = sheet->styleWithIdentifier(KRWPCharacterStyle::nullStyleIdentifier());
    ASSERT_TRUE(nullCharacter);

    EXPECT_FALSE(KRWPVariationOfCharacterStyle(*sheet, nullptr, boldParagraph.get(), boldMap.get(), false))
        << "the paragraph is bold already: the run needs no character style";
    EXPECT_FALSE(KRWPVariationOfCharacterStyle(*sheet, emphasis.get(), boldParagraph.get(), boldMap.get(), false))
        << "a style that adds nothing over the paragraph is not needed either";

    Ref<MutableDictionary> sized = MutableDictionary::make();
    sized->setObject(Number::fromFloat(20), KRWPFontSizeProperty());
    Ref<KRSStyle> variation = KRWPVariationOfCharacterStyle(*sheet, emphasis.get(), boldParagraph.get(), sized.get(), false);
    ASSERT_TRUE(variation);
    EXPECT_EQ(variation->parent(), emphasis.get());
    EXPECT_TRUE(variation->isAnonymous());

    // Over an anonymous style the variation is of its parent and keeps the style's own overrides.
    Ref<MutableDictionary> italic = MutableDictionary::make();
    italic->setObject(Number::fromBool(true), KRWPFontItalicProperty());
    Ref<KRSStyle> both = KRWPVariationOfCharacterStyle(*sheet, variation.get(), boldParagraph.get(), italic.get(), false);
    ASSERT_TRUE(both);
    EXPECT_EQ(both->parent(), emphasis.get());
    EXPECT_TRUE(both->overridesProperty(KRWPFontSizeProperty()));
    EXPECT_TRUE(both->overridesProperty(KRWPFontItalicProperty()));

    Ref<KRSStyle> fromNothing = KRWPVariationOfCharacterStyle(*sheet, nullptr, boldParagraph.get(), sized.get(), false);
    ASSERT_TRUE(fromNothing);
    EXPECT_EQ(fromNothing->parent(), nullCharacter) << "without a character style, of the null character style";
    EXPECT_FALSE(fromNothing->overridesProperty(KRWPFontBoldProperty()));

    testsupport::AssertionsAsInProgram inProgram;
    EXPECT_FALSE(KRWPVariationOfCharacterStyle(*sheet, emphasis.get(), nullptr, sized.get(), false));
}
