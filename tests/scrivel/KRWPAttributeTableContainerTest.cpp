#include "KRWPAttributeTableContainer.h"

#include "ScrivelTestSupport.h"

#include "KRWPAttributeTable.h"
#include "KRWPStorage.h"

#include "KRSStylesheet.h"

#include "String.h"

#include <gtest/gtest.h>

using namespace scriveltest;

namespace {

QList<std::uint32_t> existingTables(const KRWPAttributeTableContainer& container)
{
    QList<std::uint32_t> types;
    for (std::uint32_t i = 0; i < container.TableCount(); ++i) {
        if (container.TableAtIndex(i))
            types << i;
    }
    return types;
}

TEST(KRWPAttributeTableContainerTest, AFreshContainerHasEighteenEmptySlots)
{
    KRWPAttributeTableContainer container;
    EXPECT_EQ(container.TableCount(), 18u);
    EXPECT_TRUE(existingTables(container).isEmpty());
    EXPECT_EQ(container.TableIndexFromTableIdentifier(5), 5u) << "a fixed identifier answers itself";
    EXPECT_EQ(container.TableIndexFromTableIdentifier(40), kNotFoundIndex);
    EXPECT_EQ(container.FirstTableForClass(kAnnotationTableClass), nullptr);
}

TEST(KRWPAttributeTableContainerTest, MarkersMakeTheTablesTheyNeed)
{
    struct Case {
        const char* name;
        std::u16string text;
        QList<std::uint32_t> tables;
    };
    const Case cases[] = {
        {"letters", u"Hello, world", {}},
        {"a paragraph break", u"a\nb", {kParagraphTable}},
        {"a section break", u"a\u0004b", {kParagraphTable, kSectionTable, kLayoutStyleTable}},
        {"a layout break", u"\u0007", {kParagraphTable, kLayoutStyleTable}},
        {"an attachment anchor", u"x\uFFFC", {kAttachmentTable}},
        {"a footnote reference", u"\u000E", {kFootnoteAttachmentTable}},
        {"a hidden break", u"\u0010", {kParagraphBackupTable, kSectionBackupTable, kLayoutStyleBackupTable}},
        {"a line break is no paragraph break", u"\u2028", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KRWPAttributeTableContainer container;
        container.CreateTablesForMarkersInString(c.text.data(), std::uint32_t(c.text.size()), nullptr);
        EXPECT_EQ(existingTables(container), c.tables);
    }
}

TEST(KRWPAttributeTableContainerTest, DynamicTablesDrawFreshIdentifiers)
{
    KRWPAttributeTableContainer container;
    KRWPAttributeTable* first =
        container.CreateAttributeTableWithTableIdentifier(kNotFoundIndex, nullptr, kAnnotationTableClass, true);
    KRWPAttributeTable* second =
        container.CreateAttributeTableWithTableIdentifier(kNotFoundIndex, nullptr, kAnnotationTableClass, true);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Properties().tableIdentifier, 19u);
    EXPECT_EQ(second->Properties().tableIdentifier, 20u);
    EXPECT_EQ(first->TableIndex(), 18u);
    EXPECT_EQ(second->TableIndex(), 19u);
    EXPECT_EQ(first->KindString(), QStringLiteral("Annotation"));

    auto keep = TestField::make();
    second->SetCharacterCount(10);
    second->AddObjectAtCharacterIndex(keep.get(), 0);
    container.Optimize();
    EXPECT_EQ(container.TableAtIndex(18), nullptr);
    KRWPAttributeTable* third =
        container.CreateAttributeTableWithTableIdentifier(kNotFoundIndex, nullptr, kAnnotationTableClass, true);
    EXPECT_EQ(third->TableIndex(), 18u) << "the emptied slot is used again";
    EXPECT_EQ(third->Properties().tableIdentifier, 21u) << "but not the identifier";
    EXPECT_EQ(container.TableIndexFromTableIdentifier(20), 19u);
}

TEST(KRWPAttributeTableContainerTest, IdentifiersNeverRepeatOneInUse)
{
    KRWPAttributeTableContainer container;
    EXPECT_EQ(container.NextTableIdentifier(), 19u);
    container.SetTableIdentifier(18);
    container.CreateAttributeTableWithTableIdentifier(40, nullptr, kWarningsMarkupTableClass, false);
    EXPECT_EQ(container.NextTableIdentifier(), 41u);
    EXPECT_EQ(container.NextTableIdentifier(), 42u);
    container.SetTableIdentifier(100);
    EXPECT_EQ(container.NextTableIdentifier(), 101u) << "a higher counter keeps counting";
}

TEST(KRWPAttributeTableContainerTest, ThereIsOneDeletionsTable)
{
    KRWPAttributeTableContainer container;
    KRWPAttributeTable* deletions =
        container.CreateAttributeTableWithTableIdentifier(30, nullptr, kCTDeletionsTableClass, true);
    EXPECT_EQ(container.CreateAttributeTableWithTableIdentifier(31, nullptr, kCTDeletionsTableClass, true), deletions);
    EXPECT_EQ(container.CreateAttributeTableWithTableIdentifier(kNotFoundIndex, nullptr, kCTDeletionsTableClass, true),
              deletions);
    std::uint32_t count = 0;
    container.TableIndexesForChanges(&count);
    EXPECT_EQ(count, 1u);
}

TEST(KRWPAttributeTableContainerTest, OverlappingAnnotationsSpreadOverTablesAndCollapseBack)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage =
        KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("abcdefghijklmnopqrst"));
    KRWPAttributeTableContainer& container = *storage->attributeTableContainer();
    auto first = TestField::make(false, false, QStringLiteral("a1"));
    auto second = TestField::make(false, false, QStringLiteral("a2"));
    auto third = TestField::make(false, false, QStringLiteral("a3"));

    EXPECT_EQ(container.AddObjectToRangeByClass(first.get(), {0, 5}, kAnnotationTableClass, storage.get())->TableIndex(), 18u);
    EXPECT_EQ(container.AddObjectToRangeByClass(second.get(), {6, 5}, kAnnotationTableClass, storage.get())->TableIndex(), 18u);
    EXPECT_EQ(container.SlotCount(), 19u);
    EXPECT_EQ(container.AddObjectToRangeByClass(third.get(), {5, 5}, kAnnotationTableClass, storage.get())->TableIndex(), 19u);
    EXPECT_EQ(container.SlotCount(), 20u);
    std::uint32_t count = 0;
    const std::uint32_t* indexes = container.TableIndexesForClass(kAnnotationTableClass, &count);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(indexes[0], 18u);
    EXPECT_EQ(indexes[1], 19u);

    container.RemoveObjectsInRangeByClassByTableIndex({6, 4}, kAnnotationTableClass, 18, storage.get());
    EXPECT_EQ(container.SlotCount(), 19u);
    EXPECT_EQ(runsOf(container.TableAtIndex(18)), QStringLiteral("0:a1 5:a3 10:a2 11:-"));
    Range range;
    EXPECT_EQ(container.FindTableIndexByClassContainingObject(kAnnotationTableClass, third.get(), &range, nullptr), 18u);
    EXPECT_EQ(range, (Range{5, 5}));
}

} // namespace
