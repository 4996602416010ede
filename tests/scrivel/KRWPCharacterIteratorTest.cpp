#include "KRWPCharacterIterator.h"

#include "ScrivelTestSupport.h"

#include "KRWPAttributeTableTypes.h"
#include "KRWPChangeDeletion.h"
#include "KRWPStorage.h"

#include "KRSStylesheet.h"
#include "KRYSession.h"

#include "CalendarDate.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace scriveltest;

namespace {

// "abcdefgh" with the deletion (2, 3) "cde"; hidden or shown.
Ref<KRWPStorage> iteratorStorageWithDeletion(bool hidden, Range deleted = {2, 3},
                                             const QString& text = QStringLiteral("abcdefgh"))
{
    Ref<KRWPStorage> storage = KRWPStorage::create(makeStylesheet().get(), KRWPStorageKindTextBox, text);
    Ref<KRWPChange> deletion = KRWPChangeDeletion::create(nullptr, nullptr, 6, 0, storage.get(), 0, hidden);
    storage->addObjectByClass(deletion.get(), kCTDeletionsTableClass, deleted);
    return storage;
}

TEST(KRWPCharacterIteratorTest, SkipsDeletedTextInTheDirectionOfTheMove)
{
    Ref<KRWPStorage> storage = iteratorStorageWithDeletion(false);
    KRWPCharacterIterator iterator(storage.get(), 1, KRWPCharacterIterator::SkipDeletedText);
    iterator.setCharIndex(2);
    EXPECT_EQ(iterator.charIndex(), 5u) << "onto the character after the deletion";
    EXPECT_EQ(iterator.currentChar(), U'f');
    iterator.setCharIndex(4);
    EXPECT_EQ(iterator.charIndex(), 1u) << "backwards onto the one before";
    EXPECT_EQ(iterator.currentChar(), U'b');
    iterator.next();
    EXPECT_EQ(iterator.charIndex(), 5u);
    iterator.previous();
    EXPECT_EQ(iterator.charIndex(), 1u);
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    iterator.checkDebug();
    EXPECT_TRUE(log.messages().isEmpty()) << "a sound iterator breaks no invariant";
}

TEST(KRWPCharacterIteratorTest, HiddenFlagSkipsOnlyHiddenDeletions)
{
    struct Case {
        const char* name;
        bool hidden;
        std::uint32_t flags;
        std::uint32_t landing;
    } cases[] = {
        {"shown deletion, hidden flag", false, KRWPCharacterIterator::SkipHiddenText, 2},
        {"hidden deletion, hidden flag", true, KRWPCharacterIterator::SkipHiddenText, 5},
        {"shown deletion, deleted flag", false, KRWPCharacterIterator::SkipDeletedText, 5},
        {"hidden deletion, no skipping", true, 0, 2},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Ref<KRWPStorage> storage = iteratorStorageWithDeletion(test.hidden);
        KRWPCharacterIterator iterator(storage.get(), 0, test.flags);
        iterator.setCharIndex(2);
        EXPECT_EQ(iterator.charIndex(), test.landing);
    }
}

TEST(KRWPCharacterIteratorTest, WithoutDeletionsTheSkippingFlagsAreCleared)
{
    Ref<KRWPStorage> storage = KRWPStorage::create(makeStylesheet().get(), KRWPStorageKindTextBox, QStringLiteral("abc"));
    KRWPCharacterIterator iterator(storage.get(), KRWPCharacterIterator::SkipDeletedText | KRWPCharacterIterator::CombineSurrogates);
    EXPECT_EQ(iterator.flags(), std::uint32_t(KRWPCharacterIterator::CombineSurrogates));
    EXPECT_EQ(iterator.inlineBufferRange(), (Range{0, 4})) << "the terminator is the last index";
    QString seen;
    for (; iterator.charIndex() < storage->length(); iterator.next())
        seen += QChar(char16_t(iterator.currentChar()));
    EXPECT_EQ(seen, QStringLiteral("abc"));
    iterator.next();
    EXPECT_EQ(iterator.currentChar(), 0u) << "the terminator";
}

TEST(KRWPCharacterIteratorTest, CombinesSurrogatePairs)
{
    // U+1F600 is D83D DE00.
    Ref<KRWPStorage> storage =
        KRWPStorage::create(makeStylesheet().get(), KRWPStorageKindTextBox, QString::fromUtf16(u"a\U0001F600b"));
    KRWPCharacterIterator iterator(storage.get(), 0, KRWPCharacterIterator::CombineSurrogates);
    iterator.setCharIndex(1);
    EXPECT_EQ(iterator.currentChar(), char32_t(0x1F600));
    iterator.setCharIndex(3);
    iterator.setCharIndex(2);
    EXPECT_EQ(iterator.charIndex(), 1u) << "backwards from the low half to the pair's first index";
    EXPECT_EQ(iterator.currentChar(), char32_t(0x1F600));
    iterator.setCharIndex(0);
    iterator.setCharIndex(2);
    EXPECT_EQ(iterator.charIndex(), 3u) << "forwards from the low half to the next unit";
    EXPECT_EQ(iterator.currentChar(), U'b');
    iterator.setCharIndex(1);
    iterator.next();
    EXPECT_EQ(iterator.charIndex(), 3u) << "a whole pair at a time";

    KRWPCharacterIterator plain(storage.get(), 2, 0);
    EXPECT_EQ(plain.currentChar(), char32_t(0xDE00)) << "without combining, units as they are";
}

TEST(KRWPCharacterIteratorTest, MinimumSkipsDeletionsThatOpenTheText)
{
    Ref<KRWPStorage> storage = iteratorStorageWithDeletion(false, {0, 3});
    KRWPCharacterIterator iterator(storage.get(), 0, KRWPCharacterIterator::SkipDeletedText);
    EXPECT_EQ(iterator.minCharIter(), 3u);
    EXPECT_EQ(iterator.charIndex(), 3u) << "a start in deleted text moves past it";
    iterator.setCharIndex(1);
    EXPECT_EQ(iterator.charIndex(), 3u) << "backwards into the opening deletion stays on the first visible character";
}

TEST(KRWPCharacterIteratorTest, PastTheMaximumIsReportedAndLimited)
{
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    Ref<KRWPStorage> storage = KRWPStorage::create(makeStylesheet().get(), KRWPStorageKindTextBox, QStringLiteral("ab"));
    KRWPCharacterIterator iterator(storage.get(), 0, 0);
    iterator.setCharIndex(10);
    EXPECT_EQ(iterator.charIndex(), 3u);
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("Iterator value is past its maximum")));
}

