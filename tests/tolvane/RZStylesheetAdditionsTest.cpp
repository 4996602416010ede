#include "RZStylesheetAdditions.h"

#include "RZGraphicStyleAdditions.h"

#include "KRWPCharacterStyle.h"
#include "KRWPLayoutStyle.h"
#include "KRWPPadding.h"
#include "KRWPTextStyleProperties.h"

#include "KRDGraphicStyle.h"
#include "KRDMediaGridStyle.h"

#include "KRSStylesheet.h"

#include "Dictionary.h"
#include "MutableDictionary.h"
#include "String.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace {

const char* const kLayoutStyleIdentifiers[] = {
    "graphic-shape-layout-style-default",
    "graphic-textbox-layout-style-default",
    "image-cluster-layout-style-default",
    "graphic-generic-body-textbox-layout-style-default",
    "graphic-generic-title-textbox-layout-style-default",
    "graphic-generic-datefield-textbox-layout-style-default",
    "graphic-generic-description-textbox-layout-style-default",
    "graphic-generic-header-textbox-layout-style-default",
    "graphic-generic-footer-textbox-layout-style-default",
    "graphic-generic-blogname-textbox-layout-style-default",
};

Ref<KRSStylesheet> makeSheet()
{
    KRWPLayoutStyle::registerClass();
    KRWPCharacterStyle::registerClass();
    KRDGraphicStyle::registerClass();
    KRDMediaGridStyle::registerClass();
    Ref<KRSStylesheet> sheet = KRSStylesheet::make();
    KRWPLayoutStyle::ensureStylesInStylesheet(sheet.get(), true, false);
    return sheet;
}

std::map<QString, KRSStyle*> identifiedStyles(const KRSStylesheet& sheet)
{
    std::map<QString, KRSStyle*> styles;
    for (const Ref<KRSStyle>& style : sheet.identifiedStyleList())
        styles[style->identifier()] = style.get();
    return styles;
}

void addHyperlinkStyle(KRSStylesheet& sheet, int state)
{
    sheet.createStyleOfClass(KRWPCharacterStyle::staticClass(), QString(),
                             RZDefaultHyperlinkCharacterStyleIdentifier + QString::number(state), QString(), nullptr,
                             false);
}

} // namespace

TEST(RZStylesheetAdditionsTest, DefaultGraphicStyleIsMadeOnceAndAdded)
{
    const Ref<KRSStylesheet> sheet = makeSheet();
    KRDGraphicStyle* first = defaultGraphicStyle(*sheet, 2);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->identifier(), QStringLiteral("graphic-image-style-default"));
    EXPECT_EQ(sheet->styleWithIdentifier(first->identifier()), first);
    EXPECT_EQ(defaultGraphicStyle(*sheet, 2), first);
    // The slideshow picture is made on first use too.
    KRDGraphicStyle* slideshow = defaultGraphicStyle(*sheet, 112);
    ASSERT_TRUE(slideshow);
    EXPECT_EQ(slideshow->identifier(), QStringLiteral("graphic-generic-slideshow-picture-style-default"));

    // A type without default style is reported and adds nothing, however often it is asked for.
    const testsupport::AssertionsAsInProgram asInProgram;
    const testsupport::CapturedLog log;
    const std::size_t before = sheet->orderedStyles().size();
    EXPECT_FALSE(defaultGraphicStyle(*sheet, 5));
    EXPECT_FALSE(defaultGraphicStyle(*sheet, 5));
    EXPECT_EQ(sheet->orderedStyles().size(), before);
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("Unknown graphic style type")));
}

