#pragma once

// The program's own archive vocabulary: the "rz" namespace of the site document's elements and
// attributes, beside the shared libraries' "kr".

#include "KRACommon.h"
#include "KRAXMLTypes.h"

extern const char* const RZNamespaceURI; // "urn:tolvane:archive:rz"

/// The "rz" namespace record, made on first use and kept for the life of the program.
xmlNsPtr RZNamespace();

/// Makes the "rz" namespace the archiving library's current default namespace for its lifetime,
/// so that a whole package write or read is in the program's vocabulary however it ends. A
/// scope that finds another frame on top when it ends reports it and leaves the stack alone.
class RZNamespaceScope {
public:
    RZNamespaceScope();
    ~RZNamespaceScope();
    RZNamespaceScope(const RZNamespaceScope&) = delete;
    RZNamespaceScope& operator=(const RZNamespaceScope&) = delete;

private:
    KRAXMLNSStackFrame mFrame;
};
