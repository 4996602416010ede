#pragma once

// The readers and writers the binary dump is made of. All values are little-endian; a byte past
// the end of the input reads as 0.

#include <QString>

#include <libxml/tree.h>

#include <cstdint>
#include <cstdio>
#include <optional>

class QPDumpBinaryToXmlState;
class QPDumpEnum;
class QPDumpType;

std::uint8_t QPDumpReadByte(std::FILE* file);
std::uint16_t QPDumpReadUInt16LE(std::FILE* file);
std::uint32_t QPDumpReadUInt32LE(std::FILE* file);
float QPDumpReadFloat32LE(std::FILE* file);
/// Two 32-bit halves, the low one first.
double QPDumpReadFloat64LE(std::FILE* file);

/// Sets "enumType" and "enumValue" (when the enumeration and the value have names), "type"
/// ("ui8" … "si32"), "dec" and "hex" (upper-case, two digits a byte) on the node, and stores the
/// value, as a signed 32-bit number, in the state under its current field.
void QPDumpWriteInteger(xmlNodePtr node, std::int64_t value, int byteCount, bool isSigned, const QPDumpEnum* enumType,
                        QPDumpBinaryToXmlState* state);
/// Sets "type" ("f32" or "f64") and "real".
void QPDumpWriteReal(xmlNodePtr node, double value, int byteCount);
/// Dumps a field that sits inside the array, union or container reading it, into a new child of
/// that name, and answers the integer it read (nothing for a real or an unknown kind).
std::optional<std::int32_t> QPDumpReadInlineField(QPDumpType* type, const QString& name, std::FILE* file,
                                                  xmlNodePtr parent);

/// Dumps the type into a new child of that name with the attribute "index", without state;
/// answers whether it read any byte.
bool QPDumpIndexedElement(QPDumpType* type, std::FILE* file, xmlNodePtr parent, const QString& name,
                          std::int32_t index);
/// A new last child of the node, without namespace.
xmlNodePtr QPDumpAddChild(xmlNodePtr parent, const QString& name);
/// Whether no byte is left to read.
bool QPDumpAtEndOfInput(std::FILE* file);
/// The stream's position, 0 when it has none.
std::int64_t QPDumpPosition(std::FILE* file);
