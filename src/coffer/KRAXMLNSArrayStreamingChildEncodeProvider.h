#pragma once

#include "KRAVersion.h"
#include "KRAXMLStreamingChildEncodeProvider.h"

#include "Object.h"

class Array;
class KRAXMLArchiver;

/// Encodes the members of an array as the children of a streamed array's element, each named and
/// identified as `KRAXMLArchiver::encodeObjectAsChildOf` makes it, in array order.
class KRAXMLNSArrayStreamingChildEncodeProvider : public Object, public KRAXMLStreamingChildEncodeProvider {
    TV_OBJECT(KRAXMLNSArrayStreamingChildEncodeProvider)
public:
    /// The archiver is not retained: it keeps the provider until it goes.
    static Ref<KRAXMLNSArrayStreamingChildEncodeProvider> create(Ref<Array> array, KRAXMLArchiver* archiver,
                                                                 KRAVersion version);

    void encodeChildrenAsChildrenOfNode(xmlNodePtr node, KRAXMLStreamingChildEncodeHandler& handler) override;
    void writeToBuffer(xmlOutputBufferPtr buffer, xmlNodePtr node, bool format, int level) override;

protected:
    KRAXMLNSArrayStreamingChildEncodeProvider(Ref<Array> array, KRAXMLArchiver* archiver, KRAVersion version);
    ~KRAXMLNSArrayStreamingChildEncodeProvider() override;

private:
    Ref<Array> mArray;
    KRAXMLArchiver* mArchiver = nullptr;
    KRAVersion mVersion = 0;
};
