// The storage's words: double-click selection and word-wise movement over the text a reader
// sees, through the platform's word locator.

#include "KRWPStorage.h"

#include "KRWPAttributeTable.h"
#include "KRWPBaseSelection.h"
#include "KRWPChange.h"
#include "KRWPCharacterIterator.h"
#include "KRWPTextBreaks.h"

#include "KRUAssert.h"

#include "CharacterSet.h"
#include "TextBreakLocator.h"

#include <QString>

namespace {

std::uint32_t wordIteratorFlags(bool ignoreDeletedText)
{
    return KRWPCharacterIterator::CombineSurrogates
         | (ignoreDeletedText ? KRWPCharacterIterator::SkipDeletedText : KRWPCharacterIterator::SkipHiddenText);
}

bool isWordPunctuation(char32_t c)
{
    static const CharacterSet punctuation = CharacterSet::punctuation();
    return punctuation.contains(c);
}

// The ranges of the deletion table whose runs pass the test, within the range.
Ref<KRWPBaseSelection> storageDeletionRanges(KRWPAttributeTable* table, Range range, bool hiddenOnly)
{
    if (!table || range.length == 0)
        return nullptr;
    Ref<KRWPBaseSelection> selection;
    const std::uint32_t first = table->begin(range);
    const std::uint32_t last = table->end(range);
    for (std::uint32_t r = first; r < last && r < table->Count(); ++r) {
        Object* object = table->ObjectAtIndex(r);
        if (!object)
            continue;
        if (hiddenOnly) {
            const auto* change = objectCast<const KRWPChange>(object);
            if (!change || !change->hidden())
                continue;
        }
        const Range piece = intersectionRange(table->IndexToCharacterRange(r), range);
        if (piece.length == 0)
            continue;
        if (!selection)
            selection = KRWPBaseSelection::make(piece);
        else
            selection->addRange(piece);
    }
    return selection;
}

} // namespace

Range KRWPStorage::wordAtCharIndex(std::uint32_t i, bool ignoreDeletedText) const
{
    auto* self = const_cast<KRWPStorage*>(this);
    if (i > length()) {
        KRU_FAIL("requested word location past end of storage");
        return {0, 0};
    }
    KRWPCharacterIterator iterator(self, i, wordIteratorFlags(ignoreDeletedText));
    i = iterator.charIndex();
    const char32_t c = iterator.currentChar();
    Range word{i, 1};
    if (isParagraphBreakingCharacter(c) || c == 0x2028 || c == 0xFFFC || c == 0x000E) {
        word = {i, 1};
    } else if (isDoubleClickWhitespaceCharacter(c)) {
        std::uint32_t start = i;
        KRWPCharacterIterator back(self, i, iterator.flags());
        while (back.charIndex() > back.minCharIter()) {
            back.previous();
            if (!isDoubleClickWhitespaceCharacter(back.currentChar()))
                break;
            start = back.charIndex();
        }
        KRWPCharacterIterator forward(self, i, iterator.flags());
        std::uint32_t end = i;
        while (forward.charIndex() < forward.maxCharIter() && isDoubleClickWhitespaceCharacter(forward.currentChar())) {
            forward.next();
            end = forward.charIndex();
        }
        word = {start, end - start};
    } else if (const TextBreakLocator* locator = GetTextLocatorFromLanguage(QString(), false)) {
        std::uint32_t start = 0;
        if (locateTextBreakWithCharIterator(iterator, locator, TextBreakLocator::Backwards, &start) == 0) {
            const std::uint32_t rangeEnd = iterator.maxCharIter();
            std::uint32_t end = rangeEnd;
            if (rangeEnd - start > 1) {
                KRWPCharacterIterator fromStart(self, start, iterator.flags());
                std::uint32_t found = 0;
                if (locateTextBreakWithCharIterator(fromStart, locator, 0, &found) == 0)
                    end = found;
            }
            word = {start, end - start};
        }
    }
    const std::uint32_t count = characterCount();
    if (word.location > count) {
        KRU_FAIL("A most untriumphant word range");
        return {count, 0};
    }
    word.length = std::min(word.location + word.length, count) - word.location;
    return word;
}

std::uint32_t KRWPStorage::nextWordFromIndex(std::uint32_t index, bool forward, bool ignoreDeletedText) const
{
    KRWPCharacterIterator iterator(const_cast<KRWPStorage*>(this), std::min(index, length()), wordIteratorFlags(ignoreDeletedText));
    const std::uint32_t end = std::min(iterator.maxCharIter(), length());
    const std::uint32_t minimum = iterator.minCharIter();
    const TextBreakLocator* locator = GetTextLocatorFromLanguage(QString(), false);
    if (forward) {
        for (;;) {
            while (iterator.charIndex() < end && isWordBoundaryCharacterOrNewLine(iterator.currentChar()))
                iterator.next();
            if (iterator.charIndex() >= end)
                return end;
            if (!locator || iterator.skipToTextBreak(locator, 0) != 0 || iterator.charIndex() >= end)
                break;
            const std::uint32_t at = iterator.charIndex();
            const char16_t before = at > 0 ? iterator.unitAtIndex(at - 1) : char16_t(0);
            if (!isWordPunctuation(before))
                break;
        }
        return std::min(iterator.charIndex(), end);
    }
    if (iterator.charIndex() <= minimum)
        return minimum;
    for (;;) {
        iterator.previous();
        while (iterator.charIndex() > minimum && isWordBoundaryCharacterOrNewLine(iterator.currentChar()))
            iterator.previous();
        if (iterator.charIndex() <= minimum)
            return minimum;
        if (!locator || iterator.skipToTextBreak(locator, TextBreakLocator::Backwards) != 0
            || iterator.charIndex() <= minimum)
            break;
        const char32_t c = iterator.currentChar();
        if (!isWordBoundaryCharacterOrNewLine(c) && !isWordPunctuation(c))
            break;
    }
    return iterator.charIndex();
}

bool KRWPStorage::hiddenTextAtCharIndex(std::uint32_t c) const
{
    KRWPAttributeTable* deletions = deletionChangesTable();
    const auto* change = deletions ? objectCast<const KRWPChange>(deletions->ObjectAtCharacterIndex(c, nullptr)) : nullptr;
    return change && change->hidden();
}

Ref<KRWPBaseSelection> KRWPStorage::deletedRangesInRange(Range range) const
{
    return storageDeletionRanges(deletionChangesTable(), range, false);
}

Ref<KRWPBaseSelection> KRWPStorage::hiddenRangesInRange(Range range) const
{
    return storageDeletionRanges(deletionChangesTable(), range, true);
}
