#pragma once

// Parsing index XML from files and streams. Every file parse reads through gzip input handlers,
// so a compressed index and a plain one read alike. Entities defined inside the document are
// substituted when asked; nothing outside it is ever loaded while a document is parsed: no
// external entities, no external DTD, nothing from the network.

#include <libxml/parser.h>
#include <libxml/tree.h>

class KRUBufferedInputStreamProtocol;

/// The whole file, no recovery, entities substituted; null when it is not well formed.
xmlDocPtr kraxmlParseFile(const char* path);
/// The whole file in libxml2's recovery mode: a damaged file yields what can be recovered.
xmlDocPtr kraxmlRecoverFile(const char* path, bool substituteEntities);
/// The file through the SAX handler (null: libxml2's tree builder) with the gzip handlers in force.
xmlDocPtr kraxmlSAXParseFile(xmlSAXHandlerPtr sax, const char* path, bool recovery, bool substituteEntities);
/// A push parse of the stream's bytes; null (and a log) when the document is not well formed.
xmlDocPtr kraxmlParseInputStream(KRUBufferedInputStreamProtocol* stream);
/// Parses the document of a context the caller made (from a file, memory or read callbacks)
/// through the SAX handler (null: the context's own) under the rules above, and frees the
/// context. Without recovery a document that is not well formed gives null.
xmlDocPtr kraxmlParseWithContext(xmlParserCtxtPtr context, xmlSAXHandlerPtr sax, bool recovery,
                                 bool substituteEntities);

/// Puts the gzip input handlers on top of libxml2's input handlers; answers their number.
int kraPushZLibFileReadHandlers_libxml();
/// Removes the top input handlers; answers the number they had.
int kraPopZLibFileReadHandlers_libxml();
