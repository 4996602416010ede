#include "KRWPStylesheetAdditions.h"

#include "ScrivelTestSupport.h"

#include "KRWPCharacterStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"

#include "TestSupport.h"

#include "KRUMutableRetainedPointerSet.h"
#include "KRUPointerKeyDictionary.h"

#include "MutableDictionary.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "String.h"

#include <gtest/gtest.h>

namespace {

Ref<KRSStyle> addStyle(KRSStylesheet& sheet, const Class& cls, const QString& name, const QString& identifier,
                       std::initializer_list<KeyValue> values = {}, const QString& parent = QString())
{
    KRWPCharacterStyle::registerClass();
    KRWPParagraphStyle::registerClass();
    Ref<Dictionary> map = Dictionary::make(values);
    return sheet.createStyleOfClass(cls, name, identifier, parent, map->isEmpty() ? nullptr : map.get(), false);
}

float fontSizeOf(const KRSStyle* style)
{
    const Ref<Number> size = objectCast<Number>(style->valueForProperty(KRWPFontSizeProperty()));
    return size ? size->floatValue() : -1;
}

int intValueOf(const KRSStyle* style, const QString& key)
{
    const Ref<Number> value = objectCast<Number>(style->valueForProperty(key));
    return value ? value->intValue() : -100;
}

/// Starts the process-wide identifier counts afresh and puts them back as they were.
class FreshIdentifierCounts {
public:
    FreshIdentifierCounts() : m_saved(KRWPUniqueIdentifierCountsForTesting()) { KRWPSetUniqueIdentifierCountsForTesting({}); }
    ~FreshIdentifierCounts() { KRWPSetUniqueIdentifierCountsForTesting(m_saved); }
    FreshIdentifierCounts(const FreshIdentifierCounts&) = delete;
    FreshIdentifierCounts& operator=(const FreshIdentifierCounts&) = delete;

private:
    QHash<QString, int> m_saved;
};

} // namespace

// Kept first in the file: the counters are shared by the whole process.
TEST(KRWPStylesheetAdditionsTest, UniqueIdentifiersCountOnAcrossStylesheets)
{
    // The numbers count on for the whole process; whatever ran before must not shift them.
    const FreshIdentifierCounts freshCounts;
    Ref<KRSStylesheet> first = scriveltest::makeStylesheet();
    Ref<KRSStylesheet> second = scriveltest::makeStylesheet();
    const Class& cls = KRWPCharacterStyle::staticClass();
    addStyle(*first, cls, QString(), QStringLiteral("character-style-1"));
    EXPECT_EQ(KRWPUniqueIdentifierForClass(*first, cls), QStringLiteral("character-style-2"));
    EXPECT_EQ(KRWPUniqueIdentifierForClass(*second, cls), QStringLiteral("character-style-3"));
    addStyle(*second, cls, QString(), QStringLiteral("character-style-4"));
    EXPECT_EQ(KRWPUniqueIdentifierForClass(*second, cls), QStringLiteral("character-style-5"))
        << "an identifier already present is skipped";
}

