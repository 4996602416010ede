#pragma once

// The archive form of strings: kra:string, the UTF-8 text. Strings take no identifier and are
// written in full at every occurrence.

#include "KRAXMLTypes.h"

#include <QString>

/// The UTF-8 text as a string; a null QString for no text.
QString stringWithXmlChars(const xmlChar* text);
/// The attribute of that name in the namespace (which must be given); a null QString when the
/// attribute or the namespace is missing.
QString stringFromXmlNode(xmlNodePtr node, const char* attribute, xmlNsPtr ns);

/// String and MutableString, both written as the class String names.
void kraRegisterStringCoding();
