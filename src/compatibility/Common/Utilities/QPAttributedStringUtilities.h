#pragma once

// Text of symbol-font runs and line ends of a mutable attributed string, for text exchanged with
// older documents.

#include <QString>

class MutableAttributedString;

/// Each run of one font gets its characters fixed for that font (`stringByFixingSymbolCharacters
/// ForFont`); characters its font then lacks get a font that covers them.
void fixSymbolCharacters(MutableAttributedString& text);
/// Runs in a font of the symbol encoding whose characters are in that encoding are rewritten as
/// their symbol bytes read as Windows Latin 1. Attributes are left as they are.
void encodeSymbolCharacters(MutableAttributedString& text);
/// Every line end — a "\r\n" pair, a lone "\n" or a lone "\r" — becomes the replacement, in one
/// pass from the start, so that a replacement holding line ends itself is never met again.
void replaceAllEndOfLinesWithString(MutableAttributedString& text, const QString& replacement);
