#include "KRWPStorage.h"

#include "ScrivelTestSupport.h"

#include "KRWPAttributeTable.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSection.h"

#include "KRSStylesheet.h"

#include "Dictionary.h"
#include "Number.h"
#include "String.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace scriveltest;

namespace {

TEST(KRWPStorageParagraphsTest, ParagraphRangesEndWithTheirBreak)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("a\nb"));
    EXPECT_EQ(storage->paragraphCount(), 2u);
    EXPECT_EQ(storage->paragraphRangeAtParIndex(0), (Range{0, 2}));
    EXPECT_EQ(storage->paragraphRangeAtParIndex(1), (Range{2, 2})) << "b and the terminator";
    EXPECT_EQ(storage->paragraphRangeAtCharIndex(3), (Range{2, 2}));
    EXPECT_EQ(storage->parIndexAtCharIndex(1), 0u);
    EXPECT_EQ(storage->parIndexRangeWithCharIndexRange({1, 2}), (Range{0, 2}));
    EXPECT_EQ(storage->parIndexRangeWithCharIndexRange({2, 0}), (Range{1, 1}));
    EXPECT_EQ(storage->paragraphEndAtCharIndex(2, true), 2u) << "the break just before";
    EXPECT_EQ(storage->paragraphEndAtCharIndex(1, false), 2u);
    EXPECT_EQ(storage->paragraphEndAtCharIndex(2, false), 4u);
    EXPECT_TRUE(storage->paragraphStartsAtCharIndex(2));
    EXPECT_FALSE(storage->paragraphStartsAtCharIndex(1));
    EXPECT_EQ(storage->paragraphStyleAtCharIndex(3)->identifier(), QStringLiteral("paragraph-style-default"));

    storage->setParagraphLevelAtParIndex(2, 1);
    storage->setParagraphFlagsAtCharIndex(6, 0);
    EXPECT_EQ(storage->paragraphLevelAtCharIndex(3), 2u);
    EXPECT_EQ(storage->paragraphFlagsAtParIndex(0), 6u);
    EXPECT_EQ(storage->paragraphLevelAtParIndex(0), 0u) << "setting the flags keeps the level";

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    EXPECT_EQ(storage->paragraphLevelAtParIndex(5), 0u);
    storage->setParagraphFlagsAtParIndex(1, 5);
    // Plain text over a stylesheet without text styles has no paragraph table.
    Ref<KRSStylesheet> bare = makeStylesheet();
    Ref<KRWPStorage> plain = KRWPStorage::create(bare.get(), KRWPStorageKindUnclassified, QStringLiteral("ab"));
    EXPECT_EQ(plain->paragraphRangeAtParIndex(0), Range::notFound());
    EXPECT_EQ(plain->paragraphRangeAtCharIndex(1), (Range{0, 2}));
    EXPECT_EQ(plain->paragraphEndAtCharIndex(1), 2u);
    const QString messages = log.messages().join(QLatin1Char('\n'));
    EXPECT_TRUE(messages.contains(QStringLiteral("KRWPStorage::paragraphLevelAtParIndex: bad index")));
    EXPECT_TRUE(messages.contains(QStringLiteral("KRWPStorage::setParagraphFlags: bad index")));
    EXPECT_TRUE(messages.contains(QStringLiteral("No paragraph table for input paragraph index.")));
}

TEST(KRWPStorageParagraphsTest, BodyTextTakesTheLevelBelowTheHeadingBeforeIt)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    KRWPParagraphStyle::registerClass();
    auto map = Dictionary::make({{str(KRWPOutlineLevelProperty()), Number::fromInt(2)}});
    Ref<KRWPParagraphStyle> heading =
        KRSStyle::createAs<KRWPParagraphStyle>(QStringLiteral("Heading"), QStringLiteral("heading"), QString(), map.get());
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("a\nb\nc"));
    storage->attributeTable(kParagraphTable)->ReplaceObjectAtIndex(1, heading.get());
    EXPECT_EQ(storage->calcOutlineLevelForParagraphAtParIndex(0), 0);
    EXPECT_EQ(storage->calcOutlineLevelForParagraphAtParIndex(1), 2);
    EXPECT_EQ(storage->calcOutlineLevelForParagraphAtParIndex(2), 3);
}

