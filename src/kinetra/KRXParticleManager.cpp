#include "KRXParticleManager.h"

#include "KRULog.h"

#include "MutableArray.h"
#include "Number.h"

#include <algorithm>
#include <cstdlib>

TV_DEFINE_CLASS(KRXParticleManager, Object)

KRXParticleManager::KRXParticleManager(Range range, float animationRatio, int direction, int shuffleDepth)
    : mRange(range), mAnimationRatio(animationRatio), mShuffleDepth(shuffleDepth), mDirection(direction)
{
    const int count = int(range.length);
    const int half = count / 2;
    const bool even = count % 2 == 0;
    Ref<MutableArray> startSlots = MutableArray::make();
    for (int i = 0; i < count; ++i) {
        int slot = i;
        switch (direction) {
        case 1:
            slot = count - 1 - i;
            break;
        case 2:
            // From the middle outward; the two middle elements of an even count share slot 0.
            slot = std::abs(i - half) - ((i < half && even) ? 1 : 0);
            break;
        case 3:
            slot = i < half ? i : 2 * half - i - ((even) ? 1 : 0);
            break;
        default:
            break;
        }
        startSlots->addObject(Number::fromInt(slot));
    }
    mShuffledDeck = shuffleIndices(startSlots.get(), shuffleDepth);
}

Ref<KRXParticleManager> KRXParticleManager::create(Range range, float animationRatio, int direction, int shuffleDepth)
{
    return Ref<KRXParticleManager>::adopt(new KRXParticleManager(range, animationRatio, direction, shuffleDepth));
}

Ref<MutableArray> KRXParticleManager::shuffleIndices(Array* indices, int depth)
{
    Ref<MutableArray> remaining = MutableArray::make();
    if (indices)
        remaining->addObjectsFromArray(*indices);
    if (depth < 2)
        return remaining;
    Ref<MutableArray> shuffled = MutableArray::make();
    while (remaining->count() > 0) {
        const long window = long(std::min<std::size_t>(remaining->count(), std::size_t(depth)));
        const std::size_t chosen = std::size_t(random() % window);
        shuffled->addObject(remaining->objectAtIndex(chosen));
        remaining->removeObjectAtIndex(chosen);
    }
    return shuffled;
}

int KRXParticleManager::shuffledIndexForIndex(int index) const
{
    return objectCast<Number>(mShuffledDeck->objectAtIndex(std::size_t(index)))->intValue();
}

float KRXParticleManager::normalizePercent(float percent, Range subRange) const
{
    const bool inside = subRange.location >= mRange.location &&
                        std::uint64_t(subRange.location) + subRange.length <= std::uint64_t(mRange.location) + mRange.length &&
                        subRange.length > 0;
    if (!inside) {
        KRULog(1, "range (%d, %d) is out of range (%d, %d)", int(subRange.location), int(subRange.length),
               int(mRange.location), int(mRange.length));
        return 0;
    }
    const int count = int(mRange.length);
    if (count == 1)
        return percent;
    const int first = shuffledIndexForIndex(int(subRange.location - mRange.location));
    const int last = shuffledIndexForIndex(int(subRange.location - mRange.location + subRange.length - 1));
    const float step = (1 - mAnimationRatio) / float(count - 1);
    const float low = float(std::min(first, last)) * step;
    const float span = mAnimationRatio + float(std::max(first, last) - std::min(first, last)) * step;
    return std::clamp((percent - low) / span, 0.0f, 1.0f);
}