TEST(KRWPStylesheetAdditionsTest, FindsStylesByClassAndName)
{
    Ref<KRSStylesheet> sheet = scriveltest::makeStylesheet();
    Ref<KRSStyle> emphasis = addStyle(*sheet, KRWPCharacterStyle::staticClass(), QStringLiteral("Emphasis"),
                                      QStringLiteral("char-emphasis"));
    Ref<KRSStyle> body = addStyle(*sheet, KRWPParagraphStyle::staticClass(), QStringLiteral("Emphasis"),
                                  QStringLiteral("par-emphasis"));
    EXPECT_EQ(KRWPIdentifiedStyleOfClassWithName(*sheet, &KRWPCharacterStyle::staticClass(), QStringLiteral("Emphasis")),
              emphasis.get())
        << "exactly the class: the paragraph style of the same name is not a match";
    EXPECT_EQ(KRWPIdentifiedStyleOfClassWithName(*sheet, &KRWPParagraphStyle::staticClass(), QStringLiteral("Emphasis")),
              body.get());
    EXPECT_EQ(KRWPStylesOfKindOfClass(*sheet, KRWPCharacterStyle::staticClass())->count(), 2u)
        << "paragraph styles are character styles by kind";
    EXPECT_EQ(KRWPIdentifiedStylesOfKindOfClass(*sheet, KRWPParagraphStyle::staticClass())->count(), 1u);

    testsupport::AssertionsAsInProgram inProgram;
    EXPECT_FALSE(KRWPIdentifiedStyleOfClassWithName(*sheet, nullptr, QStringLiteral("Emphasis")));
    EXPECT_FALSE(KRWPIdentifiedStyleOfClassWithName(*sheet, &KRWPCharacterStyle::staticClass(), QString()));
    EXPECT_FALSE(KRWPIdentifiedStyleOfClassWithName(*sheet, &KRWPCharacterStyle::staticClass(), QStringLiteral("")));
}

TEST(KRWPStylesheetAdditionsTest, StylesReferringToEachOtherMapWithoutLooping)
{
    Ref<KRSStylesheet> source = scriveltest::makeStylesheet();
    Ref<KRSStylesheet> target = scriveltest::makeStylesheet();
    const Class& cls = KRWPParagraphStyle::staticClass();
    Ref<KRSStyle> title = addStyle(*source, cls, QStringLiteral("Title"), QStringLiteral("p-title"));
    Ref<KRSStyle> text = addStyle(*source, cls, QStringLiteral("Text"), QStringLiteral("p-text"));
    title->setValue(text, KRWPFollowingParagraphStyleProperty());
    text->setValue(title, KRWPFollowingParagraphStyleProperty());

    int begins = 0;
    int ends = 0;
    NotificationToken begin = NotificationCenter::defaultCenter().addObserver(
        kKRWPBeginMapStylesNotification, target.get(), [&](Notification&) { ++begins; });
    NotificationToken end = NotificationCenter::defaultCenter().addObserver(
        kKRWPEndMapStylesNotification, target.get(), [&](Notification&) { ++ends; });
    Ref<KRUPointerKeyDictionary> map = KRWPMapStylesFromArray(*target, {title, text}, nullptr, KRWPStyleMapVariation);
    begin = NotificationToken();
    end = NotificationToken();
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);

    KRSStyle* newTitle = KRWPMappedStyle(map.get(), title.get());
    KRSStyle* newText = KRWPMappedStyle(map.get(), text.get());
    ASSERT_TRUE(newTitle && newText);
    EXPECT_EQ(newTitle->stylesheet(), target.get());
    EXPECT_EQ(newText->stylesheet(), target.get());
    EXPECT_EQ(newTitle->valueForProperty(KRWPFollowingParagraphStyleProperty()).get(), newText);
    EXPECT_EQ(newText->valueForProperty(KRWPFollowingParagraphStyleProperty()).get(), newTitle);
}

TEST(KRWPStylesheetAdditionsTest, ParentsMapBeforeTheirChildren)
{
    Ref<KRSStylesheet> source = scriveltest::makeStylesheet();
    Ref<KRSStylesheet> target = scriveltest::makeStylesheet();
    const Class& cls = KRWPParagraphStyle::staticClass();
    Ref<KRSStyle> base = addStyle(*source, cls, QString(), QStringLiteral("p-base"),
                                  {{KRWPFontSizeProperty(), Number::fromFloat(10)}});
    Ref<KRSStyle> child = addStyle(*source, cls, QString(), QStringLiteral("p-child"),
                                   {{KRWPFontSizeProperty(), Number::fromFloat(14)}}, QStringLiteral("p-base"));
    Ref<KRUPointerKeyDictionary> map = KRWPMapStylesFromArray(*target, {child, base}, nullptr, KRWPStyleMapVariation);
    KRSStyle* newChild = KRWPMappedStyle(map.get(), child.get());
    KRSStyle* newBase = KRWPMappedStyle(map.get(), base.get());
    ASSERT_TRUE(newChild && newBase);
    EXPECT_EQ(newChild->parent(), newBase);
    EXPECT_EQ(fontSizeOf(newChild), 14.0f);
}