TEST(KRWPStorageParagraphsTest, TheOutlineFollowsTheHeadingLevels)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    KRWPParagraphStyle::registerClass();
    auto styleOfLevel = [](int level) {
        auto map = Dictionary::make({{str(KRWPOutlineLevelProperty()), Number::fromInt(level)}});
        return KRSStyle::createAs<KRWPParagraphStyle>(QStringLiteral("Level %1").arg(level),
                                                      QStringLiteral("level-%1").arg(level), QString(), map.get());
    };
    Ref<KRWPParagraphStyle> one = styleOfLevel(1);
    Ref<KRWPParagraphStyle> two = styleOfLevel(2);
    // Paragraphs: 0 level 1, 1 level 2, 2 body, 3 level 2, 4 level 1.
    Ref<KRWPStorage> storage =
        KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QString::fromUtf16(u"a\nb\nc\nd\ne"));
    KRWPAttributeTable* paragraphs = storage->attributeTable(kParagraphTable);
    ASSERT_EQ(paragraphs->Count(), 5u);
    paragraphs->ReplaceObjectAtIndex(0, one.get());
    paragraphs->ReplaceObjectAtIndex(1, two.get());
    paragraphs->ReplaceObjectAtIndex(3, two.get());
    paragraphs->ReplaceObjectAtIndex(4, one.get());

    EXPECT_EQ(storage->parentParIndexForParagraphAtParIndex(1), 0u);
    EXPECT_EQ(storage->parentParIndexForParagraphAtParIndex(2), 1u);
    EXPECT_EQ(storage->parentParIndexForParagraphAtParIndex(0), kNotFoundIndex);
    EXPECT_EQ(storage->childParIndicesForParagraphAtParIndex(0), (std::vector<std::uint32_t>{1, 3}));
    EXPECT_EQ(storage->childParIndicesForParagraphAtParIndex(1), (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(storage->childParIndicesForParagraphAtParIndex(0, false), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_TRUE(storage->childParIndicesForParagraphAtParIndex(2).empty()) << "body text has no children";
    EXPECT_EQ(storage->outlineRangeAtParIndex(0), (Range{0, 8}));
    EXPECT_EQ(storage->outlineRangeAtParIndex(2), (Range{4, 2}));

    Ref<KRWPStorage> topics =
        KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QString::fromUtf16(u"a\u000Bb\u000Bc\nd"));
    EXPECT_EQ(topics->topicRangeAtParIndex(1), (Range{0, 6}));
    EXPECT_EQ(topics->topicRangeAtParIndex(3), (Range{6, 2}));
}

TEST(KRWPStorageParagraphsTest, SectionsAndLayoutsCoverTheirText)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> body = KRWPStorage::create(sheet.get(), KRWPStorageKindBody, QStringLiteral("abc"));
    ASSERT_EQ(body->sectionCount(), 1u);
    EXPECT_EQ(body->textRangeForSectionIndex(0), (Range{0, 3}));
    EXPECT_EQ(body->sectionRangeIncludingNullForSectionIndex(0), (Range{0, 4}));
    EXPECT_EQ(body->sectionWithName(QStringLiteral("Chapter 1")), body->sectionAtSectionIndex(0));
    Range range;
    EXPECT_EQ(body->sectionAtCharIndex(2, &range), body->sectionAtSectionIndex(0));
    EXPECT_EQ(body->layoutStyleCount(), 1u);
    EXPECT_EQ(body->layoutStyleRangeForLayoutIndex(0), (Range{0, 3}));
    EXPECT_EQ(body->layoutStyleRangeForLayoutIndex(1), Range::notFound());

    body->insertString(QString(QChar(0x04)), 3);
    body->insertString(QStringLiteral("de"), 4);
    ASSERT_EQ(body->sectionCount(), 2u);
    EXPECT_EQ(body->textRangeForSectionIndex(0), (Range{0, 4}));
    EXPECT_EQ(body->textRangeNotIncludingSectionBreakForSectionIndex(0), (Range{0, 3}));
    EXPECT_EQ(body->textRangeForSectionIndex(1), (Range{4, 2}));
    EXPECT_EQ(body->sectionIndexAtCharIndex(5), 1u);

    testsupport::CapturedLog log;
    Ref<KRWPStorage> header = KRWPStorage::create(sheet.get(), KRWPStorageKindHeader);
    header->assertSupportsLayoutStyles();
    header->addStorageStatusFlag(0x8);
    header->assertSupportsLayoutStyles();
    EXPECT_EQ(log.messages().filter(QStringLiteral("!!PLEASE REPORT BUG!! Storage kind (1) doesn't support layout styles")).size(), 1);
}

} // namespace
