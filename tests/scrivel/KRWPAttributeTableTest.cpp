#include "KRWPAttributeTable.h"

#include "ScrivelTestSupport.h"

#include "KRWPAttributeTableContainer.h"
#include "KRWPParagraphBreakingAttributeTable.h"
#include "KRWPStorage.h"
#include "KRWPStyleAttributeTable.h"

#include "KRSStylesheet.h"

#include "String.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace scriveltest;

namespace {

/// Named string objects, kept alive for the test.
struct Objects {
    Ref<String> A = String::make(QStringLiteral("A"));
    Ref<String> B = String::make(QStringLiteral("B"));
    Ref<String> C = String::make(QStringLiteral("C"));
};

/// A header storage of twenty letters: it has its paragraph table with one paragraph.
Ref<KRWPStorage> makeLetterStorage(Ref<KRSStylesheet>& sheet, const QString& text = QStringLiteral("abcdefghijklmnopqrst"),
                                   int kind = KRWPStorageKindHeader)
{
    sheet = makeStylesheet();
    return KRWPStorage::create(sheet.get(), kind, text);
}

struct TableCase {
    const char* name;
    std::function<void(KRWPAttributeTable&, Objects&)> edit;
    const char* expected;
};

/// Runs each case on a fresh table of the type; paragraph tables come from a plain-text storage,
/// which has none of its own yet.
void runTableCases(std::uint32_t type, const std::vector<TableCase>& cases)
{
    const int kind = type == kParagraphTable ? KRWPStorageKindUnclassified : KRWPStorageKindHeader;
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<KRSStylesheet> sheet;
        Ref<KRWPStorage> storage = makeLetterStorage(sheet, QStringLiteral("abcdefghijklmnopqrst"), kind);
        Objects objects;
        KRWPAttributeTable* table = storage->createAttributeTable(type);
        ASSERT_TRUE(table);
        c.edit(*table, objects);
        EXPECT_EQ(runsOf(table), QString::fromLatin1(c.expected));
    }
}

TEST(KRWPAttributeTableTest, StyleTableRunsMergeAndRestoreTheFollowingObject)
{
    runTableCases(kCharacterTable, {
        {"an object into an empty table ends with an empty run",
         [](auto& t, auto& o) { t.AddObjectForRange(o.A.get(), {5, 5}); }, "5:A 10:-"},
        {"the whole text replaces every run",
         [](auto& t, auto& o) {
             t.AddObjectForRange(o.A.get(), {5, 5});
             t.AddObjectForRange(o.B.get(), {0, 20});
         },
         "0:B"},
        {"inside a run, the run's object comes back after the range",
         [](auto& t, auto& o) {
             t.AddObjectForRange(o.B.get(), {0, 20});
             t.AddObjectForRange(o.A.get(), {5, 5});
         },
         "0:B 5:A 10:B"},
        {"setting the neighbours' object merges the three runs",
         [](auto& t, auto& o) {
             t.AddObjectForRange(o.B.get(), {0, 20});
             t.AddObjectForRange(o.A.get(), {5, 5});
             t.AddObjectForRange(o.B.get(), {5, 5});
         },
         "0:B"},
        {"a range over two runs removes the runs inside it",
         [](auto& t, auto& o) {
             t.AddObjectForRange(o.A.get(), {0, 5});
             t.AddObjectForRange(o.B.get(), {5, 5});
             t.AddObjectForRange(o.C.get(), {10, 10});
             t.AddObjectForRange(o.A.get(), {3, 12});
         },
         "0:A 15:C"},
        {"a run ending exactly at the range end needs no end run",
         [](auto& t, auto& o) {
             t.AddObjectForRange(o.A.get(), {0, 5});
             t.AddObjectForRange(o.B.get(), {5, 15});
             t.AddObjectForRange(o.C.get(), {2, 3});
         },
         "0:A 2:C 5:B"},
        {"deleting the runs of a range leaves the earlier run over it",
         [](auto& t, auto& o) {
             t.AddObjectForRange(o.B.get(), {0, 20});
             t.AddObjectForRange(o.A.get(), {5, 5});
             EXPECT_EQ(t.DeleteObjectsForRange({5, 5}).get(), o.A.get());
         },
         "0:B"},
        {"deleting from 0 empties the first run",
         [](auto& t, auto& o) {
             t.AddObjectForRange(o.B.get(), {0, 5});
             t.AddObjectForRange(o.A.get(), {5, 15});
             t.DeleteObjectsForRange({0, 5});
         },
         "5:A"},
        {"removing objects from a range leaves an empty run",
         [](auto& t, auto& o) {
             t.AddObjectForRange(o.A.get(), {0, 20});
             t.RemoveObjectsForRange({5, 5});
         },
         "0:A 5:- 10:A"},
        {"without collapse, equal neighbours stay apart",
         [](auto& t, auto& o) {
             t.AddObjectForRange(o.A.get(), {0, 20});
             t.SetEffectiveObjectWithoutCollapse(o.A.get(), {5, 5});
         },
         "0:A 5:A 10:-"},
    });
}

