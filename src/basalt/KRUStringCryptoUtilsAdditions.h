#pragma once

#include <QString>

/// The SHA-256 digest of the string's UTF-8 bytes as 64 lower-case hexadecimal digits.
QString sha256HexHashString(const QString& string);