TEST(KRWPStylesheetAdditionsTest, CounterpartsDifferingWithinAMillionthStay)
{
    const Class& cls = KRWPCharacterStyle::staticClass();
    struct Case {
        float sourceSize;
        bool keepsCounterpart;
    };
    const Case cases[] = {{12.0f, true}, {12.000005f, true}, {12.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sourceSize);
        Ref<KRSStylesheet> source = scriveltest::makeStylesheet();
        Ref<KRSStylesheet> target = scriveltest::makeStylesheet();
        Ref<KRSStyle> theirs = addStyle(*target, cls, QStringLiteral("Emphasis"), QStringLiteral("t-emphasis"),
                                        {{KRWPFontSizeProperty(), Number::fromFloat(12)}});
        Ref<KRSStyle> ours = addStyle(*source, cls, QStringLiteral("Emphasis"), QStringLiteral("s-emphasis"),
                                      {{KRWPFontSizeProperty(), Number::fromFloat(c.sourceSize)}});
        Ref<KRUPointerKeyDictionary> map = KRWPMapStylesFromArray(*target, {ours}, nullptr, KRWPStyleMapVariation);
        KRSStyle* counterpart = KRWPMappedStyle(map.get(), ours.get());
        ASSERT_TRUE(counterpart);
        EXPECT_EQ(fontSizeOf(theirs.get()), 12.0f) << "the counterpart itself is never changed";
        if (c.keepsCounterpart) {
            EXPECT_EQ(counterpart, theirs.get());
            continue;
        }
        EXPECT_TRUE(counterpart->isAnonymous());
        EXPECT_EQ(counterpart->parent(), theirs.get());
        EXPECT_EQ(fontSizeOf(counterpart), c.sourceSize);
    }
}

TEST(KRWPStylesheetAdditionsTest, MapTypesTreatADifferingCounterpartEachTheirWay)
{
    const Class& cls = KRWPParagraphStyle::staticClass();
    for (int type : {1, 2, 3, 4}) {
        SCOPED_TRACE(type);
        Ref<KRSStylesheet> source = scriveltest::makeStylesheet();
        Ref<KRSStylesheet> target = scriveltest::makeStylesheet();
        Ref<KRSStyle> theirs = addStyle(*target, cls, QStringLiteral("Quote"), QStringLiteral("t-quote"),
                                        {{KRWPFontSizeProperty(), Number::fromFloat(12)}});
        Ref<KRSStyle> ours = addStyle(*source, cls, QStringLiteral("Quote"), QStringLiteral("s-quote"),
                                      {{KRWPFontSizeProperty(), Number::fromFloat(18)}});
        Ref<KRUPointerKeyDictionary> map = KRWPMapStylesFromArray(*target, {ours}, nullptr, type);
        KRSStyle* counterpart = KRWPMappedStyle(map.get(), ours.get());
        ASSERT_TRUE(counterpart);
        switch (type) {
        case KRWPStyleMapNewStyle:
            EXPECT_NE(counterpart, theirs.get());
            EXPECT_TRUE(counterpart->isIdentified());
            EXPECT_EQ(counterpart->name(), QStringLiteral("Quote 2"));
            EXPECT_EQ(fontSizeOf(counterpart), 18.0f);
            EXPECT_EQ(fontSizeOf(theirs.get()), 12.0f);
            break;
        case KRWPStyleMapOverwrite:
        case KRWPStyleMapReplaceValues:
            EXPECT_EQ(counterpart, theirs.get());
            EXPECT_EQ(fontSizeOf(theirs.get()), 18.0f);
            break;
        case KRWPStyleMapUseExisting:
            EXPECT_EQ(counterpart, theirs.get());
            EXPECT_EQ(fontSizeOf(theirs.get()), 12.0f);
            break;
        }
    }
}

