#include "KRAXMLNSArrayStreamingChildEncodeProvider.h"

#include "KRAXMLArchiver.h"
#include "KRAXMLBufferWritingChildEncodeHandler.h"
#include "KRAXMLCoding.h"
#include "KRAXMLCodingAddition.h"

#include "KRUAssert.h"

#include "Array.h"

TV_DEFINE_CLASS(KRAXMLNSArrayStreamingChildEncodeProvider, Object)

KRAXMLNSArrayStreamingChildEncodeProvider::KRAXMLNSArrayStreamingChildEncodeProvider(Ref<Array> array,
                                                                                     KRAXMLArchiver* archiver,
                                                                                     KRAVersion version)
    : mArray(array ? std::move(array) : Array::make()), mArchiver(archiver), mVersion(version)
{
}

KRAXMLNSArrayStreamingChildEncodeProvider::~KRAXMLNSArrayStreamingChildEncodeProvider() = default;

Ref<KRAXMLNSArrayStreamingChildEncodeProvider>
KRAXMLNSArrayStreamingChildEncodeProvider::create(Ref<Array> array, KRAXMLArchiver* archiver, KRAVersion version)
{
    return Ref<KRAXMLNSArrayStreamingChildEncodeProvider>::adopt(
        new KRAXMLNSArrayStreamingChildEncodeProvider(std::move(array), archiver, version));
}

void KRAXMLNSArrayStreamingChildEncodeProvider::encodeChildrenAsChildrenOfNode(xmlNodePtr node,
                                                                               KRAXMLStreamingChildEncodeHandler& handler)
{
    if (!mArchiver)
        return;
    for (std::size_t i = 0; i < mArray->count(); ++i) {
        Object* member = mArray->objectAtIndex(i).get();
        KRU_ASSERT(kraxmlCodingFor(member), "Trying to encode array %p, but %@ doesn't conform to KRAXMLCoding",
                   static_cast<const void*>(mArray.get()), member ? member->className() : QStringLiteral("(nil)"));
        xmlNodePtr child = mArchiver->encodeObjectAsChildOf(member, node, nullptr);
        handler.didEncodeChildAtIndex(i, child);
    }
}

void KRAXMLNSArrayStreamingChildEncodeProvider::writeToBuffer(xmlOutputBufferPtr buffer, xmlNodePtr node, bool format,
                                                              int level)
{
    if (!mArchiver)
        return;
    Ref<KRAXMLBufferWritingChildEncodeHandler> handler =
        KRAXMLBufferWritingChildEncodeHandler::create(buffer, format, level);
    // A member's element is freed once written, so nothing may wait to patch it later: lazy
    // identifiers are written at once, and streamed arrays inside a member are built with it.
    struct RestoreArchiver {
        KRAXMLArchiver& archiver;
        bool previousLazyIDs;
        ~RestoreArchiver()
        {
            archiver.setWritingStreamedChildren(false);
            archiver.disableLazyUUIDs(previousLazyIDs);
        }
    } restoreAfterwards{*mArchiver, mArchiver->disableLazyUUIDs(true)};
    mArchiver->setWritingStreamedChildren(true);
    encodeChildrenAsChildrenOfNode(node, *handler);
}
