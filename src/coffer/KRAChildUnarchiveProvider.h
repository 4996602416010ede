#pragma once

#include "KRAVersion.h"

#include "KRAXMLTypes.h"

class KRAChildUnarchiveHandler;
class KRAXMLUnarchiver;

/// Delivers the children of an element that the tree does not hold (the streaming parse skipped
/// them) to a handler, one at a time.
class KRAChildUnarchiveProvider {
public:
    virtual ~KRAChildUnarchiveProvider() = default;
    virtual void unarchiveChildrenOfNode(xmlNodePtr node, KRAChildUnarchiveHandler& handler,
                                         KRAXMLUnarchiver& unarchiver, KRAVersion version) = 0;
};
