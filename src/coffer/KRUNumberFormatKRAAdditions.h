#pragma once

// The archive form of number formats: kr attributes for the fields of the format, the
// interstitial texts and their insertion indexes as child elements. Documents older than
// generation 9 know no radix, token, text or scale features; formats written for them are
// brought down to what those readers understand, with a warning for what is lost.

/// The attribute names that the vocabulary reserves; no version writes or reads them.
extern const char* const kKRUNumberFormatTokensAttribute;          // "tokens"
extern const char* const kKRUNumberFormatHasTabAttribute;          // "has-tab"
extern const char* const kKRUNumberFormatFractionReplaceAttribute; // "fraction-replace"

void kraRegisterNumberFormatCoding();
