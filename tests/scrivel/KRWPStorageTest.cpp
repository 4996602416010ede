#include "KRWPStorage.h"

#include "ScrivelTestSupport.h"

#include "KRWPAttributeTable.h"
#include "KRWPAttributeTableContainer.h"
#include "KRWPLayoutStyle.h"
#include "KRWPParagraphBreakingAttributeTable.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSection.h"
#include "KRWPSectionStyle.h"

#include "KRSStylesheet.h"

#include "Dictionary.h"
#include "String.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace scriveltest;

namespace {

QString chars(std::u16string text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

QList<std::uint32_t> tablesOf(const KRWPStorage& storage)
{
    QList<std::uint32_t> types;
    for (std::uint32_t i = 0; i < storage.tableCount(); ++i) {
        if (storage.attributeTable(i))
            types << i;
    }
    return types;
}

Ref<KRWPParagraphStyle> makeParagraphStyle(const QString& name, KRWPParagraphStyle* following = nullptr)
{
    KRWPParagraphStyle::registerClass();
    Ref<Dictionary> map;
    if (following)
        map = Dictionary::make({{str(KRWPFollowingParagraphStyleProperty()), Ref<Object>::retain(following)}});
    return KRSStyle::createAs<KRWPParagraphStyle>(name, name, QString(), map.get());
}

TEST(KRWPStorageTest, ANewBodyHasOneParagraphSectionAndLayout)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> body = KRWPStorage::create(sheet.get(), KRWPStorageKindBody);
    EXPECT_EQ(body->length(), 0u);
    EXPECT_EQ(body->totalLength(), 1u);
    EXPECT_EQ(body->string(), QString(QChar(0)));

    KRWPAttributeTable* layouts = body->attributeTable(kLayoutStyleTable);
    ASSERT_TRUE(layouts);
    ASSERT_EQ(layouts->Count(), 1u);
    auto* layout = dynamic_cast<KRWPLayoutStyle*>(layouts->ObjectAtIndex(0));
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->identifier(), QStringLiteral("layout-style-default"));

    KRWPAttributeTable* paragraphs = body->attributeTable(kParagraphTable);
    ASSERT_TRUE(paragraphs);
    ASSERT_EQ(paragraphs->Count(), 1u);
    EXPECT_EQ(paragraphs->ObjectAtIndex(0), layout->valueForProperty(KRWPLayoutParagraphStyleProperty()).get());
    EXPECT_EQ(static_cast<KRSStyle*>(paragraphs->ObjectAtIndex(0))->identifier(),
              QStringLiteral("paragraph-style-default"));

    KRWPAttributeTable* sections = body->attributeTable(kSectionTable);
    ASSERT_TRUE(sections);
    ASSERT_EQ(sections->Count(), 1u);
    auto* section = dynamic_cast<KRWPSection*>(sections->ObjectAtIndex(0));
    ASSERT_TRUE(section);
    EXPECT_EQ(section->name(), QStringLiteral("Chapter 1"));
    EXPECT_EQ(section->usageCount(), 1u);
    EXPECT_EQ(body->uniqueNameForSection(), QStringLiteral("Chapter 2"));

    KRWPStorage* footnotes = body->footnoteStorage();
    ASSERT_TRUE(footnotes);
    EXPECT_EQ(footnotes->wpKind(), int(KRWPStorageKindFootnote));
    EXPECT_EQ(footnotes->string(), QString(QChar(0)));
    EXPECT_EQ(footnotes->footnoteStorage(), nullptr);
    for (const char* identifier : {"character-style-null", "paragraph-style-default", "list-style-default",
                                   "layout-style-null", "section-style-default", "section-style-null"})
        EXPECT_TRUE(sheet->styleWithIdentifier(QString::fromLatin1(identifier))) << identifier;
}

TEST(KRWPStorageTest, InsertedMarkersMakeOnlyTheTablesTheyNeed)
{
    struct Case {
        const char* name;
        int kind;
        std::u16string text;
        QList<std::uint32_t> tables;
    };
    const Case cases[] = {
        {"letters in plain text", KRWPStorageKindUnclassified, u"letters", {}},
        {"letters", KRWPStorageKindHeader, u"letters", {kParagraphTable}},
        {"a paragraph break", KRWPStorageKindHeader, u"a\nb", {kParagraphTable}},
        {"a section break in a header", KRWPStorageKindHeader, u"a\u0004b",
         {kParagraphTable, kSectionTable, kLayoutStyleTable}},
        {"an attachment anchor", KRWPStorageKindHeader, u"\uFFFC", {kParagraphTable, kAttachmentTable}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<KRSStylesheet> sheet = makeStylesheet();
        Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), c.kind);
        storage->insertString(chars(c.text), 0);
        EXPECT_EQ(tablesOf(*storage), c.tables);
        EXPECT_EQ(storage->length(), std::uint32_t(c.text.size()));
    }
}

