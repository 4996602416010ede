#include "KRWPTextBreaks.h"

#include "KRWPTypeweaveTypesetter.h"

#include "KRWPCharacterIterator.h"
#include "KRWPTypesetter.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "CharacterSet.h"
#include "TextBreakLocator.h"

#include <QChar>

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// A window of visible text: its units and, per piece, where the piece starts in the buffer and in
// the storage.
struct TextBreakWindow {
    std::vector<char16_t> units;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pieces; // (storage index, buffer offset)

    void fill(const KRWPCharacterIterator& iterator, const std::vector<Range>& ranges)
    {
        units.clear();
        pieces.clear();
        for (const Range& range : ranges) {
            pieces.emplace_back(range.location, std::uint32_t(units.size()));
            for (std::uint32_t i = 0; i < range.length; ++i)
                units.push_back(iterator.unitAtIndex(range.location + i));
        }
    }
    std::uint32_t storageIndexOfOffset(std::uint32_t offset) const
    {
        // The last piece starting at or before the offset.
        auto it = std::upper_bound(pieces.begin(), pieces.end(), offset,
                                   [](std::uint32_t value, const auto& piece) { return value < piece.second; });
        if (it == pieces.begin())
            return pieces.empty() ? 0 : pieces.front().first;
        --it;
        return it->first + (offset - it->second);
    }
    std::uint32_t storageEnd(const std::vector<Range>& ranges) const
    {
        return ranges.empty() ? 0 : ranges.back().location + ranges.back().length;
    }
};

constexpr std::uint32_t kTextBreakWindowLength = 16;

bool isTextBreakWhitespace(char32_t c)
{
    static const CharacterSet whitespace = CharacterSet::whitespace();
    return whitespace.contains(c);
}

} // namespace

const TextBreakLocator* GetTextLocatorFromLanguage(const QString& language, bool lineLocator)
{
    static std::mutex mutex;
    static TextBreakLocator* locators[2] = {nullptr, nullptr};
    std::lock_guard lock(mutex);
    TextBreakLocator*& locator = locators[lineLocator ? 1 : 0];
    if (!locator) {
        int status = 0;
        // Kept for the process: the locator is shared by every storage.
        locator = TextBreakLocator::create(lineLocator ? TextBreakLocator::Type::Line : TextBreakLocator::Type::Word,
                                           language, &status)
                      .release();
        if (!locator)
            KRULog(1, "%@: failed to get TextBreakLocatorRef for language %@ (%d)", QStringLiteral("KRWPStorage"),
                   language, status);
    }
    return locator;
}

int locateTextBreakWithCharIterator(const KRWPCharacterIterator& iterator, const TextBreakLocator* locator,
                                    unsigned options, std::uint32_t* offset)
{
    const Range range = iterator.inlineBufferRange();
    const std::uint32_t position = iterator.charIndex();
    if (position < range.location || position > range.location + range.length) {
        KRU_CFAIL("Char index is outside buffer range");
        return TextBreakLocator::BadArgument;
    }
    if (!locator)
        return TextBreakLocator::BadArgument;
    const bool backwards = options & TextBreakLocator::Backwards;
    if (!iterator.skipsText() && iterator.directBuffer()) {
        std::uint32_t found = 0;
        const std::uint32_t start = backwards ? std::min(position + 1, range.location + range.length) : position;
        const int status = locator->findBreak(iterator.directBuffer() + range.location, range.length,
                                              start - range.location, options, &found);
        if (status == 0 && offset)
            *offset = found + range.location;
        return status;
    }
    TextBreakWindow window;
    std::vector<Range> ranges;
    std::uint32_t p = position;
    const std::uint32_t minimum = iterator.minCharIter();
    const std::uint32_t maximum = range.location + range.length;
    for (;;) {
        ranges.clear();
        if (backwards)
            KRWPCharacterIterator::getValidRangesBackward(ranges, std::min(p + 1, maximum), minimum,
                                                          kTextBreakWindowLength, iterator.deletionTable(),
                                                          iterator.flags());
        else
            KRWPCharacterIterator::getValidRanges(ranges, p, maximum, kTextBreakWindowLength,
                                                  iterator.deletionTable(), iterator.flags());
        window.fill(iterator, ranges);
        const auto length = std::uint32_t(window.units.size());
        if (length == 0)
            return TextBreakLocator::NoBreak;
        std::uint32_t found = 0;
        const int status = locator->findBreak(window.units.data(), length, backwards ? length : 0, options, &found);
        if (status != 0)
            return status;
        const bool full = length == kTextBreakWindowLength;
        if (!backwards && found == length) {
            const std::uint32_t end = window.storageEnd(ranges);
            if (full && end < maximum) {
                // The window's edge is no break of the text: look again from its last unit.
                p = window.storageIndexOfOffset(length - 1);
                continue;
            }
            if (offset)
                *offset = end;
            return 0;
        }
        if (backwards && found == 0) {
            const std::uint32_t first = window.storageIndexOfOffset(0);
            if (full && first > minimum) {
                p = first;
                continue;
            }
        }
        if (offset)
            *offset = window.storageIndexOfOffset(found);
        return 0;
    }
}

