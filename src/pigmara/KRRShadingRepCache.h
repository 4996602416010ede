#pragma once

#include "Object.h"

#include <vector>

class KRRGradient;
class KRRShadingRep;

/// The process's most recently used gradient pictures, most recent first, at most 64: a 65th
/// drops the one used longest ago. Used on the drawing thread only.
class KRRShadingRepCache : public Object {
    TV_OBJECT(KRRShadingRepCache)
public:
    static constexpr std::size_t capacity = 64;

    static KRRShadingRepCache& instance();

    /// The first rep whose gradient equals this one ignoring a transform gradient's points, moved
    /// to the front; null when there is none.
    KRRShadingRep* shadingWithGradient(const KRRGradient* gradient);
    /// At the front, dropping the last one when the cache is full.
    void addShadingRep(KRRShadingRep* rep);
    std::size_t count() const noexcept { return m_cachedShadings.size(); }

protected:
    KRRShadingRepCache() = default;
    ~KRRShadingRepCache() override = default;

private:
    std::vector<Ref<KRRShadingRep>> m_cachedShadings;
};