TEST(KRWPAttributeTableTest, ParagraphRunsStaySeparateAndFollowBreakPositions)
{
    runTableCases(kParagraphTable, {
        {"equal neighbouring objects keep their own runs",
         [](auto& t, auto& o) {
             t.AddObjectAtCharacterIndex(o.A.get(), 0);
             t.AddObjectAtCharacterIndex(o.A.get(), 10);
         },
         "0:A 10:A"},
        {"adding at a run's start replaces its object",
         [](auto& t, auto& o) {
             t.AddObjectAtCharacterIndex(o.A.get(), 0);
             t.AddObjectAtCharacterIndex(o.B.get(), 10);
             t.AddObjectAtCharacterIndex(o.C.get(), 10);
         },
         "0:A 10:C"},
        {"a character before the first run starts a run at index 0",
         [](auto& t, auto& o) {
             t.AddObjectAtCharacterIndex(o.A.get(), 10);
             t.AddObjectAtCharacterIndex(o.B.get(), 4);
         },
         "4:B 10:A"},
        {"two neighbouring empty runs merge",
         [](auto& t, auto& o) {
             t.AddObjectAtCharacterIndex(o.A.get(), 0);
             t.AddObjectAtCharacterIndex(t.NullValue(), 5);
             t.AddObjectAtCharacterIndex(t.NullValue(), 10);
         },
         "0:A"},
        {"text inserted at a run's start extends that run",
         [](auto& t, auto& o) {
             t.AddObjectAtCharacterIndex(o.A.get(), 0);
             t.AddObjectAtCharacterIndex(o.B.get(), 10);
             t.IncrementCharacterIndexesAtCharacterIndex(10, 3);
         },
         "0:A 10:B"},
        {"text deleted before a run moves it left",
         [](auto& t, auto& o) {
             t.AddObjectAtCharacterIndex(o.A.get(), 0);
             t.AddObjectAtCharacterIndex(o.B.get(), 10);
             t.IncrementCharacterIndexesAtCharacterIndex(5, -3);
         },
         "0:A 7:B"},
        {"shifting two runs onto 0 drops the empty first one",
         [](auto& t, auto& o) {
             t.AddObjectAtCharacterIndex(o.A.get(), 3);
             t.InsertObjectAndOffsetAtIndex(t.NullValue(), 0, 0);
             t.IncrementCharacterIndexesAtIndexAndRemoveLeadingNull(1, -3);
         },
         "0:A"},
    });
}

TEST(KRWPAttributeTableTest, LookupsAnswerTheRunInEffect)
{
    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> storage =
        makeLetterStorage(sheet, QStringLiteral("abcdefghijklmnopqrst"), KRWPStorageKindUnclassified);
    Objects o;
    KRWPAttributeTable* table = storage->createAttributeTable(kParagraphTable);

    Range range;
    EXPECT_EQ(table->CharacterIndexToEffectiveIndex(3), kNotFoundIndex);
    EXPECT_EQ(table->ObjectAtCharacterIndex(3, &range), nullptr);
    EXPECT_EQ(range, (Range{0, 20}));
    EXPECT_EQ(table->begin({0, 5}), 0u);
    EXPECT_EQ(table->end({0, 5}), 0u);

    table->AddObjectAtCharacterIndex(o.A.get(), 5);
    table->AddObjectAtCharacterIndex(o.B.get(), 12);
    EXPECT_EQ(table->ObjectAtCharacterIndex(2, &range), nullptr);
    EXPECT_EQ(range, (Range{0, 5}));
    EXPECT_EQ(table->ObjectAtCharacterIndex(7, &range), o.A.get());
    EXPECT_EQ(range, (Range{5, 7}));
    EXPECT_EQ(table->ObjectAtCharacterIndex(20, &range), o.B.get()) << "the text length belongs to the last run";
    EXPECT_EQ(range, (Range{12, 8}));
    EXPECT_EQ(table->ObjectAtCharacterIndex(12), o.B.get());
    EXPECT_EQ(table->ObjectAtCharacterIndex(13), nullptr);
    EXPECT_EQ(table->CharacterIndexToIndex(6), 1u);
    EXPECT_EQ(table->CharacterIndexToIndex(30), 2u);
    EXPECT_EQ(table->FindIndexOfObject(o.B.get()), 1u);
    EXPECT_EQ(table->FindCharRangeOfObject(o.C.get()), Range::notFound());
    EXPECT_TRUE(table->ContainsObjectInRange(o.A.get(), {6, 2}));
    EXPECT_FALSE(table->ContainsObjectInRange(o.A.get(), {6, 0}));
    EXPECT_EQ(table->end({0, 20}), 2u) << "a range ending at the text's end reaches the last run";
    EXPECT_EQ(table->end({0, 6}), 1u);

    // Walking forwards and backwards uses the cached run, and lands where a fresh search would.
    for (std::uint32_t c = 0; c <= 20; ++c)
        EXPECT_EQ(table->CharacterIndexToEffectiveIndex(c), c < 5 ? kNotFoundIndex : c < 12 ? 0u : 1u) << c;
    for (std::uint32_t c = 21; c-- > 0;)
        EXPECT_EQ(table->CharacterIndexToEffectiveIndex(c), c < 5 ? kNotFoundIndex : c < 12 ? 0u : 1u) << c;
}

