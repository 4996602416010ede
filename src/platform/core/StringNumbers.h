#pragma once

#include <QString>

class Object;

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
/// The truth of a loosely typed value: a number's `boolValue`, a string's `boolValue` above, and
/// false for null or anything else.
bool boolValueOfObject(const Object* value);
/// 0 to 15 for an ASCII hexadecimal digit of either case; -1 for any other character.
int hexDigitValue(char16_t unit);
} // namespace StringNumbers
