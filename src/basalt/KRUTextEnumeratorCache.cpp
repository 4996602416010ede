#include "KRUTextEnumeratorCache.h"

#include "KRULog.h"

#include "MutableDictionary.h"
#include "String.h"

TV_DEFINE_CLASS(KRUTextEnumeratorCache, Object)

namespace {
KRUTextEnumeratorCache* sharedCache = nullptr;
}

KRUTextEnumeratorCache::KRUTextEnumeratorCache() = default;
KRUTextEnumeratorCache::~KRUTextEnumeratorCache() = default;

KRUTextEnumeratorCache* KRUTextEnumeratorCache::currentTextEnumeratorCache()
{
    return sharedCache;
}

KRUTextEnumeratorCache* KRUTextEnumeratorCache::retainSharedCache()
{
    if (!sharedCache)
        sharedCache = new KRUTextEnumeratorCache;
    sharedCache->incrementUsageCount();
    return sharedCache;
}

void KRUTextEnumeratorCache::setObject(Ref<Object> object, const QString& key)
{
    // Keys are immutable strings, so keeping them as they are is the same as not copying them.
    if (!m_cache)
        m_cache = MutableDictionary::make();
    m_cache->setObject(std::move(object), key);
}

Ref<Object> KRUTextEnumeratorCache::objectForKey(const QString& key) const
{
    return m_cache ? m_cache->objectForKey(key) : nullptr;
}

void KRUTextEnumeratorCache::decrementUsageCount()
{
    if (m_usageCount == 0) {
        KRULog(1, "KRUTextEnumeratorCache: decrementUsageCount");
        return;
    }
    if (--m_usageCount == 0 && this == sharedCache) {
        sharedCache = nullptr;
        release();
    }
}
