#pragma once

// What a word is: the classes of characters that bound words and the break search that the
// storage's word operations run over a character iterator.

#include "Range.h"

#include <QString>

#include <cstdint>
#include <vector>

class Array;
class Dictionary;
class CharacterSet;
class KRWPCharacterIterator;
class TextBreakLocator;

/// The shared word locator, or the line locator with the flag; made on first use and kept for the
/// process. A locator that cannot be made is logged (the language names it) and answers none; it
/// is tried again on the next call.
const TextBreakLocator* GetTextLocatorFromLanguage(const QString& language, bool lineLocator);

/// Finds the next break from the iterator's position (the previous one with the locator's
/// `Backwards` option) in the text the iterator sees: deleted text it skips is not part of the
/// text the locator reads. Answers 0 with the storage index of the break in `offset`, or the
/// failure status.
int locateTextBreakWithCharIterator(const KRWPCharacterIterator& iterator, const TextBreakLocator* locator,
                                    unsigned options, std::uint32_t* offset);

/// The word around index x among the units, within (start, length): a unit bounds words when the
/// extra set holds it, or when the word set does not hold it and it is a control character, white
/// space or a new line, punctuation, U+FFFC or U+000E. (0, 0) when x is before the start or a
/// surrogate in the range is lone or broken.
Range KRWPFindWordBoundary(std::uint32_t x, const char16_t* units, std::uint32_t start, std::uint32_t length,
                           const CharacterSet* wordCharacters, const CharacterSet* extraBreaks);

/// U+0004 … U+0007, U+000A … U+000D and U+2029: the characters that end a paragraph.
bool isParagraphBreakingCharacter(char32_t c);
/// U+0000, U+FFFC, U+000E, tab, U+2028, space, U+2014 and white space.
bool isWordBoundaryCharacter(char32_t c);
bool isWordBoundaryCharacterOrNewLine(char32_t c);
/// White space, U+0000, tab, U+2028, space and U+2014: what a double click takes as one run.
bool isDoubleClickWhitespaceCharacter(char32_t c);
/// The 15 breaking spaces: U+0020, U+2000 to U+200B, U+205F and U+3000.
bool IsBreakingSpaceCharacter(char32_t c);

/// The index after the word that starts at or after `index` among the units, as moving one word
/// forwards finds it: white space and breaks first passed over, punctuation joining the word after
/// it. The length when no word follows.
std::uint32_t nextWordEndInUnits(const char16_t* units, std::uint32_t length, std::uint32_t index);

/// The width of the words drawn with the attributes, as the typesetter measures them.
float KRWPMeasureWordsInString(const QString& string, const Dictionary* attributes, const Array* words);
/// The width of the string set by the platform typesetter in the attributes' font; each word
/// position (when given) gets where its range starts and ends.
float KRWPMeasureWordsInString(const QString& string, const Dictionary* attributes,
                               std::vector<struct KRWPWordPosition>* words);

/// White space and new lines, punctuation, the paragraph-breaking characters and every character
/// `isWordBoundaryCharacter` accepts.
bool isWordBoundaryCharacterNewLineOrPunctuation(char16_t c);