TEST(RZStylesheetAdditionsTest, CreatingAllDefaultStylesKeepsOrRebuildsThem)
{
    const Ref<KRSStylesheet> sheet = makeSheet();
    createAllDefaultGraphicStyles(*sheet, false);
    const std::map<QString, KRSStyle*> made = identifiedStyles(*sheet);
    for (const char* identifier : kLayoutStyleIdentifiers)
        EXPECT_TRUE(made.count(QString::fromLatin1(identifier))) << identifier;
    EXPECT_TRUE(made.count(QStringLiteral("graphic-generic-searchfield-textbox-style-default")));
    EXPECT_TRUE(made.count(QStringLiteral("graphic-musicplaylistlink-style-default")));
    // Types 8 and 112 wait for their first use; the media grid's style stands for 8.
    EXPECT_FALSE(made.count(QStringLiteral("graphic-generic-slideshow-picture-style-default")));
    ASSERT_TRUE(made.count(QStringLiteral("image-cluster-style-default")));
    EXPECT_TRUE(dynamic_cast<KRDMediaGridStyle*>(made.at(QStringLiteral("image-cluster-style-default"))));
    // 10 layout styles, 24 graphic styles, the media grid's and the default layout style.
    EXPECT_EQ(made.size(), 36u);

    auto* body = dynamic_cast<KRWPLayoutStyle*>(made.at(QStringLiteral("graphic-generic-body-textbox-layout-style-default")));
    ASSERT_TRUE(body);
    EXPECT_EQ(body->usageCount(), 1u);
    EXPECT_TRUE(body->name().isNull());
    const Ref<KRWPPadding> padding = objectCast<KRWPPadding>(body->valueForProperty(KRWPPaddingProperty()));
    ASSERT_TRUE(padding);
    EXPECT_EQ(padding->topInset(), 4.0f);
    EXPECT_EQ(body->p_ownMap()->objectForKey(KRWPLayoutParagraphStyleProperty()).get(), KRSStyle::nullValue());
    const Ref<KRWPPadding> imagePadding = objectCast<KRWPPadding>(
        made.at(QStringLiteral("image-cluster-layout-style-default"))->valueForProperty(KRWPPaddingProperty()));
    ASSERT_TRUE(imagePadding);
    EXPECT_EQ(imagePadding->leftInset(), 0.0f);

    createAllDefaultGraphicStyles(*sheet, false);
    EXPECT_EQ(identifiedStyles(*sheet), made);

    // Keep the old styles alive, so that a new one cannot reuse an old address.
    std::vector<Ref<KRSStyle>> old;
    for (const auto& [identifier, style] : made)
        old.push_back(Ref<KRSStyle>::retain(style));
    createAllDefaultGraphicStyles(*sheet, true);
    const std::map<QString, KRSStyle*> rebuilt = identifiedStyles(*sheet);
    EXPECT_EQ(rebuilt.size(), made.size());
    for (const auto& [identifier, style] : made) {
        if (identifier == KRWPLayoutStyle::defaultStyleIdentifier())
            continue;
        EXPECT_NE(rebuilt.at(identifier), style) << identifier.toStdString();
    }
}

TEST(RZStylesheetAdditionsTest, UsageCountsOfTheDefaultStyles)
{
    const Ref<KRSStylesheet> sheet = makeSheet();
    incrementUsageCountsOfGraphicDefaultStyles(*sheet);
    const std::map<QString, KRSStyle*> styles = identifiedStyles(*sheet);
    // No layout style existed, and none is made: the blog name's is neither made nor counted.
    EXPECT_FALSE(styles.count(QStringLiteral("graphic-generic-blogname-textbox-layout-style-default")));
    EXPECT_FALSE(styles.count(QStringLiteral("graphic-shape-layout-style-default")));
    // The graphic styles counted are made first; the navigation bar's and the playlist's are not.
    ASSERT_TRUE(styles.count(QStringLiteral("graphic-shape-style-default")));
    EXPECT_EQ(styles.at(QStringLiteral("graphic-shape-style-default"))->usageCount(), 1u);
    EXPECT_EQ(styles.at(QStringLiteral("image-cluster-style-default"))->usageCount(), 1u);
    EXPECT_FALSE(styles.count(QStringLiteral("graphic-navigationbar-style-default")));
    EXPECT_FALSE(styles.count(QStringLiteral("graphic-musicplaylistlink-style-default")));

    createAllDefaultGraphicStyles(*sheet, false);
    incrementUsageCountsOfGraphicDefaultStyles(*sheet);
    const std::map<QString, KRSStyle*> after = identifiedStyles(*sheet);
    EXPECT_EQ(after.at(QStringLiteral("graphic-shape-style-default"))->usageCount(), 2u);
    EXPECT_EQ(after.at(QStringLiteral("graphic-navigationbar-style-default"))->usageCount(), 0u);
    // Made with a count of one; the blog name's is not counted again.
    EXPECT_EQ(after.at(QStringLiteral("graphic-shape-layout-style-default"))->usageCount(), 2u);
    EXPECT_EQ(after.at(QStringLiteral("graphic-generic-blogname-textbox-layout-style-default"))->usageCount(), 1u);
}

