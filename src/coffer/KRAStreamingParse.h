#pragma once

// The streaming parse of index XML. Elements whose local name was registered as streamed
// (kraAddStreamedElementName) are built without their children; each gets a provider
// (KRAStreamingChildUnarchiveProvider) that remembers where the element lies in the decompressed
// bytes and reads its children again, one at a time, when the object that owns them asks
// (KRAXMLUnarchiver::unarchiveChildrenOfNode). A streamed element inside another one is skipped
// with it and built whole when the outer one is read again.
//
// The parses follow the rules of KRAXMLParse.h: internal entities are substituted, nothing
// outside the document is ever loaded. The providers travel with the document (its private
// field) until an unarchiver takes them; a caller that parses without an unarchiver releases
// them with KRAChildUnarchiveProviderPool::releaseProvidersFromDocument before freeing it.

#include "Object.h"

#include <libxml/tree.h>

#include <cstddef>

class KRUInputStream;

/// Whether streaming is active: the configuration allows streaming parse and at least one
/// streamed element name is registered.
bool kraShouldDoStreamingParse();

/// A plain or gzip file in libxml2's recovery mode.
xmlDocPtr kraStreamingParseFile(const char* path);
/// The stream's bytes through read callbacks; the stream is kept for the parse and closed after
/// it. Null when the document is not well formed.
xmlDocPtr kraStreamingParseInputStream(const Ref<KRUInputStream>& stream);
/// Bytes in memory; null when they are not a well-formed document.
xmlDocPtr kraStreamingParseMemory(const char* bytes, std::size_t length);

/// libxml2 read callback over a KRUInputStream (the context). A raised platform exception is
/// logged and answers -1, which ends the parse with an I/O error.
int kraInputStreamXmlRead(void* context, char* buffer, int length);
