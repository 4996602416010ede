#include "KRWPCharacterIterator.h"

#include "KRWPAttributeTable.h"
#include "KRWPChange.h"
#include "KRWPStorage.h"
#include "KRWPTextBreaks.h"

#include "KRUAssert.h"

#include <QChar>

#include <algorithm>

namespace {

bool iteratorIsHigh(char16_t c)
{
    return QChar::isHighSurrogate(c);
}

bool iteratorIsLow(char16_t c)
{
    return QChar::isLowSurrogate(c);
}

Range iteratorRunRange(KRWPAttributeTable* table, std::uint32_t r)
{
    const std::uint32_t start = table->OffsetAtIndex(r);
    const std::uint32_t end = r + 1 < table->Count() ? table->OffsetAtIndex(r + 1)
                                                     : std::max(table->CharacterCount(), start);
    return {start, end - start};
}

} // namespace

KRWPCharacterIterator::KRWPCharacterIterator(KRWPStorage* storage, std::uint32_t flags)
    : KRWPCharacterIterator(storage, 0, flags)
{
}

KRWPCharacterIterator::KRWPCharacterIterator(KRWPStorage* storage, std::uint32_t index, std::uint32_t flags)
    : mStorage(storage), mFlags(flags)
{
    if (mStorage) {
        mLength = mStorage->totalLength();
        mCharIndex = std::min(index, mStorage->length());
        mDeletionTable = mStorage->deletionChangesTable();
    }
    init();
}

void KRWPCharacterIterator::init()
{
    if (mStorage) {
        mBuffer = reinterpret_cast<const char16_t*>(mStorage->string().constData());
        mBufferLength = mStorage->totalLength();
    }
    if (mDeletionTable && mDeletionTable->Count() > 0) {
        const std::uint32_t r = mDeletionTable->CharacterIndexToEffectiveIndex(mCharIndex);
        mTableIndex = r == Range::NotFound ? 0 : r;
    } else {
        mFlags &= ~std::uint32_t(SkipDeletedText | SkipHiddenText);
    }
    // Moving "forward" from the start onto the start itself steps over deleted text there.
    const std::uint32_t index = mCharIndex;
    mCharIndex = 0;
    setCharIndex(index);
}

char16_t KRWPCharacterIterator::unitAtIndex(std::uint32_t index) const
{
    return index < mBufferLength && mBuffer ? mBuffer[index] : char16_t(0);
}

bool KRWPCharacterIterator::isSkippedRun(KRWPAttributeTable* table, std::uint32_t r, std::uint32_t flags)
{
    if (!table || r >= table->Count())
        return false;
    Object* object = table->ObjectAtIndex(r);
    if (!object)
        return false;
    if (flags & SkipDeletedText)
        return true;
    if (flags & SkipHiddenText) {
        const auto* change = objectCast<const KRWPChange>(object);
        return change && change->hidden();
    }
    return false;
}

void KRWPCharacterIterator::setCharIndex(std::uint32_t i)
{
    if (skipsText() && mDeletionTable && mDeletionTable->Count() > 0) {
        const std::uint32_t count = mDeletionTable->Count();
        std::uint32_t r = std::min(mTableIndex, count - 1);
        if (i >= mCharIndex) {
            while (r < count) {
                const Range run = iteratorRunRange(mDeletionTable, r);
                if (run.location > i)
                    break;
                if (i < run.location + run.length) {
                    if (!isSkippedRun(mDeletionTable, r, mFlags))
                        break;
                    i = run.location + run.length;
                }
                if (r + 1 == count)
                    break;
                ++r;
            }
        } else {
            for (;;) {
                const Range run = iteratorRunRange(mDeletionTable, r);
                if (run.location + run.length <= i && run.length > 0)
                    break;
                if (run.location <= i && i < run.location + run.length) {
                    if (!isSkippedRun(mDeletionTable, r, mFlags))
                        break;
                    if (run.location == 0) {
                        // Nothing visible before the deleted text that opens the storage.
                        i = minCharIter();
                        r = std::min(mDeletionTable->CharacterIndexToEffectiveIndex(i), count - 1);
                        break;
                    }
                    i = run.location - 1;
                }
                if (r == 0)
                    break;
                --r;
            }
        }
        mTableIndex = r;
    }
    if (i > mStart + mLength) {
        KRU_CFAIL("Iterator value is past its maximum");
        i = mStart + mLength;
    }
    const bool forward = i >= mCharIndex;
    mCharIndex = i;
    updateCurrentChar(forward);
}

