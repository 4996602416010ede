#pragma once

// The text archive's names for its classes and the archive form of plain data ("udata",
// "mdata"): base64 in the attribute "b64data" for up to 64 bytes, else as the element's text.

#include "KRAXMLTypes.h"

#include <QByteArray>

/// Registers the element names of the text classes and plain values; later calls do nothing.
void KRWPInitArchivingClassToElementNameMappings();

/// Appends the base64 text of the data: lines of at most 76 − 8 × min(indent, 8) characters,
/// every line after the first preceded by a line feed and min(indent, 8) tabs.
void KR_XMLPlistAppendDataUsingBase64(QByteArray& target, const QByteArray& data, int indent);
/// The bytes of base64 text up to its end or a "<"; characters outside the alphabet are passed
/// over and a trailing group of fewer than four digits is dropped.
QByteArray KRWPDataFromBase64Text(const char* text);
/// The bytes of a "udata" or "mdata" element.
QByteArray KRWPDataFromElement(xmlNodePtr node);
/// Writes the bytes into a "udata" or "mdata" element.
void KRWPWriteDataToElement(const QByteArray& data, xmlNodePtr node);