TEST(KRWPStorageTest, ASectionBreakStartsASectionAndALayout)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> body = KRWPStorage::create(sheet.get(), KRWPStorageKindBody, QStringLiteral("abcd"));
    Object* layout = body->attributeTable(kLayoutStyleTable)->ObjectAtIndex(0);
    body->insertString(chars(u"\u0004"), 2);
    EXPECT_EQ(runsOf(body->attributeTable(kSectionTable)), QStringLiteral("0:KRWPSection 3:P"));
    KRWPAttributeTable* layouts = body->attributeTable(kLayoutStyleTable);
    ASSERT_EQ(layouts->Count(), 2u);
    EXPECT_EQ(layouts->OffsetAtIndex(1), 3u);
    EXPECT_NE(layouts->ObjectAtIndex(1), layout) << "the new layout is a copy";
    EXPECT_TRUE(dynamic_cast<KRWPLayoutStyle*>(layouts->ObjectAtIndex(1)));
    EXPECT_EQ(body->attributeTable(kParagraphTable)->Count(), 2u);
}

TEST(KRWPStorageTest, TypedTextJoinsTheRunBeforeIt)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindHeader, QStringLiteral("abcdefghij"));
    auto A = String::make(QStringLiteral("A"));
    auto B = String::make(QStringLiteral("B"));
    KRWPAttributeTable* characters = storage->createAttributeTable(kCharacterTable);
    characters->AddObjectForRange(A.get(), {0, 5});
    characters->AddObjectForRange(B.get(), {5, 5});
    storage->insertString(QStringLiteral("x"), 5);
    EXPECT_EQ(runsOf(characters), QStringLiteral("0:A 6:B"));
    storage->insertString(QStringLiteral("yy"), 0);
    EXPECT_EQ(runsOf(characters), QStringLiteral("0:A 8:B"));
    storage->insertString(QStringLiteral("z"), storage->length());
    EXPECT_EQ(runsOf(characters), QStringLiteral("0:A 8:B"));
    EXPECT_EQ(characters->ObjectAtCharacterIndex(13, nullptr), B.get());
}

TEST(KRWPStorageTest, RunsAtAParagraphStartStayWithTheirParagraph)
{
    // A run that starts where a paragraph starts does not move when text is inserted there;
    // within a paragraph it moves behind the inserted text.
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindHeader, chars(u"abc\ndef"));
    auto A = String::make(QStringLiteral("A"));
    auto B = String::make(QStringLiteral("B"));
    KRWPAttributeTable* characters = storage->createAttributeTable(kCharacterTable);
    characters->AddObjectForRange(A.get(), {0, 2});
    characters->AddObjectForRange(B.get(), {2, 5});
    characters->IncrementCharacterIndexesAtCharacterIndex(2, 1);
    EXPECT_EQ(runsOf(characters), QStringLiteral("0:A 3:B"));
    characters->AddObjectForRange(A.get(), {0, 4});
    EXPECT_EQ(runsOf(characters), QStringLiteral("0:A 4:B"));
    characters->IncrementCharacterIndexesAtCharacterIndex(4, 1);
    EXPECT_EQ(runsOf(characters), QStringLiteral("0:A 4:B"));
}

TEST(KRWPStorageTest, TextTypedAfterAnAttachmentNeverJoinsIt)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindHeader, QStringLiteral("ab"));
    storage->insertString(chars(u"\uFFFC"), 1);
    KRWPAttributeTable* attachments = storage->attributeTable(kAttachmentTable);
    EXPECT_EQ(runsOf(attachments), QStringLiteral("1:P"));
    auto attachment = TestAttachment::make();
    attachments->AddObjectAtCharacterIndex(attachment.get(), 1);
    EXPECT_EQ(attachment->parentStorage(), storage.get());
    EXPECT_EQ(attachment->log, QStringList{QStringLiteral("didAdd")});
    EXPECT_EQ(attachment->usageCount(), 1u);

    storage->insertString(QStringLiteral("xy"), 2);
    Range range;
    EXPECT_EQ(attachments->ObjectAtCharacterIndex(1, &range), attachment.get());
    EXPECT_EQ(range, (Range{1, 1}));
    EXPECT_EQ(attachments->ObjectAtCharacterIndex(2, &range), nullptr);
    storage->insertString(QStringLiteral("w"), 1);
    EXPECT_EQ(attachments->FindCharIndexOfObject(attachment.get()), 2u) << "text typed before it moves it";

    storage->deleteTextInRange({2, 1});
    EXPECT_EQ(attachments->Count(), 0u);
    EXPECT_EQ(attachment->usageCount(), 0u);
    EXPECT_EQ(attachment->log.last(), QStringLiteral("willRemove"));
    EXPECT_EQ(storage->stringWithoutNullTerminator(), QStringLiteral("awxyb"));
}