void KRWPCharacterIterator::updateCurrentChar(bool forward)
{
    if (mCharIndex >= mStart + mLength) {
        mCurrentChar = 0;
        return;
    }
    char16_t unit = unitAtIndex(mCharIndex);
    if (mFlags & CombineSurrogates) {
        if (iteratorIsLow(unit) && mCharIndex > mStart && iteratorIsHigh(unitAtIndex(mCharIndex - 1))) {
            if (forward) {
                ++mCharIndex;
                unit = unitAtIndex(mCharIndex);
            } else {
                --mCharIndex;
                unit = unitAtIndex(mCharIndex);
            }
        }
        if (iteratorIsHigh(unit) && mCharIndex + 1 < mStart + mLength && iteratorIsLow(unitAtIndex(mCharIndex + 1))) {
            mCurrentChar = char32_t(unit) * 1024 + unitAtIndex(mCharIndex + 1) - 0x35FDC00;
            return;
        }
    }
    mCurrentChar = unit;
}

std::uint32_t KRWPCharacterIterator::minCharIter() const
{
    std::uint32_t index = mStart;
    if (!skipsText() || !mDeletionTable)
        return index;
    for (std::uint32_t r = 0; r < mDeletionTable->Count(); ++r) {
        const Range run = iteratorRunRange(mDeletionTable, r);
        if (run.location != index || !isSkippedRun(mDeletionTable, r, mFlags))
            break;
        index = run.location + run.length;
    }
    return std::min(index, mStart + mLength);
}

void KRWPCharacterIterator::next()
{
    if (mCharIndex >= maxCharIter())
        return;
    setCharIndex(mCharIndex + (mCurrentChar > 0xFFFF ? 2 : 1));
}

void KRWPCharacterIterator::previous()
{
    const std::uint32_t minimum = minCharIter();
    if (mCharIndex <= minimum)
        return;
    setCharIndex(mCharIndex - 1);
}

int KRWPCharacterIterator::skipToTextBreak(const TextBreakLocator* locator, unsigned options)
{
    std::uint32_t offset = 0;
    const int status = locateTextBreakWithCharIterator(*this, locator, options, &offset);
    if (status == 0)
        setCharIndex(offset);
    return status;
}

void KRWPCharacterIterator::checkDebug() const
{
    if (mCharIndex < mStart + mLength) {
        char32_t expected = unitAtIndex(mCharIndex);
        if ((mFlags & CombineSurrogates) && iteratorIsHigh(char16_t(expected)) && mCharIndex + 1 < mStart + mLength
            && iteratorIsLow(unitAtIndex(mCharIndex + 1)))
            expected = expected * 1024 + unitAtIndex(mCharIndex + 1) - 0x35FDC00;
        KRU_CASSERT(expected == mCurrentChar, "mCharIndex and mCurrentChar are out of sync");
    } else {
        KRU_CASSERT(mCurrentChar == 0, "mCharIndex and mCurrentChar are out of sync");
    }
    KRU_CASSERT(mCharIndex >= mStart && mCharIndex <= mStart + mLength, "mCharIndex is outside mInlineBufferRange");
    KRU_CASSERT(mCharIndex >= minCharIter() && mCharIndex <= maxCharIter(), "mCharIndex is outside its min and max iterators");
    if (mFlags & CombineSurrogates) {
        for (std::uint32_t i = mStart; i < mStart + mLength; ++i) {
            const char16_t unit = unitAtIndex(i);
            if (iteratorIsHigh(unit)) {
                KRU_CASSERT(i + 1 < mStart + mLength, "Surrogate high character at right edge of buffer");
                KRU_CASSERT(i + 1 >= mStart + mLength || iteratorIsLow(unitAtIndex(i + 1)),
                            "Surrogate high character has no low counterpart");
            }
        }
        if (mCharIndex < mStart + mLength && iteratorIsLow(unitAtIndex(mCharIndex))) {
            KRU_CASSERT(mCharIndex != mStart, "Surrogate low character at left edge of buffer");
            KRU_CASSERT(mCharIndex == mStart || iteratorIsHigh(unitAtIndex(mCharIndex - 1)),
                        "Surrogate low character has no high counterpart");
            KRU_CFAIL("mCharIndex is in the middle of a surrogate pair");
        }
    }
    if (mStorage && (mFlags & SkipDeletedText))
        KRU_CASSERT(!mStorage->deletedTextAtCharIndex(mCharIndex), "mCharIndex is in deleted text");
    if (mStorage && (mFlags & SkipHiddenText))
        KRU_CASSERT(!mStorage->hiddenTextAtCharIndex(mCharIndex), "mCharIndex is in hidden text");
}