TEST(KRWPCharacterIteratorTest, ValidRangesLeaveOutExcludedText)
{
    Ref<KRWPStorage> storage = iteratorStorageWithDeletion(false);
    KRWPAttributeTable* table = storage->deletionChangesTable();
    ASSERT_TRUE(table);
    std::vector<Range> ranges;
    KRWPCharacterIterator::getValidRanges(ranges, 0, storage->totalLength(), 16, table, KRWPCharacterIterator::SkipDeletedText);
    EXPECT_EQ(ranges, (std::vector<Range>{{0, 2}, {5, 4}}));
    ranges.clear();
    KRWPCharacterIterator::getValidRanges(ranges, 1, storage->totalLength(), 3, table, KRWPCharacterIterator::SkipDeletedText);
    EXPECT_EQ(ranges, (std::vector<Range>{{1, 1}, {5, 2}})) << "at most the count";
    ranges.clear();
    KRWPCharacterIterator::getValidRanges(ranges, 0, storage->totalLength(), 16, table, KRWPCharacterIterator::SkipHiddenText);
    EXPECT_EQ(ranges, (std::vector<Range>{{0, 9}})) << "a shown deletion is valid text with the hidden flag";

    ranges.clear();
    KRWPCharacterIterator::getValidRangesBackward(ranges, 7, 0, 16, table, KRWPCharacterIterator::SkipDeletedText);
    EXPECT_EQ(ranges, (std::vector<Range>{{0, 2}, {5, 2}}));
    ranges.clear();
    KRWPCharacterIterator::getValidRangesBackward(ranges, 7, 0, 3, table, KRWPCharacterIterator::SkipDeletedText);
    EXPECT_EQ(ranges, (std::vector<Range>{{1, 1}, {5, 2}}));
    ranges.clear();
    KRWPCharacterIterator::getValidRangesBackward(ranges, 6, 0, 16, nullptr, 0);
    EXPECT_EQ(ranges, (std::vector<Range>{{0, 6}})) << "without a table the one piece ending at the start";

    Ref<KRWPStorage> opening = iteratorStorageWithDeletion(false, {0, 3});
    ranges.clear();
    KRWPCharacterIterator::getValidRangesBackward(ranges, 6, 0, 16, opening->deletionChangesTable(),
                                                  KRWPCharacterIterator::SkipDeletedText);
    EXPECT_EQ(ranges, (std::vector<Range>{{3, 3}})) << "only the text after the opening deletion";
}

