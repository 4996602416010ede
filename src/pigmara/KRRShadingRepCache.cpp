#include "KRRShadingRepCache.h"

#include "KRRGradient.h"
#include "KRRShadingRep.h"

TV_DEFINE_CLASS(KRRShadingRepCache, Object)

KRRShadingRepCache& KRRShadingRepCache::instance()
{
    // Kept for the life of the process.
    static KRRShadingRepCache* cache = new KRRShadingRepCache;
    return *cache;
}

KRRShadingRep* KRRShadingRepCache::shadingWithGradient(const KRRGradient* gradient)
{
    if (!gradient)
        return nullptr;
    for (auto it = m_cachedShadings.begin(); it != m_cachedShadings.end(); ++it) {
        KRRGradient* cached = (*it)->gradient();
        if (cached && cached->isEqualIgnoringTransform(gradient)) {
            Ref<KRRShadingRep> rep = *it;
            m_cachedShadings.erase(it);
            m_cachedShadings.insert(m_cachedShadings.begin(), rep);
            return rep.get();
        }
    }
    return nullptr;
}

void KRRShadingRepCache::addShadingRep(KRRShadingRep* rep)
{
    if (!rep)
        return;
    if (m_cachedShadings.size() >= capacity)
        m_cachedShadings.pop_back();
    m_cachedShadings.insert(m_cachedShadings.begin(), Ref<KRRShadingRep>::retain(rep));
}
