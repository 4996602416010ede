#pragma once

// The 8-bit string encodings that fonts and older documents use beside Unicode: the symbol
// encoding of symbol fonts and Windows Latin 1 (code page 1252), numbered as the platform numbers
// its string encodings.

#include <QByteArray>
#include <QString>

#include <optional>

namespace StringEncoding {
constexpr int Symbol = 6;
constexpr int WindowsCP1252 = 12;
} // namespace StringEncoding

/// The bytes of the text in the encoding, or nothing when a character has no byte there (or the
/// encoding is none of the above).
std::optional<QByteArray> encodeString(const QString& text, int encoding);
/// The text of the bytes, or nothing when a byte stands for no character in the encoding.
/// Windows Latin 1 reads its five unassigned bytes as the C1 controls of the same value.
std::optional<QString> decodeString(const QByteArray& bytes, int encoding);
inline bool canBeConvertedToEncoding(const QString& text, int encoding)
{
    return encodeString(text, encoding).has_value();
}
