#pragma once

// The text form in which file aliases travel in archives: two lower-case hexadecimal digits per
// byte, high digit first, no separators.

#include <QByteArray>
#include <QString>

/// The bytes as text; a null QString for empty bytes.
QString hexadecimalRepresentation(const QByteArray& data);
/// The bytes of the text form (upper-case digits are read too); a null QByteArray for an empty
/// text, one of odd length, or one with a pair that is no hexadecimal number.
QByteArray dataWithHexString(const QString& string);
