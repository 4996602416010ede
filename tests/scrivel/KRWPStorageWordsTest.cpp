#include "KRWPStorage.h"

#include "ScrivelTestSupport.h"

#include "KRWPAttributeTableTypes.h"
#include "KRWPChangeDeletion.h"
#include "KRWPCharacterIterator.h"
#include "KRWPCharacterSetAdditions.h"
#include "KRWPTextBreaks.h"

#include "KRSStylesheet.h"
#include "KRYSession.h"

#include "CalendarDate.h"

#include "CharacterSet.h"
#include "TextBreakLocator.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace scriveltest;

namespace {

Ref<KRWPStorage> wordsStorage(const QString& text)
{
    return KRWPStorage::create(makeStylesheet().get(), KRWPStorageKindTextBox, text);
}

TEST(KRWPStorageWordsTest, WordAtACharacter)
{
    struct Case {
        const char16_t* text;
        std::uint32_t index;
        Range word;
    } cases[] = {
        {u"don't stop", 3, {0, 5}},       // the apostrophe does not break the word
        {u"don't stop", 7, {6, 4}},
        {u"a  b", 2, {1, 2}},             // between two spaces: the run of spaces
        {u"ab\uFFFCcd", 2, {2, 1}},       // an anchor alone
        {u"one\ntwo", 3, {3, 1}},         // a break alone
        {u"one two", 0, {0, 3}},
        {u"one two", 7, {7, 0}},          // at the end: nothing past the text
    };
    for (const Case& test : cases) {
        const QString text = QString::fromUtf16(test.text);
        SCOPED_TRACE(text.toStdString() + " at " + std::to_string(test.index));
        EXPECT_EQ(wordsStorage(text)->wordAtCharIndex(test.index), test.word);
    }
}

TEST(KRWPStorageWordsTest, WordPastTheEndIsReported)
{
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    EXPECT_EQ(wordsStorage(QStringLiteral("ab"))->wordAtCharIndex(9), (Range{0, 0}));
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("requested word location past end of storage")));
}

TEST(KRWPStorageWordsTest, MovingByWords)
{
    Ref<KRWPStorage> storage = wordsStorage(QStringLiteral("one, two"));
    const std::uint32_t first = storage->nextWordFromIndex(0, true);
    EXPECT_EQ(first, 3u) << "after one";
    const std::uint32_t second = storage->nextWordFromIndex(first, true);
    EXPECT_EQ(second, 8u) << "the comma is passed as punctuation: after two";
    EXPECT_EQ(storage->nextWordFromIndex(second, true), 8u);
    EXPECT_EQ(storage->nextWordFromIndex(8, false), 5u) << "back to the start of two";
    EXPECT_EQ(storage->nextWordFromIndex(5, false), 0u);
    EXPECT_EQ(storage->nextWordFromIndex(0, false), 0u);
}

TEST(KRWPStorageWordsTest, WordsSeeThroughDeletedText)
{
    // "ab" and "cd" with the deleted " " between them read as the one word "abcd".
    Ref<KRWPStorage> storage = wordsStorage(QStringLiteral("ab cd ef"));
    Ref<KRWPChange> deletion = KRWPChangeDeletion::create(nullptr, nullptr, 6, 0, storage.get(), 0, false);
    storage->addObjectByClass(deletion.get(), kCTDeletionsTableClass, {2, 1});
    EXPECT_EQ(storage->wordAtCharIndex(0, true), (Range{0, 5}));
    EXPECT_EQ(storage->wordAtCharIndex(0, false), (Range{0, 2})) << "a shown deletion is text";
    EXPECT_EQ(storage->nextWordFromIndex(0, true, true), 5u);
    EXPECT_EQ(storage->nextWordFromIndex(8, false, true), 6u);
    EXPECT_EQ(storage->nextWordFromIndex(6, false, true), 0u);
}

TEST(KRWPStorageWordsTest, BreakSearchOverWindowsFindsLongWords)
{
    // Longer than one 16-unit window of the search that skips deleted text.
    const QString text = QStringLiteral("abcdefghijklmnopqrstuvwxyzabcdefgh ij xx");
    Ref<KRWPStorage> storage = wordsStorage(text);
    Ref<KRWPChange> deletion = KRWPChangeDeletion::create(nullptr, nullptr, 6, 0, storage.get(), 0, false);
    storage->addObjectByClass(deletion.get(), kCTDeletionsTableClass, {38, 2});
    KRWPCharacterIterator iterator(storage.get(), 3, KRWPCharacterIterator::SkipDeletedText);
    ASSERT_TRUE(iterator.skipsText());
    const TextBreakLocator* locator = GetTextLocatorFromLanguage(QString(), false);
    ASSERT_TRUE(locator);
    std::uint32_t offset = 0;
    EXPECT_EQ(locateTextBreakWithCharIterator(iterator, locator, 0, &offset), 0);
    EXPECT_EQ(offset, 34u);
    EXPECT_EQ(locateTextBreakWithCharIterator(iterator, locator, TextBreakLocator::Backwards, &offset), 0);
    EXPECT_EQ(offset, 0u);
    KRWPCharacterIterator late(storage.get(), 30, KRWPCharacterIterator::SkipDeletedText);
    EXPECT_EQ(locateTextBreakWithCharIterator(late, locator, TextBreakLocator::Backwards, &offset), 0);
    EXPECT_EQ(offset, 0u) << "back over two windows";
    EXPECT_EQ(iterator.skipToTextBreak(locator, 0), 0);
    EXPECT_EQ(iterator.charIndex(), 34u);
}

