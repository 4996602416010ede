#include "KRAXMLStreamedArray.h"

#include "KRAXMLArchiver.h"
#include "KRAXMLNSArrayStreamingChildEncodeProvider.h"
#include "KRAXMLStreamedArrayChildUnarchiveHandler.h"
#include "KRAXMLUnarchiver.h"

#include "KRULog.h"

#include "Array.h"
#include "Exception.h"
#include "MutableArray.h"

TV_DEFINE_CLASS(KRAXMLStreamedArray, Object)

KRAXMLStreamedArray::KRAXMLStreamedArray() = default;
KRAXMLStreamedArray::~KRAXMLStreamedArray() = default;

Ref<KRAXMLStreamedArray> KRAXMLStreamedArray::create(Ref<Array> array)
{
    Ref<KRAXMLStreamedArray> streamed = Ref<KRAXMLStreamedArray>::adopt(new KRAXMLStreamedArray);
    streamed->mArray = array ? std::move(array) : Array::make();
    return streamed;
}

void KRAXMLStreamedArray::installFactory()
{
    staticClass().setFactory([] { return Ref<Object>(Ref<KRAXMLStreamedArray>::adopt(new KRAXMLStreamedArray)); });
}

void KRAXMLStreamedArray::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    Ref<KRAXMLNSArrayStreamingChildEncodeProvider> provider =
        KRAXMLNSArrayStreamingChildEncodeProvider::create(mArray, &archiver, version);
    archiver.registerStreamingChildEncodeProvider(std::move(provider), node);
}

Ref<Object> KRAXMLStreamedArray::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node,
                                                       KRAVersion version)
{
    Ref<MutableArray> members = MutableArray::make();
    Ref<KRAXMLStreamedArrayChildUnarchiveHandler> handler = KRAXMLStreamedArrayChildUnarchiveHandler::create(members);
    try {
        unarchiver.unarchiveChildrenOfNode(node, *handler, version);
    } catch (const Exception& exception) {
        KRULog(1, "Streamed array unarchive failed: %@", exception.reason());
        return nullptr;
    }
    mArray = std::move(members);
    return Ref<Object>::retain(this);
}
