#pragma once

// The archive form of strings: kra:string, the UTF-8 text. Strings take no identifier and are
// written in full at every occurrence.

#include "KRAXMLTypes.h"

#include <QByteArrayView>
#include <QString>

/// The UTF-8 text as a string; a null QString for no text.
QString stringWithXmlChars(const xmlChar* text);
/// UTF-8 text of an attribute or element as the string it holds: null for null, "" for empty,
/// and a leading U+FEFF kept as the string's own first character (it is no byte-order mark
/// there, and QString::fromUtf8 would drop it).
QString stringWithUtf8Text(QByteArrayView text);
/// The attribute of that name in the namespace (which must be given); a null QString when the
/// attribute or the namespace is missing.
QString stringFromXmlNode(xmlNodePtr node, const char* attribute, xmlNsPtr ns);

/// String and MutableString, both written as the class String names.
void kraRegisterStringCoding();
