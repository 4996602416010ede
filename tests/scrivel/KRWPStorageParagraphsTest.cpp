#include "KRWPStorage.h"

#include "ScrivelTestSupport.h"

#include "KRWPAttributeTable.h"
#include "KRWPController.h"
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
    EXPECT_EQ(storage->calcOutlineLevelForParagraphAtCharIndex(4), 3) << "the body text's character";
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
    EXPECT_EQ(storage->outlineRangeAtCharIndex(3), (Range{2, 4})) << "the level-2 heading with its body text";

    Ref<KRWPStorage> topics =
        KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QString::fromUtf16(u"a\u000Bb\u000Bc\nd"));
    EXPECT_EQ(topics->topicRangeAtParIndex(1), (Range{0, 6}));
    EXPECT_EQ(topics->topicRangeAtParIndex(3), (Range{6, 2}));
    EXPECT_EQ(topics->topicRangeAtCharIndex(2), (Range{0, 6}));
}

TEST(KRWPStorageParagraphsTest, CollapsedAndHiddenParagraphsAreReadFromTheirFlags)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("a\nb\nc"));
    Ref<KRWPController> controller = KRWPController::create(storage.get());
    controller->setOutlinerOn(true);
    storage->setParagraphFlagsAtParIndex(0x2, 0);
    storage->setParagraphFlagsAtParIndex(0x4, 1);
    storage->setParagraphFlagsAtParIndex(0x6, 2);
    EXPECT_TRUE(storage->paragraphCollapsedAtCharIndex(1));
    EXPECT_FALSE(storage->paragraphCollapsedAtCharIndex(2));
    EXPECT_FALSE(storage->paragraphHiddenAtCharIndex(0));
    EXPECT_TRUE(storage->paragraphHiddenAtCharIndex(5));
    EXPECT_TRUE(storage->paragraphHiddenCharIndexRange({2, 3})) << "both paragraphs it meets are hidden";
    EXPECT_FALSE(storage->paragraphHiddenCharIndexRange({1, 2}));
    EXPECT_TRUE(storage->paragraphHiddenParIndexRange({1, 0})) << "no paragraph at all";

    controller->setOutlinerOn(false);
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    EXPECT_TRUE(storage->paragraphCollapsedAtParIndex(0)) << "reported, and answered all the same";
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("not in outline mode")));
}

TEST(KRWPStorageParagraphsTest, AHiddenBreakKeepsTheActualParagraphApart)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    KRWPParagraphStyle::registerClass();
    Ref<KRWPParagraphStyle> held =
        KRSStyle::createAs<KRWPParagraphStyle>(QStringLiteral("Held"), QStringLiteral("held"), QString(), nullptr);
    // U+000F stands for a paragraph break that hidden deleted text holds back; the backup record
    // on it keeps the paragraph that starts after it.
    Ref<KRWPStorage> storage =
        KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QString::fromUtf16(u"ab\u000Fcd\nef"));
    ASSERT_EQ(storage->paragraphCount(), 2u);
    KRWPAttributeTable* backups = storage->createAttributeTable(kParagraphBackupTable);
    ASSERT_TRUE(backups);
    backups->InsertObjectAndOffsetAtIndex(held.get(), 2, 0);
    backups->SetFlagsAndLevelAndBackupBreak(0, 0x4, 3, 0x0A, false);
    KRSStyle* ordinary = storage->paragraphStyleAtParIndex(0);

    struct Case {
        std::uint32_t at;
        std::uint32_t type;
        Range range;
        KRSStyle* style;
        std::uint32_t flags;
        std::int32_t level;
    };
    const Case cases[] = {
        {1, kParagraphTable, {0, 3}, ordinary, 0, 0},
        {3, kParagraphBackupTable, {3, 3}, held.get(), 0x4, 3},
        {5, kParagraphBackupTable, {3, 3}, held.get(), 0x4, 3},
        {7, kParagraphTable, {6, 2}, storage->paragraphStyleAtParIndex(1), 0, 0},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(testing::Message() << "at " << each.at);
        std::uint32_t index = kNotFoundIndex;
        Range range;
        KRWPAttributeTable* table = storage->forParagraphAtCharIndex(each.at, &index, &range);
        EXPECT_EQ(table, storage->attributeTable(each.type));
        EXPECT_EQ(range, each.range);
        std::uint32_t flags = 99;
        std::int32_t level = 99;
        EXPECT_EQ(storage->actualParagraphStyleAtCharIndex(each.at, &flags, &level, nullptr), each.style);
        EXPECT_EQ(flags, each.flags);
        EXPECT_EQ(level, each.level);
        EXPECT_EQ(storage->actualParagraphFlagsAtCharIndex(each.at), each.flags);
        EXPECT_EQ(storage->actualParagraphLevelAtCharIndex(each.at), each.level);
    }

    Ref<KRSStylesheet> bare = makeStylesheet();
    Ref<KRWPStorage> plain = KRWPStorage::create(bare.get(), KRWPStorageKindUnclassified, QStringLiteral("ab"));
    Range range;
    std::uint32_t index = 0;
    EXPECT_EQ(plain->forParagraphAtCharIndex(1, &index, &range), nullptr);
    EXPECT_EQ(index, kNotFoundIndex);
    EXPECT_EQ(range, (Range{0, 2}));
    EXPECT_EQ(plain->actualParagraphStyleAtCharIndex(1), nullptr);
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
