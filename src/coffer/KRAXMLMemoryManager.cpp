#include "KRAXMLMemoryManager.h"

#include "KRUAssert.h"

#include <mutex>

TV_DEFINE_CLASS(KRAXMLMemoryManager, Object)

namespace {

// Made once and kept for the process: every later manager returns to these functions.
KRAXMLMemoryManager* gKRAInitialXMLMemoryManager = nullptr;
std::once_flag gKRAInitialXMLMemoryManagerOnce;

} // namespace

KRAXMLMemoryManager::KRAXMLMemoryManager(xmlFreeFunc freeFunc, xmlMallocFunc mallocFunc, xmlReallocFunc reallocFunc,
                                         xmlStrdupFunc strdupFunc)
    : mFreeFunc(freeFunc), mMallocFunc(mallocFunc), mReallocFunc(reallocFunc), mStrdupFunc(strdupFunc)
{
}

Ref<KRAXMLMemoryManager> KRAXMLMemoryManager::create(xmlFreeFunc freeFunc, xmlMallocFunc mallocFunc,
                                                     xmlReallocFunc reallocFunc, xmlStrdupFunc strdupFunc)
{
    return Ref<KRAXMLMemoryManager>::adopt(new KRAXMLMemoryManager(freeFunc, mallocFunc, reallocFunc, strdupFunc));
}

void KRAXMLMemoryManager::apply()
{
    const int result = xmlMemSetup(mFreeFunc, mMallocFunc, mReallocFunc, mStrdupFunc);
    KRU_ASSERT(result == 0, "xmlMemSetup failed");
}

void KRAXMLMemoryManager::createInitialManager()
{
    std::call_once(gKRAInitialXMLMemoryManagerOnce, [] {
        xmlFreeFunc freeFunc = nullptr;
        xmlMallocFunc mallocFunc = nullptr;
        xmlReallocFunc reallocFunc = nullptr;
        xmlStrdupFunc strdupFunc = nullptr;
        if (xmlMemGet(&freeFunc, &mallocFunc, &reallocFunc, &strdupFunc) != 0) {
            KRU_CFAIL("Couldn't set up initial memory manager.");
            return;
        }
        gKRAInitialXMLMemoryManager = create(freeFunc, mallocFunc, reallocFunc, strdupFunc).leak();
    });
}

KRAXMLMemoryManager* KRAXMLMemoryManager::initialManager()
{
    return gKRAInitialXMLMemoryManager;
}
