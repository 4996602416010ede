#pragma once

#include "Object.h"

#include <QString>

#include <cstdint>

class MutableDictionary;

/// A process-wide store that lives while at least one text enumerator lives: search positions
/// keep the member lists and index maps of drawable groups in it, so that a walk over one group
/// builds them once. Main thread only.
class KRUTextEnumeratorCache : public Object {
    TV_OBJECT(KRUTextEnumeratorCache)
public:
    /// The live cache, or null when no enumerator is alive.
    static KRUTextEnumeratorCache* currentTextEnumeratorCache();
    /// Adds a user, making the cache for the first one.
    static KRUTextEnumeratorCache* retainSharedCache();

    void setObject(Ref<Object> object, const QString& key);
    Ref<Object> objectForKey(const QString& key) const;
    void incrementUsageCount() { ++m_usageCount; }
    /// At zero the cache goes away, and the next enumerator starts with an empty one.
    void decrementUsageCount();
    std::uint32_t usageCount() const { return m_usageCount; }

protected:
    KRUTextEnumeratorCache();
    ~KRUTextEnumeratorCache() override;

private:
    Ref<MutableDictionary> m_cache;
    std::uint32_t m_usageCount = 0;
};
