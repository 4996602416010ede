#pragma once

// Property lists: trees of strings, numbers, booleans, dates, data, arrays and dictionaries,
// stored as XML, as the binary "bplist00" form, or as the old brace-and-parenthesis text that
// strings files and command-line values use.
//
// Every reader answers null on bad input and, when asked, a message saying what was wrong; none
// of them throws or crashes on malformed bytes.

#include "Object.h"

#include <QByteArray>
#include <QString>

class Dictionary;

namespace PropertyList {

/// How much of a tree read from a file can be changed afterwards.
enum class Mutability {
    Immutable,                 ///< every container and leaf is of its immutable kind
    MutableContainers,         ///< arrays and dictionaries are mutable, leaves are not
    MutableContainersAndLeaves ///< strings and data are mutable too
};

enum class Format { Xml, Binary, Text };

/// Reads a property list in any of the three formats, telling them apart by their first bytes.
/// Answers null (and sets `errorMessage`) when the bytes are not a property list.
Ref<Object> fromData(const QByteArray& data, Mutability mutability = Mutability::Immutable,
                     Format* format = nullptr, QString* errorMessage = nullptr);
/// Reads a file with fromData; a missing or unreadable file answers null with a message.
Ref<Object> readFile(const QString& path, Mutability mutability = Mutability::Immutable,
                     QString* errorMessage = nullptr);

/// Whether the object is a tree that can be written: strings, numbers, dates, data, arrays,
/// and dictionaries whose keys are all strings.
bool isValid(const Object* object);

/// The XML form: the XML declaration, `<plist version="1.0">`, no DOCTYPE line, one element per
/// line indented with tabs. Answers a null QByteArray (and a message) when the tree holds
/// anything that is not a property-list value.
QByteArray toXmlData(const Object* object, QString* errorMessage = nullptr);
/// Writes the XML form to a file, atomically (a temporary file renamed over the old one).
bool writeFile(const Object* object, const QString& path, QString* errorMessage = nullptr);

/// Reads the brace-and-parenthesis text form: `"a string"`, a bare word, `<0fbd77>` for data,
/// `( a, b )` for an array and `{ key = value; }` for a dictionary.
Ref<Object> fromText(const QString& text, Mutability mutability = Mutability::Immutable,
                     QString* errorMessage = nullptr);

/// Reads the bytes of a strings file (UTF-16 with a byte-order mark in either order, or UTF-8
/// with or without one): `"key" = "value";` entries, the shorthand `"key";` whose value is the
/// key, comments in `/* */` and `//`, and the escapes \n \t \" \\ and \Uxxxx.
Ref<Dictionary> fromStringsData(const QByteArray& data, QString* errorMessage = nullptr);
Ref<Dictionary> readStringsFile(const QString& path, QString* errorMessage = nullptr);

/// Decodes text bytes that may begin with a byte-order mark: UTF-16 in either order, UTF-8
/// with or without one.
QString decodeText(const QByteArray& data);

} // namespace PropertyList
