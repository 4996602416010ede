#pragma once

// The libxml2 types that the archive's interfaces hand around, declared the way libxml2 declares
// them. A header that only names them includes this rather than <libxml/tree.h>, which (with the
// encodings it pulls in) costs its includers some 270 headers; a .cpp that calls libxml2 includes
// libxml2's own headers.

typedef unsigned char xmlChar;

typedef struct _xmlNode xmlNode;
typedef xmlNode* xmlNodePtr;
typedef struct _xmlNs xmlNs;
typedef xmlNs* xmlNsPtr;
typedef struct _xmlDoc xmlDoc;
typedef xmlDoc* xmlDocPtr;
typedef struct _xmlAttr xmlAttr;
typedef xmlAttr* xmlAttrPtr;
typedef struct _xmlOutputBuffer xmlOutputBuffer;
typedef xmlOutputBuffer* xmlOutputBufferPtr;

/// A libxml2 input read callback (xmlInputReadCallback): bytes read into the buffer, 0 at the end,
/// -1 on error.
using KRAStreamingReadFunction = int (*)(void* context, char* buffer, int length);