TEST(KRWPStorageWordsTest, FindWordBoundaryOverUnits)
{
    struct Case {
        const char16_t* text;
        std::uint32_t index;
        Range word;
    } cases[] = {
        {u"a-b", 0, {0, 1}},      // the hyphen is punctuation
        {u"a-b", 2, {2, 1}},
        {u"hello world", 7, {6, 5}},
        {u"x\U0001F600y", 0, {0, 4}}, // a pair is one character
        {u"x\xD800y", 0, {0, 0}},  // a lone surrogate
    };
    for (const Case& test : cases) {
        const QString text = QString::fromUtf16(test.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(KRWPFindWordBoundary(test.index, reinterpret_cast<const char16_t*>(text.constData()), 0,
                                       std::uint32_t(text.size()), nullptr, nullptr),
                  test.word);
    }
    const QString dashed = QStringLiteral("a-b c");
    const CharacterSet hyphen = CharacterSet::fromString(QStringLiteral("-"));
    const CharacterSet b = CharacterSet::fromString(QStringLiteral("b"));
    const auto* units = reinterpret_cast<const char16_t*>(dashed.constData());
    EXPECT_EQ(KRWPFindWordBoundary(0, units, 0, 5, &hyphen, nullptr), (Range{0, 3})) << "the hyphen is a word character";
    EXPECT_EQ(KRWPFindWordBoundary(0, units, 0, 5, &hyphen, &b), (Range{0, 2})) << "extra breaks win";
    EXPECT_EQ(KRWPFindWordBoundary(0, units, 1, 4, nullptr, nullptr), (Range{0, 0})) << "before the range";
}

TEST(KRWPStorageWordsTest, CharacterClasses)
{
    EXPECT_FALSE(IsBreakingSpaceCharacter(0x00A0));
    EXPECT_TRUE(IsBreakingSpaceCharacter(0x3000));
    EXPECT_TRUE(breakingSpaceCharacterSet().contains(0x200B));
    EXPECT_FALSE(breakingSpaceCharacterSet().contains(0x00A0));
    EXPECT_TRUE(spaceCharacterSet().contains(0x00A0));
    EXPECT_TRUE(isWordBoundaryCharacter(0x2014));
    EXPECT_TRUE(isWordBoundaryCharacter(0xFFFC));
    EXPECT_FALSE(isWordBoundaryCharacter(0x000A));
    EXPECT_TRUE(isWordBoundaryCharacterOrNewLine(0x000A));
    EXPECT_TRUE(isWordBoundaryCharacterOrNewLine(0x0004));
    EXPECT_FALSE(isWordBoundaryCharacterOrNewLine(u','));
    for (char16_t c : {0x0020, 0x2000, 0x3000, 0x00A0, 0xFEFF, 0x0009, 0x0004, 0x000E, 0xFFFC, 0x2028})
        EXPECT_TRUE(invisibleCharacterSet().contains(c)) << std::hex << int(c);
    EXPECT_FALSE(invisibleCharacterSet().contains(u'a'));
    EXPECT_TRUE(unusualCharacterSet().contains(0x0001));
    EXPECT_TRUE(unusualCharacterSet().contains(0xFFFD));
    EXPECT_FALSE(unusualCharacterSet().contains(u'a'));
    EXPECT_TRUE(allQuotesCharacterSetExcludingLeft().contains(0x2018));
    EXPECT_FALSE(allQuotesCharacterSetExcludingRight().contains(0x2019));
    const char16_t lone[] = {0xD800, u'x'};
    const CharacterSet units = characterSetWithCharacters(lone, 2);
    EXPECT_TRUE(units.contains(0xD800));
    EXPECT_TRUE(units.contains(u'x'));
    EXPECT_FALSE(units.contains(0xFFFD)) << "a lone surrogate is itself, not a replacement character";
}

TEST(KRWPStorageWordsTest, DeletedAndHiddenRanges)
{
    Ref<KRWPStorage> storage = wordsStorage(QStringLiteral("abcdefgh"));
    Ref<KRWPChange> shown = KRWPChangeDeletion::create(nullptr, nullptr, 6, 0, storage.get(), 0, false);
    Ref<KRWPChange> hidden = KRWPChangeDeletion::create(nullptr, nullptr, 6, 0, storage.get(), 0, true);
    storage->addObjectByClass(shown.get(), kCTDeletionsTableClass, {1, 2});
    storage->addObjectByClass(hidden.get(), kCTDeletionsTableClass, {5, 2});
    Ref<KRWPBaseSelection> deleted = storage->deletedRangesInRange({0, 8});
    ASSERT_TRUE(deleted);
    ASSERT_EQ(deleted->rangeCount(), 2u);
    EXPECT_EQ(deleted->rangeAtIndex(0), (Range{1, 2}));
    EXPECT_EQ(deleted->rangeAtIndex(1), (Range{5, 2}));
    Ref<KRWPBaseSelection> hiddenRanges = storage->hiddenRangesInRange({0, 6});
    ASSERT_TRUE(hiddenRanges);
    ASSERT_EQ(hiddenRanges->rangeCount(), 1u);
    EXPECT_EQ(hiddenRanges->rangeAtIndex(0), (Range{5, 1}));
    EXPECT_FALSE(storage->deletedRangesInRange({3, 2}));
    EXPECT_TRUE(storage->hiddenTextAtCharIndex(5));
    EXPECT_FALSE(storage->hiddenTextAtCharIndex(1));
}

} // namespace