Range KRWPFindWordBoundary(std::uint32_t x, const char16_t* units, std::uint32_t start, std::uint32_t length,
                           const CharacterSet* wordCharacters, const CharacterSet* extraBreaks)
{
    if (x < start || !units)
        return {0, 0};
    const std::uint32_t end = start + length;
    bool broken = false;
    // The character at i (a whole pair on its high half) and its width in units.
    const auto characterAt = [&](std::uint32_t i, std::uint32_t* width) -> char32_t {
        const char16_t unit = units[i];
        *width = 1;
        if (QChar::isHighSurrogate(unit)) {
            if (i + 1 < end && QChar::isLowSurrogate(units[i + 1])) {
                *width = 2;
                return QChar::surrogateToUcs4(unit, units[i + 1]);
            }
            broken = true;
        } else if (QChar::isLowSurrogate(unit)) {
            if (i > start && QChar::isHighSurrogate(units[i - 1]))
                return QChar::surrogateToUcs4(units[i - 1], unit);
            broken = true;
        }
        return unit;
    };
    const auto isBoundary = [&](char32_t c) {
        if (extraBreaks && extraBreaks->contains(c))
            return true;
        if (wordCharacters && wordCharacters->contains(c))
            return false;
        const QChar::Category category = QChar::category(c);
        return category == QChar::Other_Control || category == QChar::Other_Format || QChar::isSpace(c)
            || c == 0x2028 || c == 0x2029 || QChar::isPunct(c) || c == 0xFFFC || c == 0x000E;
    };
    std::uint32_t wordStart = start;
    std::uint32_t width = 1;
    for (std::uint32_t i = std::min(x, end); i > start; --i) {
        if (isBoundary(characterAt(i - 1, &width))) {
            wordStart = i;
            break;
        }
    }
    std::uint32_t wordEnd = end;
    for (std::uint32_t i = std::max(x, start); i < end; i += width) {
        if (isBoundary(characterAt(i, &width))) {
            wordEnd = i;
            break;
        }
    }
    if (broken)
        return {0, 0};
    if (wordEnd < wordStart)
        wordEnd = wordStart;
    return {wordStart, wordEnd - wordStart};
}

bool isParagraphBreakingCharacter(char32_t c)
{
    return (c >= 0x0004 && c <= 0x0007) || (c >= 0x000A && c <= 0x000D) || c == 0x2029;
}

bool isWordBoundaryCharacter(char32_t c)
{
    return c == 0x0000 || c == 0xFFFC || c == 0x000E || c == 0x0009 || c == 0x2028 || c == 0x0020 || c == 0x2014
        || isTextBreakWhitespace(c);
}

bool isWordBoundaryCharacterOrNewLine(char32_t c)
{
    return isParagraphBreakingCharacter(c) || isWordBoundaryCharacter(c);
}

bool isDoubleClickWhitespaceCharacter(char32_t c)
{
    return c == 0x0000 || c == 0x0009 || c == 0x2028 || c == 0x0020 || c == 0x2014
        || isTextBreakWhitespace(c);
}

bool IsBreakingSpaceCharacter(char32_t c)
{
    return c == 0x0020 || (c >= 0x2000 && c <= 0x200B) || c == 0x205F || c == 0x3000;
}

std::uint32_t nextWordEndInUnits(const char16_t* units, std::uint32_t length, std::uint32_t index)
{
    const TextBreakLocator* locator = GetTextLocatorFromLanguage(QString(), false);
    std::uint32_t at = std::min(index, length);
    for (;;) {
        while (at < length && isWordBoundaryCharacterOrNewLine(units[at]))
            ++at;
        std::uint32_t found = 0;
        if (at >= length || !locator || locator->findBreak(units, length, at, 0, &found) != 0)
            return length;
        at = found;
        static const CharacterSet punctuation = CharacterSet::punctuation();
        if (at >= length || !punctuation.contains(units[at - 1]))
            return at;
    }
}

float KRWPMeasureWordsInString(const QString& string, const Dictionary* attributes,
                               std::vector<KRWPWordPosition>* words)
{
    return KRWPTypeweaveTypesetter::measureWordsInString(string, attributes, words);
}

float KRWPMeasureWordsInString(const QString& string, const Dictionary* attributes, const Array* words)
{
    return KRWPTypesetter::measureWordsInString(string, attributes, words);
}

bool isWordBoundaryCharacterNewLineOrPunctuation(char16_t c)
{
    return QChar::isSpace(c) || QChar::isPunct(c) || isParagraphBreakingCharacter(c) || isWordBoundaryCharacter(c);
}
