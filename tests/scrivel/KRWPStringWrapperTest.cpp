#include "KRWPCoreStringWrapper.h"
#include "KRWPStringWrapper.h"

#include "KRWPBaseSelection.h"
#include "KRWPOffsetDeltas.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

Ref<KRWPBaseSelection> wrapperSelection(std::initializer_list<Range> ranges)
{
    Ref<KRWPBaseSelection> selection;
    for (Range range : ranges) {
        if (!selection)
            selection = KRWPBaseSelection::make(range);
        else
            selection->addRange(range);
    }
    return selection;
}

struct RangeMapping {
    Range converted;
    Range source;
};

void expectRangeMappings(const KRWPCoreStringWrapper& wrapper, std::initializer_list<RangeMapping> mappings)
{
    for (const RangeMapping& mapping : mappings) {
        SCOPED_TRACE(testing::Message() << "converted (" << mapping.converted.location << ", " << mapping.converted.length << ")");
        EXPECT_EQ(wrapper.sourceRangeFromConvertedRange(mapping.converted), mapping.source);
    }
}

TEST(KRWPStringWrapperTest, DeletionsMapBothWays)
{
    Ref<KRWPCoreStringWrapper> wrapper = KRWPCoreStringWrapper::create(QStringLiteral("A-B-C-D-E"));
    EXPECT_EQ(wrapper->limitRange(), Range::notFound());
    EXPECT_EQ(wrapper->initialRange(), (Range{0, 9}));
    wrapper->applyDeletions(wrapperSelection({{1, 1}, {3, 1}, {5, 1}, {7, 1}}).get());
    EXPECT_EQ(wrapper->convertedString(), QStringLiteral("ABCDE"));
    expectRangeMappings(*wrapper, {{{0, 3}, {0, 5}}, {{2, 3}, {4, 5}}, {{1, 4}, {2, 7}}, {{4, 1}, {8, 1}}});
    const std::uint32_t expected[] = {0, 1, 1, 2, 2, 3, 3, 4, 4};
    for (std::uint32_t s = 0; s < 9; ++s)
        EXPECT_EQ(wrapper->convertedLocationFromSourceLocation(s), expected[s]) << "source " << s;
    ASSERT_TRUE(wrapper->offsets());
    EXPECT_EQ(wrapper->offsets()->front().offset, 0u) << "the table starts with (0, 0, 0)";
    EXPECT_TRUE(wrapper->description().startsWith(QStringLiteral("string is ABCDE\nindex 0 offset 0 delta 0\n")));
}

TEST(KRWPStringWrapperTest, InsertionsMapBackToTheirPlaceholders)
{
    Ref<KRWPCoreStringWrapper> hello = KRWPCoreStringWrapper::create(QStringLiteral("Hello world"));
    hello->applyInsertions({4, 7}, {QStringLiteral("ee"), QStringLiteral("ee")});
    EXPECT_EQ(hello->convertedString(), QStringLiteral("Hellee weerld"));
    expectRangeMappings(*hello, {{{2, 1}, {2, 1}}, {{0, 6}, {0, 5}}, {{4, 2}, {4, 1}}, {{5, 1}, {4, 1}},
                                 {{9, 1}, {7, 1}}, {{0, 13}, {0, 11}}});
    EXPECT_EQ(hello->convertedLocationFromSourceLocation(4), 4u);
    EXPECT_EQ(hello->convertedLocationFromSourceLocation(5), 6u);
    EXPECT_EQ(hello->convertedLocationFromSourceLocation(7), 8u);
    EXPECT_EQ(hello->convertedLocationFromSourceLocation(8), 10u);

    Ref<KRWPCoreStringWrapper> axc = KRWPCoreStringWrapper::create(QStringLiteral("axc"));
    axc->applyInsertions({1}, {QStringLiteral("mno")});
    EXPECT_EQ(axc->convertedString(), QStringLiteral("amnoc"));
    expectRangeMappings(*axc, {{{1, 1}, {1, 1}}, {{1, 2}, {1, 1}}, {{1, 3}, {1, 1}}, {{2, 1}, {1, 1}},
                               {{2, 2}, {1, 1}}, {{3, 1}, {1, 1}}});

    Ref<KRWPCoreStringWrapper> dot = KRWPCoreStringWrapper::create(QStringLiteral("hello"));
    dot->applyInsertions({4}, {QStringLiteral("o.")});
    EXPECT_EQ(dot->convertedString(), QStringLiteral("hello."));
    expectRangeMappings(*dot, {{{0, 6}, {0, 5}}, {{0, 5}, {0, 5}}});

    Ref<KRWPCoreStringWrapper> abc = KRWPCoreStringWrapper::create(QStringLiteral("abc"));
    abc->applyInsertions({0, 1}, {QStringLiteral("aaaa"), QStringLiteral("bbb")});
    EXPECT_EQ(abc->convertedString(), QStringLiteral("aaaabbbc"));
    EXPECT_EQ(abc->convertedLocationFromSourceLocation(0), 0u);
    EXPECT_EQ(abc->convertedLocationFromSourceLocation(1), 4u);
    EXPECT_EQ(abc->convertedLocationFromSourceLocation(2), 7u);
}

