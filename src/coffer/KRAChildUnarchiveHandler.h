#pragma once

#include "KRAVersion.h"

#include "KRAXMLTypes.h"

class KRAXMLUnarchiver;

/// Takes the children of an element one by one (`KRAXMLUnarchiver::unarchiveChildrenOfNode`).
class KRAChildUnarchiveHandler {
public:
    virtual ~KRAChildUnarchiveHandler() = default;
    virtual void handleNode(xmlNodePtr node, KRAXMLUnarchiver& unarchiver, KRAVersion version) = 0;
};
