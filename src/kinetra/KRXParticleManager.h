#pragma once

#include "Object.h"
#include "Range.h"

class Array;
class MutableArray;

/// Staggers the animation of a range of elements (chunks, particles) over an effect's run: each
/// element gets a start slot by the direction (1 reverse, 2 from the middle outward, 3 from both
/// ends inward, otherwise in order), shuffled within a window of the shuffle depth, and its own
/// animation takes `ratio` of the run.
class KRXParticleManager : public Object {
    TV_OBJECT(KRXParticleManager)
public:
    static Ref<KRXParticleManager> create(Range range, float animationRatio, int direction, int shuffleDepth);

    Range range() const noexcept { return mRange; }
    float ratio() const noexcept { return mAnimationRatio; }
    int shuffleDepth() const noexcept { return mShuffleDepth; }
    int direction() const noexcept { return mDirection; }

    /// A depth below 2 copies the array; otherwise each next element is drawn with `random()`
    /// from the first `depth` remaining ones.
    static Ref<MutableArray> shuffleIndices(Array* indices, int depth);
    /// The start slot of the element at that position of the range.
    int shuffledIndexForIndex(int index) const;
    /// The percent of the sub-range's own animation at the effect's percent, in 0 … 1; 0 (with a
    /// level-1 log) for a sub-range outside the range.
    float normalizePercent(float percent, Range subRange) const;

private:
    KRXParticleManager(Range range, float animationRatio, int direction, int shuffleDepth);

    Range mRange;
    float mAnimationRatio;
    int mShuffleDepth;
    int mDirection;
    Ref<MutableArray> mShuffledDeck;

protected:
    ~KRXParticleManager() override = default;
};