TEST(KRWPStringWrapperTest, TwoPassesInEitherOrder)
{
    Ref<KRWPStringWrapper> deletionsFirst = KRWPStringWrapper::create(QStringLiteral("ABCDEFG"));
    EXPECT_TRUE(deletionsFirst->convertedString().isNull()) << "no pass, no converted string";
    EXPECT_EQ(deletionsFirst->sourceRangeFromConvertedRange({1, 2}), (Range{1, 2}));
    deletionsFirst->applyDeletions(wrapperSelection({{3, 1}, {5, 1}}).get());
    EXPECT_EQ(deletionsFirst->convertedString(), QStringLiteral("ABCEG"));
    deletionsFirst->applyInsertions({1, 2}, {QStringLiteral("BAO"), QStringLiteral("PY")});
    EXPECT_EQ(deletionsFirst->convertedString(), QStringLiteral("ABAOPYEG"));
    EXPECT_EQ(deletionsFirst->sourceRangeFromConvertedRange({0, 4}), (Range{0, 2}));
    EXPECT_EQ(deletionsFirst->sourceRangeFromConvertedRange({0, 8}), (Range{0, 7}));
    EXPECT_EQ(deletionsFirst->convertedLocationFromSourceLocation(2), 4u);
    EXPECT_EQ(deletionsFirst->convertedLocationFromSourceLocation(0), 0u);
    EXPECT_EQ(deletionsFirst->convertedLocationFromSourceLocation(6), 7u);

    Ref<KRWPStringWrapper> insertionsFirst = KRWPStringWrapper::create(QStringLiteral("ABCDEFG"));
    insertionsFirst->applyInsertions({1, 2}, {QStringLiteral("BAO"), QStringLiteral("PY")});
    EXPECT_EQ(insertionsFirst->convertedString(), QStringLiteral("ABAOPYDEFG"));
    insertionsFirst->applyDeletions(wrapperSelection({{1, 2}, {7, 2}}).get());
    EXPECT_EQ(insertionsFirst->convertedString(), QStringLiteral("AOPYDG"));
    EXPECT_EQ(insertionsFirst->sourceRangeFromConvertedRange({0, 2}), (Range{0, 2}));
    EXPECT_EQ(insertionsFirst->sourceRangeFromConvertedRange({0, 4}), (Range{0, 3}));
    EXPECT_EQ(insertionsFirst->sourceRangeFromConvertedRange({0, 6}), (Range{0, 7}));
    EXPECT_EQ(insertionsFirst->convertedLocationFromSourceLocation(2), 2u);
    EXPECT_EQ(insertionsFirst->convertedLocationFromSourceLocation(0), 0u);
    EXPECT_EQ(insertionsFirst->convertedLocationFromSourceLocation(6), 5u);
}

TEST(KRWPStringWrapperTest, AdoptsACoreWrapperWhosePassRan)
{
    Ref<KRWPCoreStringWrapper> deletions = KRWPCoreStringWrapper::create(QStringLiteral("a-b-c"));
    deletions->applyDeletions(wrapperSelection({{1, 1}, {3, 1}}).get());
    Ref<KRWPStringWrapper> afterDeletions = KRWPStringWrapper::createWithDeletionsStringWrapper(deletions.get());
    EXPECT_EQ(afterDeletions->sourceString(), QStringLiteral("abc"));
    afterDeletions->applyInsertions({1}, {QStringLiteral("BB")});
    EXPECT_EQ(afterDeletions->convertedString(), QStringLiteral("aBBc"));
    EXPECT_EQ(afterDeletions->currentCoreStringWrapper()->convertedString(), QStringLiteral("aBBc"));
    EXPECT_EQ(afterDeletions->previousStringWrapper(), deletions.get());
    EXPECT_EQ(afterDeletions->sourceRangeFromConvertedRange({1, 2}), (Range{2, 1})) << "through both passes";

    Ref<KRWPCoreStringWrapper> insertions = KRWPCoreStringWrapper::create(QStringLiteral("xy"));
    insertions->applyInsertions({0}, {QStringLiteral("XX")});
    Ref<KRWPStringWrapper> afterInsertions = KRWPStringWrapper::createWithInsertionsStringWrapper(insertions.get());
    EXPECT_EQ(afterInsertions->currentCoreStringWrapper(), insertions.get());
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    afterInsertions->applyInsertions({0}, {QStringLiteral("Z")});
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("KRWPStringWrapper can only apply insertions once.")));
    afterInsertions->applyDeletions(wrapperSelection({{0, 1}}).get());
    EXPECT_EQ(afterInsertions->convertedString(), QStringLiteral("Xy"));
}

