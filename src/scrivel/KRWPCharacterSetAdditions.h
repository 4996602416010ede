#pragma once

// The character sets the word-processing library adds to the platform's. Each is made on first
// use and kept for the process.

#include "CharacterSet.h"

#include <cstdint>

/// U+0020, U+2000 to U+200B, U+205F, U+3000.
const CharacterSet& breakingSpaceCharacterSet();
/// The characters drawn as invisibles: spaces, tabs, breaks, anchors.
const CharacterSet& invisibleCharacterSet();
/// The breaking spaces with the no-break spaces U+00A0, U+2007, U+202F and U+FEFF.
const CharacterSet& spaceCharacterSet();
/// Breaks, anchors, U+FFFD and every control or illegal character.
const CharacterSet& unusualCharacterSet();
const CharacterSet& normalQuotesCharacterSet();
const CharacterSet& smartSingleQuotesCharacterSet();
const CharacterSet& smartDoubleQuotesCharacterSet();
const CharacterSet& smartQuotesCharacterSet();
const CharacterSet& allQuotesCharacterSetExcludingLeft();
const CharacterSet& allQuotesCharacterSetExcludingRight();
/// A set of the given UTF-16 units.
CharacterSet characterSetWithCharacters(const char16_t* characters, std::uint32_t length);
