#include "KRWPAttributeTable.h"

#include "ScrivelTestSupport.h"

#include "KRWPParagraphAttribute.h"
#include "KRWPStorage.h"
#include "KRWPUndoGroup.h"
#include "KRWPUndoGroupCore.h"
#include "KRWPUndoTransaction.h"

#include "KRSStylesheet.h"

#include "String.h"

#include <gtest/gtest.h>

using namespace scriveltest;

namespace {

/// The table records of the group as words: "attr:<index>:<mode>", "para:<index>:<mode>",
/// "delta:<index>:<delta>", "object:<slot>:<mode>"; edits and mark processing are left out.
QStringList tableRecordsOf(const KRWPUndoGroup& group)
{
    QStringList words;
    for (const KRWPUndoTransaction& transaction : *group.transactions()) {
        const KRWPChangeData* data = transaction.ChangeData();
        switch (transaction.Type()) {
        case kAttributeTransaction:
            words << QStringLiteral("attr:%1:%2").arg(data->TableIndex()).arg(data->UpdateModeValue());
            break;
        case kParagraphTransaction:
            words << QStringLiteral("para:%1:%2").arg(data->TableIndex()).arg(data->UpdateModeValue());
            break;
        case kOffsetDeltaTransaction:
            words << QStringLiteral("delta:%1:%2").arg(data->TableIndex()).arg(data->GetInteger());
            break;
        case kObjectTransaction:
            words << QStringLiteral("object:%1:%2").arg(data->TableIndex()).arg(data->UpdateModeValue());
            break;
        default:
            break;
        }
    }
    return words;
}

TEST(KRWPAttributeTableUndoTest, RunChangesAreRecordedInTheOpenGroup)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindHeader, QStringLiteral("abcdefghij"));
    Ref<KRWPUndoGroup> group = KRWPUndoGroup::create(19, KRWPStorageKindHeader);
    storage->setUndoGroup(group.get());
    KRWPUndoGroupCore& core = *group->undoGroupCore();
    auto A = String::make(QStringLiteral("A"));
    auto B = String::make(QStringLiteral("B"));

    KRWPAttributeTable* characters = storage->createAttributeTable(kCharacterTable);
    EXPECT_EQ(characters->UndoGroupCore(), &core) << "a new table takes the storage's open group";
    characters->AddObjectForRange(A.get(), {0, 10});
    characters->AddObjectForRange(B.get(), {0, 10});
    characters->IncrementCharacterIndexesAtIndex(0, 2);
    // The first object gets its run and an end run, which collapses as it starts at the text's end;
    // the second replaces it, with the object at the end held inactive while it is restored.
    EXPECT_EQ(tableRecordsOf(*group).join(QLatin1Char(' ')),
              QStringLiteral("attr:0:0 attr:1:0 attr:1:2 "
                             "object:1:4 attr:0:1 attr:1:0 object:1:5 attr:1:2 "
                             "delta:0:2"));

    core.Transactions().clear();
    storage->insertString(QStringLiteral("\n"), 3);
    const QStringList afterBreak = tableRecordsOf(*group);
    EXPECT_TRUE(afterBreak.contains(QStringLiteral("para:1:0"))) << qPrintable(afterBreak.join(QLatin1Char(' ')));

    core.Transactions().clear();
    storage->createAttributeTable(kMisspellingTable)->AddObjectForRange(A.get(), {0, 2});
    EXPECT_TRUE(tableRecordsOf(*group).isEmpty()) << "misspellings are not undone";

    storage->setUndoGroup(nullptr);
    EXPECT_EQ(characters->UndoGroupCore(), nullptr);
    characters->AddObjectForRange(A.get(), {0, 3});
    EXPECT_TRUE(tableRecordsOf(*group).isEmpty()) << "without an open group nothing is recorded";
}

} // namespace