TEST(KRWPStringWrapperTest, SecondPassesAreReported)
{
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    Ref<KRWPCoreStringWrapper> core = KRWPCoreStringWrapper::create(QStringLiteral("abcd"));
    core->applyDeletions(wrapperSelection({{1, 1}}).get());
    core->applyDeletions(wrapperSelection({{2, 1}}).get());
    EXPECT_EQ(core->convertedString(), QStringLiteral("abd")) << "the second pass starts again from the source";
    core->applyInsertions({0}, {QStringLiteral("x"), QStringLiteral("y")});

    Ref<KRWPStringWrapper> twoPass = KRWPStringWrapper::create(QStringLiteral("abcd"));
    twoPass->applyDeletions(wrapperSelection({{1, 1}}).get());
    twoPass->applyDeletions(wrapperSelection({{2, 1}}).get());
    twoPass->applyInsertions({0}, {QStringLiteral("xy")});
    twoPass->applyInsertions({0}, {QStringLiteral("zz")});
    EXPECT_EQ(twoPass->convertedString(), QStringLiteral("xycd")) << "the second pass of a kind is ignored";

    const QStringList messages = log.messages();
    EXPECT_EQ(messages.filter(QStringLiteral("KRWPCoreStringWrapper is single pass only. Use KRWPStringWrapper to make two passes.")).size(), 2);
    EXPECT_EQ(messages.filter(QStringLiteral("There must be one value for each insertion index.")).size(), 1);
    EXPECT_EQ(messages.filter(QStringLiteral("KRWPStringWrapper can only apply deletions once.")).size(), 1);
    EXPECT_EQ(messages.filter(QStringLiteral("KRWPStringWrapper can only apply insertions once.")).size(), 1);
}

TEST(KRWPStringWrapperTest, SmartQuotesAndTypeReplacementsKeepTheOffsets)
{
    Ref<KRWPCoreStringWrapper> plain = KRWPCoreStringWrapper::create(QStringLiteral("no quotes"));
    EXPECT_FALSE(plain->removeSmartQuotes());
    EXPECT_FALSE(plain->hasConvertedString());

    Ref<KRWPCoreStringWrapper> curly = KRWPCoreStringWrapper::create(QString::fromUtf16(u"a-\u2018b\u2019 \u201Cc\u201D"));
    curly->applyDeletions(wrapperSelection({{1, 1}}).get());
    EXPECT_TRUE(curly->removeSmartQuotes());
    EXPECT_EQ(curly->convertedString(), QStringLiteral("a'b' \"c\""));
    EXPECT_EQ(curly->sourceRangeFromConvertedRange({1, 3}), (Range{2, 3}));

    Ref<KRWPCoreStringWrapper> marks = KRWPCoreStringWrapper::create(QString::fromUtf16(u"a\u00AEb\u2122"));
    marks->replaceCharactersOfType(2, QStringLiteral("*"));
    EXPECT_EQ(marks->convertedString(), QStringLiteral("a*b*"));
    EXPECT_EQ(marks->sourceString(), QString::fromUtf16(u"a\u00AEb\u2122"));

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    marks->replaceCharactersOfType(2, QStringLiteral("**"));
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("Invalid replacement string will mess up string wrapper's ranges")));
}

TEST(KRWPStringWrapperTest, OffsetTableFunctions)
{
    KRWPOffsetDeltaTable table{{0, 0, 0}, {3, 2, 3}, {6, 5, 8}};
    EXPECT_EQ(FindLowerBound(table, 4), 2u);
    EXPECT_EQ(FindLowerBound(table, 7), 3u);
    EXPECT_EQ(DeltaAtOffset(table, 3), 2) << "a record exactly at the position";
    EXPECT_EQ(DeltaAtOffset(table, 5), 2);
    EXPECT_EQ(OriginalOffsetAtOffset(table, 9), 8u);
    std::uint32_t bound = 0;
    EXPECT_EQ(DeltaAtLowerBoundOffset(table, 9, &bound), 5) << "past the end: the last record's";
    EXPECT_EQ(bound, 3u);
    EXPECT_EQ(DeltaBeforeOffset(table, 0), 0);
    EXPECT_EQ(DeltaBeforeOffset(table, 2), 2);
    EXPECT_EQ(OriginalDeltaAtOffset(table, 2), 3);
    EXPECT_EQ(OriginalDeltaAtOffset(table, 7), 0);
    InsertOffsetAndDeltaAtIndex(table, 4, 3, 4, 2, 1);
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[2].offset, 4u);
    EXPECT_EQ(table[3].delta, 6) << "the records after take the increment";
    InsertOffsetAndDeltaAtIndex(table, 4, 9, 0, 2, 0);
    EXPECT_EQ(table[2].delta, 9);
    EXPECT_EQ(table[2].sourceOffset, 4u) << "an existing record keeps its source offset";
    EXPECT_EQ(Description(KRWPOffsetDeltaTable{{0, 0, 0}, {2, 1, 3}}),
              QStringLiteral("index 0 offset 0 delta 0\nindex 1 offset 2 delta 1\n"));
}

} // namespace