namespace {

// The stretches of the text that the deletion table cuts it into, in order, each valid or not:
// the text before the table's first run (no change there), then each run.
struct ValidTextStretch {
    Range range;
    bool valid;
};

// The stretches that meet [from, to), in order: only the runs there are looked at.
std::vector<ValidTextStretch> validTextStretches(KRWPAttributeTable* table, std::uint32_t flags, std::uint32_t from,
                                                 std::uint32_t to)
{
    std::vector<ValidTextStretch> stretches;
    const std::uint32_t count = table ? table->Count() : 0;
    const std::uint32_t firstOffset = count > 0 ? table->OffsetAtIndex(0) : to;
    if (firstOffset > from)
        stretches.push_back({{0, firstOffset}, true});
    std::uint32_t r = count > 0 ? table->CharacterIndexToEffectiveIndex(from) : 0;
    if (r == Range::NotFound)
        r = 0;
    for (; r < count; ++r) {
        Range run = iteratorRunRange(table, r);
        if (run.location >= to)
            break;
        if (r + 1 == count && run.location + run.length < to)
            run.length = to - run.location;
        stretches.push_back({run, !KRWPCharacterIterator::isSkippedRun(table, r, flags)});
    }
    return stretches;
}

} // namespace

void KRWPCharacterIterator::getValidRanges(std::vector<Range>& ranges, std::uint32_t start, std::uint32_t maxIndex,
                                           std::uint32_t count, KRWPAttributeTable* table, std::uint32_t flags)
{
    if (maxIndex < start) {
        KRU_CFAIL("Start index is after max index");
        return;
    }
    std::uint32_t p = start;
    std::uint32_t remaining = count;
    for (const ValidTextStretch& stretch : validTextStretches(table, flags, start, maxIndex)) {
        if (remaining == 0 || p >= maxIndex)
            break;
        const std::uint32_t end = std::min(stretch.range.location + stretch.range.length, maxIndex);
        if (end <= p)
            continue;
        if (!stretch.valid) {
            p = end;
            continue;
        }
        const std::uint32_t from = std::max(p, stretch.range.location);
        const std::uint32_t length = std::min(end - from, remaining);
        if (!ranges.empty() && ranges.back().location + ranges.back().length == from)
            ranges.back().length += length;
        else
            ranges.push_back({from, length});
        remaining -= length;
        p = from + length;
    }
}

void KRWPCharacterIterator::getValidRangesBackward(std::vector<Range>& ranges, std::uint32_t start,
                                                   std::uint32_t minIndex, std::uint32_t count,
                                                   KRWPAttributeTable* table, std::uint32_t flags)
{
    if (start < minIndex) {
        KRU_CFAIL("Start index is before min index");
        return;
    }
    std::vector<Range> pieces;
    std::uint32_t p = start;
    std::uint32_t remaining = count;
    // The runs of at most `count` units back, and of the skipped text among them: walk back run
    // by run from the one before the start until the count is met.
    std::vector<ValidTextStretch> stretches;
    if (start > minIndex) {
        std::uint32_t from = start - std::min(count, start - minIndex);
        for (;;) {
            stretches = validTextStretches(table, flags, from, start);
            std::uint32_t valid = 0;
            for (const ValidTextStretch& stretch : stretches) {
                const std::uint32_t end = std::min(stretch.range.location + stretch.range.length, start);
                const std::uint32_t begin = std::max(std::max(stretch.range.location, from), minIndex);
                if (stretch.valid && end > begin)
                    valid += end - begin;
            }
            if (valid >= count || from == minIndex)
                break;
            from = from - std::min(count - valid, from - minIndex);
        }
    }
    for (auto it = stretches.rbegin(); it != stretches.rend() && remaining > 0 && p > minIndex; ++it) {
        const std::uint32_t from = std::max(it->range.location, minIndex);
        if (from >= p)
            continue;
        if (it->valid) {
            const std::uint32_t length = std::min(p - from, remaining);
            const Range piece{p - length, length};
            if (!pieces.empty() && piece.location + piece.length == pieces.front().location) {
                pieces.front().location = piece.location;
                pieces.front().length += piece.length;
            } else {
                pieces.insert(pieces.begin(), piece);
            }
            remaining -= length;
        }
        p = from;
    }
    ranges.insert(ranges.begin(), pieces.begin(), pieces.end());
}

bool CompareCharIndexPairToUInt(const std::pair<std::uint32_t, std::uint32_t>& pair, std::uint32_t value)
{
    return pair.first < value;
}
