#include "KRWPStorage.h"

#include "ScrivelTestSupport.h"

#include "KRWPAttributeTable.h"
#include "KRWPCharacterStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"

#include "Dictionary.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"

#include <gtest/gtest.h>

using namespace scriveltest;

namespace {

/// A stylesheet with paragraph styles by name, each of its own font size.
struct Styles {
    Ref<KRSStylesheet> sheet = makeStylesheet();

    KRSStyle* paragraph(const QString& name, float fontSize)
    {
        KRWPParagraphStyle::registerClass();
        KRWPCharacterStyle::registerClass();
        if (KRSStyle* existing = sheet->styleWithIdentifier(name))
            return existing;
        Ref<Dictionary> map = Dictionary::make({{str(KRWPFontSizeProperty()), Number::fromFloat(fontSize)}});
        return sheet->createStyleOfClass(KRWPParagraphStyle::staticClass(), name, name, QString(), map.get(), false).get();
    }

    /// A text box with the text, its paragraphs styled in order.
    Ref<KRWPStorage> storage(const QString& text, const QStringList& styles)
    {
        Ref<KRWPStorage> result = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, text);
        KRWPAttributeTable* paragraphs = result->attributeTable(kParagraphTable);
        for (int i = 0; i < styles.size() && std::uint32_t(i) < paragraphs->Count(); ++i)
            paragraphs->ReplaceObjectAtIndex(std::uint32_t(i), paragraph(styles[i], 10 + 2 * i));
        return result;
    }
};

QStringList paragraphStyleNames(const KRWPStorage& storage)
{
    QStringList names;
    for (std::uint32_t i = 0; i < storage.paragraphCount(); ++i) {
        KRSStyle* style = storage.paragraphStyleAtParIndex(i);
        names << (style ? style->name() : QStringLiteral("-"));
    }
    return names;
}

/// Pastes the source over the range as a paste does: facts first, then the text, then the rules.
void paste(KRWPStorage& destination, KRWPStorage& source, Range range)
{
    Ref<MutableDictionary> rules = destination.ruleDataForStyleMappingOfSourceStorage(&source, range, 0);
    destination.replaceCharactersInRangeWithStorage(range, &source, nullptr, nullptr);
    destination.applyRuleDataForStyleMapping(rules.get());
}

float shownFontSize(const KRWPStorage& storage, std::uint32_t c)
{
    const Ref<Number> size = objectCast<Number>(storage.valueForCharacterProperty(KRWPFontSizeProperty(), c));
    return size ? size->floatValue() : -1;
}

} // namespace

TEST(KRWPStorageStyleMappingTest, OneParagraphInsideAnotherKeepsItsStyleAndLevelAndShowsThePastedLook)
{
    Styles styles;
    Ref<KRWPStorage> destination = styles.storage(QStringLiteral("Hello world"), {QStringLiteral("Body")});
    destination->setParagraphLevelAtParIndex(2, 0);
    styles.paragraph(QStringLiteral("Big"), 30);
    Ref<KRWPStorage> source = styles.storage(QStringLiteral("XY"), {QStringLiteral("Big")});
    const float bodySize = shownFontSize(*destination, 0);
    ASSERT_EQ(bodySize, 10.0f);

    paste(*destination, *source, {5, 0});
    EXPECT_EQ(destination->stringWithoutNullTerminator(), QStringLiteral("HelloXY world"));
    EXPECT_EQ(paragraphStyleNames(*destination), QStringList{QStringLiteral("Body")});
    EXPECT_EQ(destination->paragraphLevelAtParIndex(0), 2u);
    EXPECT_EQ(shownFontSize(*destination, 5), 30.0f) << "the pasted characters show the pasted paragraph's size";
    EXPECT_EQ(shownFontSize(*destination, 6), 30.0f);
    EXPECT_EQ(shownFontSize(*destination, 4), bodySize);
    EXPECT_FALSE(destination->characterStyleAtCharIndex(7)) << "the destination's own text keeps no character style";
}