TEST(KRWPStorageTest, NewParagraphsTakeTheirStyleAndFields)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPParagraphStyle> following = makeParagraphStyle(QStringLiteral("Body"));
    Ref<KRWPParagraphStyle> heading = makeParagraphStyle(QStringLiteral("Heading"), following.get());
    struct Case {
        const char* name;
        std::uint32_t at;
        const char* style;
    };
    const Case cases[] = {
        {"a break at the end of the text starts the following style", 3, "Body"},
        {"a break in the middle keeps the style", 1, "Heading"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindHeader, QStringLiteral("abc"));
        auto* paragraphs = static_cast<KRWPParagraphBreakingAttributeTable*>(storage->attributeTable(kParagraphTable));
        paragraphs->ReplaceObjectAtIndex(0, heading.get());
        paragraphs->SetFlagsAndLevel(0, 7, 3, false);
        storage->insertString(QStringLiteral("\n"), c.at);
        ASSERT_EQ(paragraphs->Count(), 2u);
        EXPECT_EQ(paragraphs->OffsetAtIndex(1), c.at + 1);
        EXPECT_EQ(static_cast<KRSStyle*>(paragraphs->ObjectAtIndex(1))->name(), QString::fromLatin1(c.style));
        EXPECT_EQ(paragraphs->FlagsAtIndex(1), 6u) << "only flag bits 1 and 2 go on";
        EXPECT_EQ(paragraphs->LevelAtIndex(1), 3u);
        EXPECT_EQ(paragraphs->FlagsAtIndex(0), 7u);
        EXPECT_EQ(paragraphs->NextParagraphBreakFromCharIndex(0), c.at);
        EXPECT_EQ(paragraphs->NextParagraphBreakFromCharIndex(c.at + 1), kNotFoundIndex);
        EXPECT_EQ(paragraphs->PrevParagraphBreakFromCharIndex(c.at + 2), c.at);
        EXPECT_EQ(paragraphs->PrevParagraphBreakFromCharIndex(0), kNotFoundIndex);
    }
}

TEST(KRWPStorageTest, DeletingABreakMergesTheParagraphs)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPParagraphStyle> first = makeParagraphStyle(QStringLiteral("First"));
    Ref<KRWPParagraphStyle> second = makeParagraphStyle(QStringLiteral("Second"));
    struct Case {
        const char* name;
        Range deleted;
        std::uint32_t topicFlags;
        const char* style;
        std::uint32_t flags;
    };
    const Case cases[] = {
        {"the break alone: the first paragraph goes on", {3, 1}, 0, "First", 1},
        {"from the start of the first: the break's style is taken from the rear", {0, 4}, 0, "Second", 2},
        {"from the start while a whole topic is deleted", {0, 4}, 3, "First", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindHeader, chars(u"abc\ndef"));
        auto* paragraphs = static_cast<KRWPParagraphBreakingAttributeTable*>(storage->attributeTable(kParagraphTable));
        paragraphs->ReplaceObjectAtIndex(0, first.get());
        paragraphs->ReplaceObjectAtIndex(1, second.get());
        paragraphs->SetFlagsAndLevel(0, 1, 0, false);
        paragraphs->SetFlagsAndLevel(1, 2, 0, false);
        storage->setDeletingTopicFlags(c.topicFlags);
        storage->deleteTextInRange(c.deleted);
        const bool merged = c.deleted.end() >= 4;
        ASSERT_EQ(paragraphs->Count(), merged ? 1u : 2u);
        EXPECT_EQ(static_cast<KRSStyle*>(paragraphs->ObjectAtIndex(0))->name(), QString::fromLatin1(c.style));
        EXPECT_EQ(paragraphs->FlagsAtIndex(0), c.flags);
        if (merged) {
            EXPECT_EQ(first->usageCount() + second->usageCount(), 1u) << "one paragraph uses one style";
        }
    }
}

