#include "KRWPAttributeTable.h"

#include "ScrivelTestSupport.h"

#include "KRWPParagraphAttribute.h"
#include "KRWPStorage.h"
#include "KRWPUndoGroupCore.h"

#include "KRSStylesheet.h"

#include "String.h"

#include <gtest/gtest.h>

using namespace scriveltest;

namespace {

/// Writes each transaction it is given as one word: "attr:<index>:<mode>", "para:<index>:<mode>",
/// "delta:<index>:<delta>", "object:<slot>:<mode>".
class RecordingCore : public KRWPUndoGroupCore {
public:
    void AppendAttributeTransaction(std::uint32_t, std::uint32_t, std::uint32_t index, const KRWPAttribute*,
                                    const KRWPAttribute*, std::uint32_t mode) override
    {
        log << QStringLiteral("attr:%1:%2").arg(index).arg(mode);
    }
    void AppendParagraphTransaction(std::uint32_t, std::uint32_t, std::uint32_t index, const KRWPParagraphAttribute*,
                                    std::uint32_t mode) override
    {
        log << QStringLiteral("para:%1:%2").arg(index).arg(mode);
    }
    void AppendOffsetDeltaTransaction(KRWPStorage*, std::uint32_t, std::uint32_t, std::uint32_t index,
                                      std::int32_t delta) override
    {
        log << QStringLiteral("delta:%1:%2").arg(index).arg(delta);
    }
    void AppendObjectTransaction(KRWPStorage*, std::uint32_t, std::uint32_t, std::uint32_t slot, Object*, Object*,
                                 std::uint32_t mode) override
    {
        log << QStringLiteral("object:%1:%2").arg(slot).arg(mode);
    }

    QStringList log;
};

TEST(KRWPAttributeTableUndoTest, RunChangesAreRecordedInTheOpenGroup)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindHeader, QStringLiteral("abcdefghij"));
    RecordingCore core;
    storage->setUndoGroupCore(&core);
    auto A = String::make(QStringLiteral("A"));
    auto B = String::make(QStringLiteral("B"));

    KRWPAttributeTable* characters = storage->createAttributeTable(kCharacterTable);
    EXPECT_EQ(characters->UndoGroupCore(), &core) << "a new table takes the storage's open group";
    characters->AddObjectForRange(A.get(), {0, 10});
    characters->AddObjectForRange(B.get(), {0, 10});
    characters->IncrementCharacterIndexesAtIndex(0, 2);
    // The first object gets its run and an end run, which collapses as it starts at the text's end;
    // the second replaces it, with the object at the end held inactive while it is restored.
    EXPECT_EQ(core.log.join(QLatin1Char(' ')),
              QStringLiteral("attr:0:0 attr:1:0 attr:1:2 "
                             "object:1:4 attr:0:1 attr:1:0 object:1:5 attr:1:2 "
                             "delta:0:2"));

    core.log.clear();
    storage->insertString(QStringLiteral("\n"), 3);
    EXPECT_TRUE(core.log.contains(QStringLiteral("para:1:0"))) << qPrintable(core.log.join(QLatin1Char(' ')));

    core.log.clear();
    storage->createAttributeTable(kMisspellingTable)->AddObjectForRange(A.get(), {0, 2});
    EXPECT_TRUE(core.log.isEmpty()) << "misspellings are not undone";

    storage->setUndoGroupCore(nullptr);
    characters->AddObjectForRange(A.get(), {0, 3});
    EXPECT_TRUE(core.log.isEmpty()) << "without an open group nothing is recorded";
}

} // namespace