TEST(KRWPCharacterIteratorTest, BackwardCollectionReachesPastSeveralDeletions)
{
    Ref<KRWPStorage> storage = KRWPStorage::create(makeStylesheet().get(), KRWPStorageKindTextBox, QStringLiteral("abcdefghij"));
    for (std::uint32_t at : {1u, 3u, 5u}) {
        Ref<KRWPChange> deletion = KRWPChangeDeletion::create(nullptr, nullptr, 6, 0, storage.get(), 0, false);
        storage->addObjectByClass(deletion.get(), kCTDeletionsTableClass, {at, 1});
    }
    std::vector<Range> ranges;
    KRWPCharacterIterator::getValidRangesBackward(ranges, 8, 0, 4, storage->deletionChangesTable(),
                                                  KRWPCharacterIterator::SkipDeletedText);
    EXPECT_EQ(ranges, (std::vector<Range>{{2, 1}, {4, 1}, {6, 2}}));
    ranges.clear();
    KRWPCharacterIterator::getValidRangesBackward(ranges, 8, 3, 16, storage->deletionChangesTable(),
                                                  KRWPCharacterIterator::SkipDeletedText);
    EXPECT_EQ(ranges, (std::vector<Range>{{4, 1}, {6, 2}})) << "not before the minimum";
    ranges.clear();
    KRWPCharacterIterator::getValidRanges(ranges, 2, 10, 3, storage->deletionChangesTable(),
                                          KRWPCharacterIterator::SkipDeletedText);
    EXPECT_EQ(ranges, (std::vector<Range>{{2, 1}, {4, 1}, {6, 1}}));
}

TEST(KRWPCharacterIteratorTest, ValidRangePreconditionsAreReported)
{
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    std::vector<Range> ranges;
    KRWPCharacterIterator::getValidRanges(ranges, 5, 2, 4, nullptr, 1);
    KRWPCharacterIterator::getValidRangesBackward(ranges, 1, 3, 4, nullptr, 1);
    const QString messages = log.messages().join(QLatin1Char('\n'));
    EXPECT_TRUE(messages.contains(QStringLiteral("Start index is after max index")));
    EXPECT_TRUE(messages.contains(QStringLiteral("Start index is before min index")));
    EXPECT_TRUE(ranges.empty());
}

TEST(KRWPCharacterIteratorTest, PairsOrderByTheirCharacterIndex)
{
    EXPECT_TRUE(CompareCharIndexPairToUInt({3, 0}, 4));
    EXPECT_FALSE(CompareCharIndexPairToUInt({4, 9}, 4));
}

} // namespace
