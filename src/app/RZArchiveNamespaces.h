#pragma once

// The program's own archive vocabulary: the "rz" namespace of the site document's elements and
// attributes, beside the shared libraries' "kr".

#include "KRAXMLTypes.h"

extern const char* const RZNamespaceURI; // "urn:tolvane:archive:rz"

/// The "rz" namespace record, made on first use and kept for the life of the program.
xmlNsPtr RZNamespace();