TEST(KRWPStylesheetAdditionsTest, MissingIdentifiedStylesAreCreatedUnderTheirOwnOrAFreshIdentifier)
{
    const Class& cls = KRWPParagraphStyle::staticClass();
    Ref<KRSStylesheet> source = scriveltest::makeStylesheet();
    Ref<KRSStylesheet> target = scriveltest::makeStylesheet();
    Ref<KRSStyle> taken = addStyle(*target, cls, QStringLiteral("Other"), QStringLiteral("shared-id"));
    Ref<KRSStyle> ours = addStyle(*source, cls, QStringLiteral("Mine"), QStringLiteral("shared-id"),
                                  {{KRWPFontSizeProperty(), Number::fromFloat(9)}});
    Ref<KRSStyle> fresh = addStyle(*source, cls, QStringLiteral("Fresh"), QStringLiteral("fresh-id"));
    Ref<KRUPointerKeyDictionary> map = KRWPMapStylesFromArray(*target, {ours, fresh}, nullptr, KRWPStyleMapVariation);
    KRSStyle* mine = KRWPMappedStyle(map.get(), ours.get());
    ASSERT_TRUE(mine);
    EXPECT_NE(mine, taken.get());
    EXPECT_EQ(mine->name(), QStringLiteral("Mine"));
    EXPECT_NE(mine->identifier(), QStringLiteral("shared-id"));
    EXPECT_EQ(fontSizeOf(mine), 9.0f);
    ASSERT_TRUE(KRWPMappedStyle(map.get(), fresh.get()));
    EXPECT_EQ(KRWPMappedStyle(map.get(), fresh.get())->identifier(), QStringLiteral("fresh-id"));
}

TEST(KRWPStylesheetAdditionsTest, OutlineLevelsFindOrMakeTheirHeadings)
{
    Ref<KRSStylesheet> sheet = scriveltest::makeStylesheet();
    const Class& cls = KRWPParagraphStyle::staticClass();
    Ref<KRSStyle> top = addStyle(*sheet, cls, QStringLiteral("Heading 1"), QStringLiteral("p-h1"),
                                 {{KRWPOutlineLevelProperty(), Number::fromInt(0)},
                                  {KRWPOutlineStyleTypeProperty(), Number::fromInt(2)}});
    KRSStyle* third = KRWPParagraphStyleWithOutlineLevel(*sheet, 2);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->name(), QStringLiteral("Heading 3"));
    EXPECT_EQ(third->parent(), top.get());
    EXPECT_EQ(intValueOf(third, KRWPOutlineLevelProperty()), 2);
    EXPECT_TRUE(third->overridesProperty(KRWPOutlineStyleTypeProperty()));
    EXPECT_EQ(KRWPParagraphStyleWithOutlineLevel(*sheet, 2), third) << "asked again, the created style answers";
    EXPECT_EQ(KRWPParagraphStyleWithOutlineLevel(*sheet, 0), top.get());

    KRSStyle* body = KRWPParagraphStyleWithOutlineLevel(*sheet, -1);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->name(), QStringLiteral("Body"));
    EXPECT_FALSE(body->parent());
    EXPECT_EQ(intValueOf(body, KRWPOutlineStyleTypeProperty()), 1);
    EXPECT_EQ(KRWPParagraphStyleWithOutlineLevel(*sheet, -1), body);

    testsupport::AssertionsAsInProgram inProgram;
    EXPECT_FALSE(KRWPParagraphStyleWithOutlineLevel(*sheet, 9));
}

