#pragma once

#include "KRAChildUnarchiveHandler.h"

#include "Object.h"

/// Appends a copy of every node handed to it, with all descendants, to its element: the children
/// a streaming parse skipped become real children again.
class KRANodeCopyingChildUnarchiveHandler : public Object, public KRAChildUnarchiveHandler {
    TV_OBJECT(KRANodeCopyingChildUnarchiveHandler)
public:
    static Ref<KRANodeCopyingChildUnarchiveHandler> create(xmlNodePtr parentNode);
    void handleNode(xmlNodePtr node, KRAXMLUnarchiver& unarchiver, KRAVersion version) override;

protected:
    explicit KRANodeCopyingChildUnarchiveHandler(xmlNodePtr parentNode) : mParentNode(parentNode) {}
    ~KRANodeCopyingChildUnarchiveHandler() override = default;

private:
    xmlNodePtr mParentNode = nullptr;
};
