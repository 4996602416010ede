#pragma once

// The archive's own XML writer. It follows libxml2's serialisation rules (XML, and XHTML for
// documents whose DTD is XHTML's), except that
// - an element whose `_private` holds a KRAXMLStreamingChildEncodeProvider has its children
//   written by that provider (XML rules only), and
// - every attribute is written in double quotes, its value escaped by libxml2's attribute
//   escaping, whatever it contains.
// Archive documents carry no encoding, so every character outside ASCII in text and attribute
// values is written as a hexadecimal character reference. Indenting follows libxml2's
// `xmlIndentTreeOutput` and `xmlTreeIndentString`; `xmlSaveNoEmptyTags` forbids "/>".

#include "Object.h"

#include <libxml/tree.h>
#include <libxml/xmlIO.h>

class KRUOutputStream;
class KRUZipArchiveOutputStream;
class MutableData;

/// Saves to a file, gzip-compressed when the document's compression mode says so; the bytes
/// written or -1.
int kraxmlSaveFormatFile(const char* filename, xmlDocPtr doc, bool format);
int kraxmlSaveFormatFileEnc(const char* filename, xmlDocPtr doc, const char* encoding, bool format);
/// Writes into the buffer and closes it; the close result (0 without a buffer).
int kraxmlSaveFormatFileTo(xmlOutputBufferPtr buffer, xmlDocPtr doc, const char* encoding, bool format);
/// The document's text, allocated by libxml2 (free it with xmlFree), and its size.
void kraxmlDocDumpFormatMemory(xmlDocPtr doc, xmlChar** text, int* size, bool format);
/// Writes the document, without encoding, into the zip stream's current entry, which the caller
/// began and finishes; the bytes written or -1 (a failed write is logged).
int kraxmlWriteDocToZipOutputStream(xmlDocPtr doc, KRUZipArchiveOutputStream* stream, bool format);
/// Writes the document into the stream, without encoding, and leaves the stream open for the
/// caller to close; the bytes written or -1 (a failed write is logged).
int kraxmlWriteDocToKRUOutputStream(xmlDocPtr doc, KRUOutputStream* stream, bool format);
/// The node written formatted by libxml2's own writer, in a new data object (empty for no node).
Ref<MutableData> kraxmlDumpNodeToRetainedNSData(xmlNodePtr node);

void kraxmlDocContentDumpOutput(xmlOutputBufferPtr buffer, xmlDocPtr doc, const char* encoding, bool format);
/// Writes one node by the XML rules at a depth (`level`; -1 inside a DTD, where nothing is
/// indented).
void kraxmlNodeDumpOutputInternal(xmlOutputBufferPtr buffer, xmlDocPtr doc, xmlNodePtr node, int level, bool format,
                                  const char* encoding);
/// The same by libxml2's XHTML compatibility rules.
void kraxhtmlNodeDumpOutput(xmlOutputBufferPtr buffer, xmlDocPtr doc, xmlNodePtr node, int level, bool format,
                            const char* encoding);
void kraxmlDtdDumpOutput(xmlOutputBufferPtr buffer, xmlDtdPtr dtd, const char* encoding);
void kraxmlAttrDumpOutput(xmlOutputBufferPtr buffer, xmlDocPtr doc, xmlAttrPtr attribute, const char* encoding);
void kraxmlAttrSerializeContent(xmlBufferPtr buffer, xmlDocPtr doc, xmlAttrPtr attribute);
void kraxmlNsDumpOutput(xmlOutputBufferPtr buffer, xmlNsPtr ns);
/// Every declaration of a list (libxml2 exports a function of the list's own name).
void kraxmlNsListDumpOutput(xmlOutputBufferPtr buffer, xmlNsPtr ns);

/// libxml2 write callback appending to a MutableData (the context); answers the length.
int kraxmlNSMutableDataWriteCallback(void* context, const char* bytes, int length);
/// libxml2 write callback writing into a KRUOutputStream (the context); answers the length, or -1
/// when the stream refused the bytes.
int kraxmlKRUOutputStreamWriteCallback(void* context, const char* bytes, int length);
/// Puts libxml2's output callbacks back to its defaults.
void kraResetFileWriteHandlers_libxml();

/// The user default "SaveCompressionLevel", else "KRACompressionLevel", clamped to 0…9; 3 when
/// neither is set.
int kraGetCompressionLevel();
