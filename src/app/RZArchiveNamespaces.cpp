#include "RZArchiveNamespaces.h"

#include "KRVPasteboardObject.h"

#include <libxml/tree.h>

const char* const RZNamespaceURI = kKRVRZNamespaceURI;

xmlNsPtr RZNamespace()
{
    static const xmlNsPtr ns = xmlNewNs(nullptr, BAD_CAST RZNamespaceURI, BAD_CAST "rz");
    return ns;
}
