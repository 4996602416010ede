#include "KRAChildUnarchiveProviderPool.h"

#include "KRAStreamingChildUnarchiveProvider.h"

#include "KRUAssert.h"

#include "MutableArray.h"

#include <libxml/tree.h>

TV_DEFINE_CLASS(KRAChildUnarchiveProviderPool, Object)

namespace {

// Per thread: documents may be read on more than one thread, each with its own parse.
thread_local KRAChildUnarchiveProviderPool* gKRACurrentProviderPool = nullptr;

} // namespace

KRAChildUnarchiveProviderPool::KRAChildUnarchiveProviderPool() : mProviders(MutableArray::make())
{
    gKRACurrentProviderPool = this;
}

KRAChildUnarchiveProviderPool::~KRAChildUnarchiveProviderPool()
{
    if (gKRACurrentProviderPool == this)
        gKRACurrentProviderPool = nullptr;
}

Ref<KRAChildUnarchiveProviderPool> KRAChildUnarchiveProviderPool::create()
{
    if (gKRACurrentProviderPool) {
        KRU_CFAIL("Cannot have more than one KRAChildUnarchiveProviderPool at a time.");
        return nullptr;
    }
    return Ref<KRAChildUnarchiveProviderPool>::adopt(new KRAChildUnarchiveProviderPool);
}

KRAChildUnarchiveProviderPool* KRAChildUnarchiveProviderPool::current()
{
    return gKRACurrentProviderPool;
}

void KRAChildUnarchiveProviderPool::setProvider(KRAStreamingChildUnarchiveProvider* provider, xmlNodePtr node)
{
    if (!gKRACurrentProviderPool) {
        KRU_CFAIL("No KRAChildUnarchiveProviderPool set up.");
        return;
    }
    if (!provider || !node)
        return;
    node->_private = provider;
    gKRACurrentProviderPool->mProviders->addObject(Ref<Object>::retain(provider));
}

void KRAChildUnarchiveProviderPool::attachProvidersToDocument(xmlDocPtr document)
{
    if (!document || mProviders->count() == 0)
        return;
    releaseProvidersFromDocument(document);
    document->_private = std::exchange(mProviders, MutableArray::make()).leak();
}

std::size_t KRAChildUnarchiveProviderPool::count() const
{
    return mProviders->count();
}

Ref<MutableArray> KRAChildUnarchiveProviderPool::giveMeOwnershipOfProvidersFromDocument(xmlDocPtr document)
{
    if (!document || !document->_private)
        return nullptr;
    return Ref<MutableArray>::adopt(static_cast<MutableArray*>(std::exchange(document->_private, nullptr)));
}

void KRAChildUnarchiveProviderPool::releaseProvidersFromDocument(xmlDocPtr document)
{
    giveMeOwnershipOfProvidersFromDocument(document);
}