TEST(KRWPStorageTest, DeletingUpToTheTerminatorChangesNothing)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindHeader, QStringLiteral("abc"));
    auto A = String::make(QStringLiteral("A"));
    KRWPAttributeTable* characters = storage->createAttributeTable(kCharacterTable);
    characters->AddObjectForRange(A.get(), {1, 2});
    const QString runsBefore = runsOf(characters);
    const QString paragraphsBefore = runsOf(storage->attributeTable(kParagraphTable));

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    std::uint32_t deleted = 99;
    Range inserted;
    EXPECT_FALSE(storage->replaceCharactersInRange({1, 3}, QStringLiteral("x"), &deleted, &inserted));
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("Attempting to delete past end of storage")));
    EXPECT_EQ(deleted, 0u);
    EXPECT_EQ(inserted, (Range{1, 0}));
    EXPECT_EQ(storage->string(), QString(QStringLiteral("abc") + QChar(0)));
    EXPECT_EQ(runsOf(characters), runsBefore);
    EXPECT_EQ(runsOf(storage->attributeTable(kParagraphTable)), paragraphsBefore);
}

TEST(KRWPStorageTest, TheEditAnswersItsSelectionAndInsertionRange)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindHeader, QStringLiteral("abcdef"));
    std::uint32_t deleted = 0;
    Range inserted;
    Ref<KRWPBaseSelection> selection = storage->replaceCharactersInRange({1, 3}, QStringLiteral("XY"), &deleted, &inserted);
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->rangeCount(), 1u);
    EXPECT_EQ(selection->rangeAtIndex(0), (Range{1, 3}));
    EXPECT_EQ(deleted, 3u);
    EXPECT_EQ(inserted, (Range{1, 2}));
    EXPECT_EQ(storage->stringWithoutNullTerminator(), QStringLiteral("aXYef"));
    EXPECT_EQ(storage->statisticsDirtyRange(), (Range{0, 4})) << "the replaced range with its old length";
}

TEST(KRWPStorageTest, UsageCountsStayBalanced)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindHeader, QStringLiteral("abcdef"));
    auto* paragraphStyle = static_cast<KRSStyle*>(storage->attributeTable(kParagraphTable)->ObjectAtIndex(0));
    auto field = TestField::make();
    storage->createAttributeTable(kSmartFieldTable)->AddObjectForRange(field.get(), {1, 3});
    EXPECT_EQ(paragraphStyle->usageCount(), 1u);
    EXPECT_EQ(field->usageCount(), 1u);

    storage->setDoesTrackUsageCounts(false);
    EXPECT_EQ(field->usageCount(), 0u);
    storage->setDoesTrackUsageCounts(true);
    EXPECT_EQ(paragraphStyle->usageCount(), 1u);
    EXPECT_EQ(field->usageCount(), 1u);

    storage->lowLevelSetIsInUndo(true);
    storage->insertString(QStringLiteral("\n"), 2);
    storage->lowLevelSetIsInUndo(false);
    EXPECT_EQ(paragraphStyle->usageCount(), 2u) << "uses taken while counting was off are counted when it comes back";

    storage->deleteTextInRange({0, 5});
    EXPECT_EQ(field->usageCount(), 0u);
    EXPECT_EQ(field->parentStorage(), nullptr);
    EXPECT_EQ(paragraphStyle->usageCount(), 1u);
    storage = nullptr;
    EXPECT_EQ(paragraphStyle->usageCount(), 0u) << "a storage going away gives back its uses";
}

TEST(KRWPStorageTest, ACopyOwnsItsTables)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> source = KRWPStorage::create(sheet.get(), KRWPStorageKindHeader, QStringLiteral("abcdef"));
    auto* paragraphStyle = static_cast<KRSStyle*>(source->attributeTable(kParagraphTable)->ObjectAtIndex(0));
    Ref<KRSStyle> keepStyle = Ref<KRSStyle>::retain(paragraphStyle);
    Ref<KRWPStorage> copy = KRWPStorage::createWithStorage(source.get());
    EXPECT_EQ(copy->string(), source->string());
    EXPECT_EQ(paragraphStyle->usageCount(), 2u);
    EXPECT_EQ(copy->attributeTable(kParagraphTable)->Storage(), copy.get());
    source = nullptr;
    EXPECT_EQ(paragraphStyle->usageCount(), 1u);
    copy->insertString(QStringLiteral("\n"), 3);
    EXPECT_EQ(copy->attributeTable(kParagraphTable)->Count(), 2u);
    EXPECT_EQ(paragraphStyle->usageCount(), 2u);
}

TEST(KRWPStorageTest, ReplacingTheControllerLetsTheOldOneGo)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox);
    auto first = TestController::make();
    auto second = TestController::make();
    storage->setController(first.get());
    storage->setController(first.get());
    EXPECT_EQ(first->killed, 0);
    storage->setController(second.get());
    EXPECT_EQ(first->killed, 1);
    EXPECT_EQ(storage->controller(), second.get());
    storage = nullptr;
    EXPECT_EQ(second->killed, 1);
}

} // namespace