TEST(KRWPStylesheetAdditionsTest, WithoutHeadingsThePlainHeadingBecomesTheTop)
{
    Ref<KRSStylesheet> sheet = scriveltest::makeStylesheet();
    const Class& cls = KRWPParagraphStyle::staticClass();
    Ref<KRSStyle> heading = addStyle(*sheet, cls, QStringLiteral("Heading"), QStringLiteral("p-heading"));
    KRSStyle* second = KRWPParagraphStyleWithOutlineLevel(*sheet, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(intValueOf(heading.get(), KRWPOutlineLevelProperty()), 0);
    EXPECT_EQ(intValueOf(heading.get(), KRWPOutlineStyleTypeProperty()), 2);
    EXPECT_EQ(second->parent(), heading.get());
    EXPECT_EQ(second->name(), QStringLiteral("Heading 2"));
}

TEST(KRWPStylesheetAdditionsTest, CopiesAddedUnderFreshNames)
{
    Ref<KRSStylesheet> sheet = scriveltest::makeStylesheet();
    const Class& cls = KRWPParagraphStyle::staticClass();
    Ref<KRSStyle> quote = addStyle(*sheet, cls, QStringLiteral("Quote"), QStringLiteral("p-quote"),
                                   {{KRWPFontSizeProperty(), Number::fromFloat(11)}});
    Ref<KRSStyle> copy = KRWPCopyAndAddStyle(*sheet, quote.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->stylesheet(), sheet.get());
    EXPECT_NE(copy->identifier(), quote->identifier());
    EXPECT_TRUE(copy->isNamed());
    EXPECT_NE(copy->name(), quote->name());
    EXPECT_EQ(fontSizeOf(copy.get()), 11.0f);

    testsupport::AssertionsAsInProgram inProgram;
    EXPECT_FALSE(KRWPCopyAndAddStyle(*sheet, nullptr));
}

TEST(KRWPStylesheetAdditionsTest, RemovesOnlyUnusedAnonymousStyles)
{
    Ref<KRSStylesheet> sheet = scriveltest::makeStylesheet();
    const Class& cls = KRWPCharacterStyle::staticClass();
    Ref<KRSStyle> named = addStyle(*sheet, cls, QStringLiteral("Kept"), QStringLiteral("c-kept"));
    Ref<KRSStyle> unused = addStyle(*sheet, cls, QString(), QString(), {{KRWPFontSizeProperty(), Number::fromFloat(8)}},
                                    QStringLiteral("c-kept"));
    Ref<KRSStyle> used = addStyle(*sheet, cls, QString(), QString(), {{KRWPFontSizeProperty(), Number::fromFloat(9)}},
                                  QStringLiteral("c-kept"));
    used->incrementUsageCount();
    KRWPRemoveUnusedStyles(*sheet);
    EXPECT_TRUE(sheet->containsStyle(named.get()));
    EXPECT_TRUE(sheet->containsStyle(used.get()));
    EXPECT_FALSE(sheet->containsStyle(unused.get()));
    used->decrementUsageCount();
}

TEST(KRWPStylesheetAdditionsTest, VariationsAndMatchesFollowTheStylesheetsOwnStyle)
{
    Ref<KRSStylesheet> source = scriveltest::makeStylesheet();
    Ref<KRSStylesheet> target = scriveltest::makeStylesheet();
    const Class& cls = KRWPCharacterStyle::staticClass();
    Ref<KRSStyle> ours = addStyle(*target, cls, QStringLiteral("Note"), QStringLiteral("c-note"),
                                  {{KRWPFontSizeProperty(), Number::fromFloat(9)}});
    Ref<KRSStyle> theirs = addStyle(*source, cls, QStringLiteral("Note"), QStringLiteral("c-note"),
                                    {{KRWPFontSizeProperty(), Number::fromFloat(14)}});
    Ref<KRSStyle> variation = KRWPVariationWithStyle(*target, theirs.get());
    ASSERT_TRUE(variation);
    EXPECT_EQ(variation->parent(), ours.get());
    EXPECT_EQ(fontSizeOf(variation.get()), 14.0f);
    EXPECT_FALSE(KRWPVariationWithStyle(*scriveltest::makeStylesheet(), theirs.get())) << "no style of that identifier";

    Ref<Dictionary> nine = Dictionary::make({{KRWPFontSizeProperty(), Number::fromFloat(9)}});
    Ref<Dictionary> ten = Dictionary::make({{KRWPFontSizeProperty(), Number::fromFloat(10)}});
    EXPECT_TRUE(KRWPPropertiesMatchStyleAndAncestors(ours.get(), nine.get(), nullptr, false));
    EXPECT_FALSE(KRWPPropertiesMatchStyleAndAncestors(ours.get(), nine.get(), ten.get(), false));
}

TEST(KRWPStylesheetAdditionsTest, LanguagesChangeOnlyWhereOneIsResolved)
{
    Ref<KRSStylesheet> sheet = scriveltest::makeStylesheet();
    const Class& cls = KRWPCharacterStyle::staticClass();
    Ref<KRSStyle> english = addStyle(*sheet, cls, QStringLiteral("English"), QStringLiteral("c-en"),
                                     {{KRWPLanguageProperty(), str(QStringLiteral("en"))}});
    Ref<KRSStyle> none = addStyle(*sheet, cls, QStringLiteral("None"), QStringLiteral("c-none"));
    KRWPConvertLanguagesTo(*sheet, QStringLiteral("de"));
    EXPECT_EQ(english->valueForProperty(KRWPLanguageProperty())->description(), QStringLiteral("de"));
    EXPECT_FALSE(none->valueForProperty(KRWPLanguageProperty()));
}

TEST(KRWPStylesheetAdditionsTest, OutlineLevelsBelowBodyTextGiveNothing)
{
    Ref<KRSStylesheet> sheet = scriveltest::makeStylesheet();
    testsupport::AssertionsAsInProgram inProgram;
    EXPECT_FALSE(KRWPParagraphStyleWithOutlineLevel(*sheet, -2)) << "reported, and no heading made for it";
    EXPECT_TRUE(KRWPIdentifiedStylesOfKindOfClass(*sheet, KRWPParagraphStyle::staticClass())->isEmpty());
}

TEST(KRWPStylesheetAdditionsTest, AnonymousStylesMapUnderTheirParentsCounterpart)
{
    Ref<KRSStylesheet> source = scriveltest::makeStylesheet();
    Ref<KRSStylesheet> target = scriveltest::makeStylesheet();
    const Class& cls = KRWPCharacterStyle::staticClass();
    Ref<KRSStyle> theirs = addStyle(*target, cls, QStringLiteral("Emphasis"), QStringLiteral("t-emphasis"));
    addStyle(*source, cls, QStringLiteral("Emphasis"), QStringLiteral("s-emphasis"));
    Ref<KRSStyle> variation = addStyle(*source, cls, QString(), QString(),
                                       {{KRWPFontSizeProperty(), Number::fromFloat(20)}}, QStringLiteral("s-emphasis"));
    ASSERT_TRUE(variation->isAnonymous());
    for (int type : {0, 3}) {
        SCOPED_TRACE(type);
        Ref<KRUPointerKeyDictionary> map = KRWPMapStylesFromArray(*target, {variation}, nullptr, type);
        KRSStyle* counterpart = KRWPMappedStyle(map.get(), variation.get());
        ASSERT_TRUE(counterpart);
        EXPECT_TRUE(counterpart->isAnonymous());
        EXPECT_EQ(counterpart->stylesheet(), target.get());
        EXPECT_EQ(counterpart->parent(), theirs.get());
        EXPECT_EQ(fontSizeOf(counterpart), 20.0f);
    }
}
