#pragma once

#include <QString>

/// The conversions of a string's leading characters to numbers that loose text (user defaults,
/// command-line values) is read with. Trailing characters are ignored.
namespace StringNumbers {
/// The integer at the start after white space and an optional sign ("12abc" → 12, " 7" → 7,
/// "abc" → 0); saturates at the limits of long long.
long long integerValue(const QString& text);
/// The number at the start after white space ("2.5kg" → 2.5, "-1e3" → -1000); 0 when there is none.
double doubleValue(const QString& text);
/// True for Y, y, T or t, or a non-zero number, at the start after white space.
bool boolValue(const QString& text);
} // namespace StringNumbers
