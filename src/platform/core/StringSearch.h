#pragma once

// Searching text by character set, with the platform's search options. Ranges count UTF-16
// units; a character outside the basic plane is found as its two units.

#include "CharacterSet.h"
#include "Range.h"

#include <QString>

#include <cstdint>

/// The platform's search and comparison options; the values are the ones documents and
/// settings store.
enum StringCompareOption : std::uint32_t {
    CaseInsensitiveSearch = 1,
    LiteralSearch = 2,
    BackwardsSearch = 4,
    AnchoredSearch = 8,
    NumericSearch = 64,
    DiacriticInsensitiveSearch = 128,
    WidthInsensitiveSearch = 256,
    ForcedOrderingSearch = 512,
};

/// The first (or with BackwardsSearch the last) character of the set inside `range`; with
/// AnchoredSearch only the character at the start (or end) counts. {NotFound, 0} when none.
Range rangeOfCharacterFromSet(const QString& text, const CharacterSet& set, std::uint32_t options, Range range);
inline Range rangeOfCharacterFromSet(const QString& text, const CharacterSet& set, std::uint32_t options = 0)
{
    return rangeOfCharacterFromSet(text, set, options, {0, std::uint32_t(text.size())});
}
