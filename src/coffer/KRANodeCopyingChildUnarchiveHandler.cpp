#include "KRANodeCopyingChildUnarchiveHandler.h"

#include "KRULog.h"

#include <libxml/tree.h>

TV_DEFINE_CLASS(KRANodeCopyingChildUnarchiveHandler, Object)

Ref<KRANodeCopyingChildUnarchiveHandler> KRANodeCopyingChildUnarchiveHandler::create(xmlNodePtr parentNode)
{
    return Ref<KRANodeCopyingChildUnarchiveHandler>::adopt(new KRANodeCopyingChildUnarchiveHandler(parentNode));
}

void KRANodeCopyingChildUnarchiveHandler::handleNode(xmlNodePtr node, KRAXMLUnarchiver&, KRAVersion)
{
    if (!node || !mParentNode)
        return;
    // Cloned for its place: namespaces that the element's ancestors declare are taken from
    // there, so the copy reads as the element's own children did.
    xmlNodePtr copy = nullptr;
    if (xmlDOMWrapCloneNode(nullptr, node->doc, node, &copy, mParentNode->doc, mParentNode, 1, 0) != 0 || !copy) {
        KRULog(1, "KRANodeCopyingChildUnarchiveHandler unable to copy a node");
        return;
    }
    xmlAddChild(mParentNode, copy);
}
