#pragma once

#include "KRAChildUnarchiveHandler.h"

#include "Object.h"

class MutableArray;

/// Makes an object of every child element handed to it and appends it to the array; other nodes
/// are ignored. An element that yields nothing raises NSGenericException "Could not unarchive
/// child of streamed array".
class KRAXMLStreamedArrayChildUnarchiveHandler : public Object, public KRAChildUnarchiveHandler {
    TV_OBJECT(KRAXMLStreamedArrayChildUnarchiveHandler)
public:
    static Ref<KRAXMLStreamedArrayChildUnarchiveHandler> create(Ref<MutableArray> array);
    void handleNode(xmlNodePtr node, KRAXMLUnarchiver& unarchiver, KRAVersion version) override;

protected:
    explicit KRAXMLStreamedArrayChildUnarchiveHandler(Ref<MutableArray> array);
    ~KRAXMLStreamedArrayChildUnarchiveHandler() override;

private:
    Ref<MutableArray> mArray;
};