TEST(KRWPAttributeTableTest, TablesWithoutAStorageUseTheirOwnCharacterCount)
{
    Objects o;
    KRWPStyleAttributeTable table(kCharacterTable, kCharacterTable, nullptr);
    {
        testsupport::AssertionsAsInProgram inProgram;
        testsupport::CapturedLog log;
        EXPECT_EQ(table.CharacterCount(), kNotFoundIndex);
        EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("Bad character count.  Use SetCharacterCount.")));
    }
    table.SetCharacterCount(8);
    table.AddObjectAndEndObjectForRange(o.A.get(), nullptr, {2, 3}, true, true);
    EXPECT_EQ(runsOf(&table), QStringLiteral("2:A 5:-"));
    Range range;
    EXPECT_EQ(table.ObjectAtCharacterIndex(6, &range), nullptr);
    EXPECT_EQ(range, (Range{5, 3}));
}

TEST(KRWPAttributeTableTest, BadIndexesAreReportedAndTouchNothing)
{
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    Objects o;
    KRWPStyleAttributeTable table(kCharacterTable, kCharacterTable, nullptr);
    table.SetCharacterCount(5);
    table.InsertObjectAndOffsetAtIndex(o.A.get(), 0, 0);
    table.RemoveAtIndex(3);
    table.IncrementCharacterIndexesAtIndex(4, 1);
    EXPECT_EQ(table.IndexToCharacterRange(2), Range::notFound());
    table.InsertObjectAndOffsetAtIndex(nullptr, 1, 1);
    EXPECT_EQ(runsOf(&table), QStringLiteral("0:A"));
    const QString messages = log.messages().join(QLatin1Char('\n'));
    EXPECT_EQ(messages.count(QStringLiteral("Bad index.")), 3);
    EXPECT_TRUE(messages.contains(QStringLiteral("Trying to add nil object.")));
}

TEST(KRWPAttributeTableTest, FieldTransitionsDecideWhichFieldTypedTextJoins)
{
    struct Case {
        const char* name;
        bool beforeGrowsFromEnd;
        bool afterGrowsFromBeginning;
        const char* expected;
    };
    const Case cases[] = {
        {"the field before grows from its end", true, false, "0:F1 8:F2 12:-"},
        {"only the field after grows from its beginning", false, true, "0:F1 5:F2 12:-"},
        {"neither grows", false, false, "0:F1 5:- 8:F2 12:-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<KRSStylesheet> sheet;
        Ref<KRWPStorage> storage = makeLetterStorage(sheet, QStringLiteral("abcdefghij"));
        auto before = TestField::make(false, c.beforeGrowsFromEnd, QStringLiteral("F1"));
        auto after = TestField::make(c.afterGrowsFromBeginning, false, QStringLiteral("F2"));
        KRWPAttributeTable* fields = storage->createAttributeTable(kSmartFieldTable);
        fields->AddObjectForRange(before.get(), {0, 5});
        fields->AddObjectForRange(after.get(), {5, 4});
        storage->insertString(QStringLiteral("xyz"), 5);
        EXPECT_EQ(runsOf(fields), QString::fromLatin1(c.expected));
        EXPECT_EQ(before->parentStorage(), storage.get());
    }
}

} // namespace
