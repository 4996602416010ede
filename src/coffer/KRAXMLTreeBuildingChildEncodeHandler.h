#pragma once

#include "KRAXMLStreamingChildEncodeHandler.h"

#include "Object.h"

/// Leaves every encoded child in the tree: the children are then written like any others.
class KRAXMLTreeBuildingChildEncodeHandler : public Object, public KRAXMLStreamingChildEncodeHandler {
    TV_OBJECT(KRAXMLTreeBuildingChildEncodeHandler)
public:
    static Ref<KRAXMLTreeBuildingChildEncodeHandler> create();
    void didEncodeChildAtIndex(std::size_t, xmlNodePtr) override {}

protected:
    KRAXMLTreeBuildingChildEncodeHandler() = default;
    ~KRAXMLTreeBuildingChildEncodeHandler() override = default;
};
