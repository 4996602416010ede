#include "KRWPAttributeTable.h"

#include "ScrivelTestSupport.h"

#include "KRWPAttachmentAttributeTable.h"
#include "KRWPAttributeTableContainer.h"
#include "KRWPSFTableEnumerator.h"
#include "KRWPStorage.h"

#include "KRSStylesheet.h"

#include <gtest/gtest.h>

#include <memory>

using namespace scriveltest;

namespace {

struct FieldStorage {
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage =
        KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("abcdefghijklmnopqrst"));
    Ref<TestField> x = TestField::make(false, false, QStringLiteral("X"));
    Ref<TestField> y = TestField::make(false, false, QStringLiteral("Y"));
    KRWPAttributeTable* table = storage->createAttributeTable(kSmartFieldTable);

    FieldStorage()
    {
        table->AddObjectForRange(x.get(), {2, 3});
        table->AddObjectForRange(y.get(), {8, 2});
    }
};

TEST(KRWPDynamicTableTest, AnObjectGrowsInPlaceOnlyOverEmptyRuns)
{
    FieldStorage fields;
    ASSERT_EQ(runsOf(fields.table), QStringLiteral("2:X 5:- 8:Y 10:-"));
    struct Case {
        const char* name;
        Range newRange;
        bool expected;
    };
    const Case cases[] = {
        {"shrinking", {3, 1}, true},
        {"growing at the end over the empty run", {2, 5}, true},
        {"growing at the end into the next object", {2, 7}, false},
        {"growing at the start over nothing", {0, 5}, true},
        {"moving into an empty run", {12, 2}, true},
        {"moving onto another object", {6, 4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fields.table->CanExpandObjectRange(0, Range::notFound(), c.newRange), c.expected);
    }
}

TEST(KRWPDynamicTableTest, AnObjectThatCannotGrowMovesToATableWithRoom)
{
    FieldStorage fields;
    KRWPAttributeTableContainer& container = *fields.storage->attributeTableContainer();
    auto note = TestField::make(false, false, QStringLiteral("N"));
    KRWPAttributeTable* first = container.AddObjectToRangeByClass(note.get(), {0, 4}, kAnnotationTableClass,
                                                                  fields.storage.get());
    auto other = TestField::make(false, false, QStringLiteral("O"));
    container.AddObjectToRangeByClass(other.get(), {6, 2}, kAnnotationTableClass, fields.storage.get());
    ASSERT_EQ(runsOf(first), QStringLiteral("0:N 4:- 6:O 8:-"));

    fields.storage->addOrExpandObject(note.get(), Range::notFound(), {0, 5}, first, kAnnotationTableClass, 0);
    EXPECT_EQ(runsOf(first), QStringLiteral("0:N 5:- 6:O 8:-")) << "grown in place";
    fields.storage->addOrExpandObject(note.get(), Range::notFound(), {0, 7}, first, kAnnotationTableClass, 0);
    EXPECT_EQ(runsOf(first), QStringLiteral("6:O 8:-"));
    KRWPAttributeTable* second = container.TableAtIndex(first->TableIndex() + 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(runsOf(second), QStringLiteral("0:N 7:-"));
    EXPECT_EQ(note->usageCount(), 1u) << "moving keeps the object's one use";
}

TEST(KRWPDynamicTableTest, TheFieldEnumeratorWalksTheObjectsOfARange)
{
    FieldStorage fields;
    struct Case {
        const char* name;
        Range range;
        QStringList expected;
    };
    const Case cases[] = {
        {"the whole text", {0, 20}, {QStringLiteral("X"), QStringLiteral("Y")}},
        {"inside the first", {3, 1}, {QStringLiteral("X")}},
        {"between them", {5, 3}, {}},
        {"an empty range in the second", {9, 0}, {QStringLiteral("Y")}},
        {"before every run", {0, 2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KRWPSFTableEnumerator enumerator(fields.table);
        enumerator.initWithRange(c.range);
        QStringList seen;
        for (Object* object = enumerator.object(); object; object = enumerator.next() ? enumerator.object() : nullptr)
            seen << static_cast<TestField*>(object)->label;
        EXPECT_EQ(seen, c.expected);
    }
    KRWPSFTableEnumerator none(nullptr);
    none.initWithRange({0, 5});
    EXPECT_EQ(none.object(), nullptr);
}

TEST(KRWPDynamicTableTest, ACopiedAttachmentTableLetsGoOfItsParentStorage)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QString(QChar(0xFFFC)));
    auto attachment = TestAttachment::make();
    auto* attachments = static_cast<KRWPAttachmentAttributeTable*>(storage->attributeTable(kAttachmentTable));
    attachments->AddObjectAtCharacterIndex(attachment.get(), 0);
    ASSERT_EQ(attachment->parentStorage(), storage.get());
    {
        KRWPAttachmentAttributeTable copy(*attachments);
        EXPECT_EQ(attachment->parentStorage(), nullptr);
        EXPECT_EQ(attachment->usageCount(), 2u);
    }
    EXPECT_EQ(attachment->usageCount(), 1u);
}

TEST(KRWPDynamicTableTest, ParagraphFieldsChangeOnlyWhenTheyDiffer)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("a\nb\nc"));
    KRWPAttributeTable* paragraphs = storage->attributeTable(kParagraphTable);
    ASSERT_EQ(paragraphs->Count(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(paragraphs->FlagsAtIndex(i) + paragraphs->LevelAtIndex(i), 0u);
    const KRWPAttribute* before = paragraphs->Attributes().AttributeAtIndex(1);
    paragraphs->SetFlagsAndLevelAndBackupBreak(1, 0, 0, 0, true);
    EXPECT_EQ(paragraphs->Attributes().AttributeAtIndex(1), before) << "unchanged values leave the record";
    paragraphs->SetFlagsAndLevelAndBackupBreak(1, 3, 4, 0, true);
    EXPECT_NE(paragraphs->Attributes().AttributeAtIndex(1), before) << "a copy replaces it";
    EXPECT_EQ(paragraphs->FlagsAtIndex(1), 3u);
    EXPECT_EQ(paragraphs->LevelAtIndex(1), 4u);

    storage->makeEmpty(true);
    EXPECT_EQ(storage->length(), 0u);
    ASSERT_EQ(paragraphs->Count(), 1u);
    EXPECT_EQ(paragraphs->LevelAtIndex(0), 0u);
}

} // namespace
