#include "RZArchiveNamespaces.h"

#include "KRVPasteboardObject.h"

#include "KRUAssert.h"

#include <libxml/tree.h>

const char* const RZNamespaceURI = kKRVRZNamespaceURI;

xmlNsPtr RZNamespace()
{
    static const xmlNsPtr ns = xmlNewNs(nullptr, BAD_CAST RZNamespaceURI, BAD_CAST "rz");
    return ns;
}

RZNamespaceScope::RZNamespaceScope()
{
    mFrame.ns = RZNamespace();
    mFrame.previous = gKRAXMLNS_STACK_TOP;
    gKRAXMLNS_STACK_TOP = &mFrame;
}

RZNamespaceScope::~RZNamespaceScope()
{
    if (gKRAXMLNS_STACK_TOP != &mFrame) {
        KRU_CASSERT(false, "popped more namespaces than were pushed.");
        return;
    }
    gKRAXMLNS_STACK_TOP = mFrame.previous;
}