TEST(RZStylesheetAdditionsTest, HyperlinkRulesOfTheStylesThatExist)
{
    const Ref<KRSStylesheet> sheet = makeSheet();
    addHyperlinkStyle(*sheet, 0);
    addHyperlinkStyle(*sheet, 2);
    addHyperlinkStyle(*sheet, 3);

    const Ref<MutableDictionary> rules = hyperlinkCSSStyleRules(*sheet);
    EXPECT_EQ(rules->count(), 2u);
    EXPECT_TRUE(rules->objectForKey(QStringLiteral("a")));
    EXPECT_TRUE(rules->objectForKey(QStringLiteral("a:visited")));
    EXPECT_FALSE(rules->objectForKey(QStringLiteral("a:hover")));

    setHyperlinkCSSPropertiesFunction([](KRWPCharacterStyle& style) {
        Ref<MutableDictionary> properties = MutableDictionary::make();
        properties->setObject(String::make(style.identifier().right(1)), QStringLiteral("state"));
        return Ref<Dictionary>(properties);
    });
    const Ref<MutableDictionary> mapped = hyperlinkCSSStyleRules(*sheet);
    setHyperlinkCSSPropertiesFunction({});
    const Ref<Dictionary> visited = objectCast<Dictionary>(mapped->objectForKey(QStringLiteral("a:visited")));
    ASSERT_TRUE(visited);
    EXPECT_EQ(visited->objectForKey(QStringLiteral("state"))->description(), QStringLiteral("2"));
}

TEST(RZStylesheetAdditionsTest, ConsistencyCheck)
{
    RZInstallStylesheetAdditions();
    const Ref<KRSStylesheet> sheet = makeSheet();
    createAllDefaultGraphicStyles(*sheet, false);
    {
        const testsupport::CapturedLog log;
        appSpecificValidate(*sheet);
        EXPECT_TRUE(log.messages().isEmpty()) << log.messages().join('\n').toStdString();
    }

    // A style that claims another stylesheet.
    const Ref<KRSStylesheet> other = KRSStylesheet::make();
    KRSStyle* shape = sheet->styleWithIdentifier(QStringLiteral("graphic-shape-style-default"));
    ASSERT_TRUE(shape);
    shape->p_setStylesheet(other.get());
    const testsupport::AssertionsAsInProgram asInProgram;
    const testsupport::CapturedLog log;
    sheet->appSpecificValidate();
    shape->p_setStylesheet(sheet.get());
    const QStringList messages = log.messages();
    const QString joined = messages.join('\n');
    EXPECT_TRUE(joined.contains(QStringLiteral("Invalid KRDGraphicStyle 0x")));
    EXPECT_TRUE(joined.contains(QStringLiteral(" named \"graphic-shape-style-default\": Style has incorrect stylesheet")))
        << joined.toStdString();
    EXPECT_TRUE(messages.contains(QStringLiteral("\t\tAnd has no parent either"))) << joined.toStdString();
    EXPECT_TRUE(joined.contains(QStringLiteral("stop in debugger")));
}

TEST(RZStylesheetAdditionsTest, ComparesStylesByNameWithNumbers)
{
    KRWPLayoutStyle::registerClass();
    const auto named = [](const char* name) {
        return KRSStyle::createOfClass(KRWPLayoutStyle::staticClass(), QString::fromLatin1(name), QString(), QString(),
                                       nullptr, false);
    };
    struct Case {
        const char* first;
        const char* second;
        int order;
    };
    const Case cases[] = {
        {"Heading 2", "Heading 10", -1}, {"Heading 10", "Heading 2", 1}, {"heading", "HEADING", 0},
        {"Body", "caption", -1},         {"Item 007", "Item 7", 0},      {"Item", "Item 1", -1},
        {"a10b", "a10c", -1},            {"", "a", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " vs " << c.second);
        const Ref<KRSStyle> a = named(c.first);
        const Ref<KRSStyle> b = named(c.second);
        EXPECT_EQ(RZCompareStylesByName(a.get(), b.get()), c.order);
    }
}