TEST(KRWPStorageStyleMappingTest, PastesIntoEmptyParagraphsChooseTheirLeadingStyle)
{
    struct Case {
        const char* name;
        QString source;
        QStringList sourceStyles;
        bool attachment;
        QStringList expected;
    };
    const Case cases[] = {
        {"several paragraphs take their own styles", QStringLiteral("A\nB"),
         {QStringLiteral("S1"), QStringLiteral("S2")}, false,
         {QStringLiteral("D1"), QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("D3")}},
        {"a single attachment keeps the destination's", QString(), {QStringLiteral("S1")}, true,
         {QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("D3")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Styles styles;
        Ref<KRWPStorage> destination = styles.storage(QStringLiteral("x\n\ny"),
                                                      {QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("D3")});
        Ref<KRWPStorage> source = styles.storage(c.source, c.sourceStyles);
        if (c.attachment) {
            source->insertAttachmentOrFootnote(TestAttachment::make().get(), 0);
            source->attributeTable(kParagraphTable)->ReplaceObjectAtIndex(0, styles.paragraph(QStringLiteral("S1"), 10));
        }
        source->setParagraphFlagsAtParIndex(0x1, 0);
        paste(*destination, *source, {2, 0});
        EXPECT_EQ(paragraphStyleNames(*destination), c.expected);
        if (!c.attachment) {
            EXPECT_EQ(destination->paragraphFlagsAtParIndex(1), 0x1u) << "the first pasted paragraph keeps its flags";
        }
    }
}

TEST(KRWPStorageStyleMappingTest, TheParagraphBeforeThePastesEndIsNeverLeftCollapsed)
{
    Styles styles;
    Ref<KRWPStorage> destination = styles.storage(QStringLiteral("ab\ncd"), {QStringLiteral("D1"), QStringLiteral("D2")});
    destination->setParagraphFlagsAtParIndex(0x2 | 0x1, 0);
    Ref<KRWPStorage> source = styles.storage(QStringLiteral("zz"), {QStringLiteral("S1")});
    paste(*destination, *source, {1, 0});
    EXPECT_EQ(destination->stringWithoutNullTerminator(), QStringLiteral("azzb\ncd"));
    EXPECT_EQ(destination->paragraphFlagsAtParIndex(0), 0x1u);
}

TEST(KRWPStorageStyleMappingTest, RuleDataRecordsBothSides)
{
    Styles styles;
    Ref<KRWPStorage> destination = styles.storage(QStringLiteral("ab\ncd"), {QStringLiteral("D1"), QStringLiteral("D2")});
    Ref<KRWPStorage> source = styles.storage(QStringLiteral("p\nq"), {QStringLiteral("S1"), QStringLiteral("S2")});
    destination->setShouldInvalidateRuleDataForStyleMapping(true);
    Ref<MutableDictionary> rules = destination->ruleDataForStyleMappingOfSourceStorage(source.get(), {1, 3}, 0);
    EXPECT_FALSE(destination->shouldInvalidateRuleDataForStyleMapping());
    EXPECT_TRUE(rules->numberForKey(QStringLiteral("sourceHasBreaks"))->boolValue());
    EXPECT_FALSE(rules->numberForKey(QStringLiteral("destinationParagraphIsEmpty"))->boolValue());
    EXPECT_FALSE(rules->numberForKey(QStringLiteral("isAtFrontOfDestinationFrontParagraph"))->boolValue());
    EXPECT_EQ(rules->numberForKey(QStringLiteral("sourceLength"))->intValue(), 3);
    EXPECT_EQ(objectCast<KRSStyle>(rules->objectForKey(QStringLiteral("srcLeadPS")))->name(), QStringLiteral("S1"));
    EXPECT_EQ(objectCast<KRSStyle>(rules->objectForKey(QStringLiteral("srcTrailPS")))->name(), QStringLiteral("S2"));
    EXPECT_EQ(objectCast<KRSStyle>(rules->objectForKey(QStringLiteral("destLeadPS")))->name(), QStringLiteral("D1"));
    EXPECT_EQ(objectCast<KRSStyle>(rules->objectForKey(QStringLiteral("destTrailPS")))->name(), QStringLiteral("D2"));
    EXPECT_FALSE(rules->containsKey(QStringLiteral("srcIsTopic")));
}

TEST(KRWPStorageStyleMappingTest, TopicPastesGiveTheTrailingParagraphItsSourceStyle)
{
    Styles styles;
    Ref<KRWPStorage> destination = styles.storage(QStringLiteral("ab\ncd"), {QStringLiteral("D1"), QStringLiteral("D2")});
    Ref<KRWPStorage> source = styles.storage(QStringLiteral("p\nq"), {QStringLiteral("S1"), QStringLiteral("S2")});
    source->setParagraphLevelAtParIndex(3, 1);
    Ref<MutableDictionary> rules = destination->ruleDataForStyleMappingOfSourceStorage(source.get(), {3, 0}, 0x2);
    EXPECT_EQ(rules->numberForKey(QStringLiteral("srcIsTopic"))->intValue(), 2);
    EXPECT_FALSE(rules->numberForKey(QStringLiteral("captureDestTrailPS"))->boolValue());
    EXPECT_FALSE(rules->numberForKey(QStringLiteral("captureDestTrailingRange"))->boolValue());
    destination->replaceCharactersInRangeWithStorage({3, 0}, source.get(), nullptr, nullptr);
    destination->applyRuleDataForStyleMapping(rules.get());
    EXPECT_EQ(destination->stringWithoutNullTerminator(), QStringLiteral("ab\np\nqcd"));
    EXPECT_EQ(destination->paragraphStyleAtParIndex(2)->name(), QStringLiteral("S2"));
    EXPECT_EQ(destination->paragraphLevelAtParIndex(2), 3u);
}
