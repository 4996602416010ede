#pragma once

#include "Range.h"

#include <cstdint>
#include <utility>
#include <vector>

class KRWPAttributeTable;
class KRWPStorage;
class TextBreakLocator;

/// Walks the characters of a storage one position at a time, optionally stepping over text that
/// tracked changes mark as deleted and optionally taking surrogate pairs as one character. A plain
/// value that lives for one walk: it holds no reference, so it must not outlive its storage, and
/// the storage must not change during the walk.
///
/// The range it may visit is (0, the storage's total length): the terminator is its last index.
class KRWPCharacterIterator {
public:
    enum Flag : std::uint32_t {
        /// Skips every deleted run.
        SkipDeletedText = 1,
        /// Skips the deleted runs whose change is hidden.
        SkipHiddenText = 2,
        /// Takes a high and a low surrogate as one scalar value.
        CombineSurrogates = 4,
    };

    KRWPCharacterIterator(KRWPStorage* storage, std::uint32_t flags);
    /// Starts at the index, limited to the storage's length.
    KRWPCharacterIterator(KRWPStorage* storage, std::uint32_t index, std::uint32_t flags);

    /// Sets up the reader; without deletion runs the skipping flags are cleared.
    void init();
    /// Moves to the index, stepping over skipped deleted text in the direction of the move.
    void setCharIndex(std::uint32_t index);
    /// Reads the character at the current index (see `CombineSurrogates`).
    void updateCurrentChar(bool forward);
    /// The lowest index the iterator can stand on: the start, past the skipped deletions that
    /// open the text one after another.
    std::uint32_t minCharIter() const;
    /// One past the highest index it can stand on.
    std::uint32_t maxCharIter() const { return mStart + mLength; }
    /// Moves to the next break (the previous one with the locator's `Backwards` option) that the
    /// storage's text-break search finds; answers its status (0 on success, the iterator moved).
    int skipToTextBreak(const TextBreakLocator* locator, unsigned options);

    /// Steps to the next character (past a whole pair when combining); not beyond the maximum.
    void next();
    /// Steps to the previous character; not below the minimum.
    void previous();

    KRWPStorage* storage() const { return mStorage; }
    std::uint32_t charIndex() const { return mCharIndex; }
    char32_t currentChar() const { return mCurrentChar; }
    std::uint32_t flags() const { return mFlags; }
    Range inlineBufferRange() const { return {mStart, mLength}; }
    KRWPAttributeTable* deletionTable() const { return mDeletionTable; }
    /// Whether the iterator steps over any text.
    bool skipsText() const { return (mFlags & (SkipDeletedText | SkipHiddenText)) != 0; }
    /// The UTF-16 unit at the index; 0 outside the string.
    char16_t unitAtIndex(std::uint32_t index) const;
    /// The storage's units, read directly.
    const char16_t* directBuffer() const { return mBuffer; }

    /// Reports every broken invariant of the iterator to the assertion handler.
    void checkDebug() const;

    /// Whether run r of the deletion table is text the flags step over.
    static bool isSkippedRun(KRWPAttributeTable* table, std::uint32_t r, std::uint32_t flags);
    /// The valid text from `start` towards `maxIndex`, at most `count` units, as ascending,
    /// disjoint pieces (appended to `ranges`); every unit of a valid run is taken.
    static void getValidRanges(std::vector<Range>& ranges, std::uint32_t start, std::uint32_t maxIndex,
                               std::uint32_t count, KRWPAttributeTable* table, std::uint32_t flags);
    /// The valid text before `start`, back to `minIndex`, at most `count` units, as ascending,
    /// disjoint pieces (put in front of what `ranges` holds).
    static void getValidRangesBackward(std::vector<Range>& ranges, std::uint32_t start, std::uint32_t minIndex,
                                       std::uint32_t count, KRWPAttributeTable* table, std::uint32_t flags);

private:
    KRWPStorage* mStorage = nullptr;
    const char16_t* mBuffer = nullptr;
    std::uint32_t mBufferLength = 0;
    std::uint32_t mStart = 0;
    std::uint32_t mLength = 0;
    std::uint32_t mCharIndex = 0;
    char32_t mCurrentChar = 0;
    std::uint32_t mFlags = 0;
    KRWPAttributeTable* mDeletionTable = nullptr;
    std::uint32_t mTableIndex = 0;
};

/// The order of the (storage index, buffer position) pairs by which the text-break search maps a
/// break in its buffer back to the storage: YES when the pair's storage index is below the value.
bool CompareCharIndexPairToUInt(const std::pair<std::uint32_t, std::uint32_t>& pair, std::uint32_t value);
