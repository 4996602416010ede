#pragma once

#include <QByteArray>
#include <QString>

// The program's additions to byte data: the digest that names assets, the checksum that names
// shared published files, and the length-prefixed compression of media-stream captions.

/// The largest input `dataByCompressingWithLevel` takes and `dataByUncompressing` gives back.
constexpr qsizetype RZMaximumCompressedDataLength = 0xFFFFF;

/// The SHA-1 digest of the bytes as 40 lowercase hexadecimal digits.
QString SHA1(const QByteArray& data);
/// The Adler-32 checksum of the bytes (start value 1) as 8 lowercase hexadecimal digits.
QString adler32String(const QByteArray& data);
/// A 4-byte big-endian count of the bytes, then their zlib stream at the level; nothing (a null
/// array) for more than 1,048,575 bytes or when compression fails.
QByteArray dataByCompressingWithLevel(const QByteArray& data, int level);
/// The same at the library's default level.
QByteArray dataByCompressing(const QByteArray& data);
/// The bytes `dataByCompressingWithLevel` packed; nothing for fewer than 4 bytes, a count above
/// 1,048,575, a stream that inflates to more than the count, or a damaged stream.
QByteArray dataByUncompressing(const QByteArray& data);
