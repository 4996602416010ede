#include "KRWPUnderlineState.h"

#include "KRWPDrawingState.h"
#include "KRWPPropertyResolution.h"
#include "KRWPTextStyleProperties.h"

#include "Number.h"

#include <algorithm>

TV_DEFINE_CLASS(KRWPUnderlineState, Object)

Ref<KRWPUnderlineState> KRWPUnderlineState::create(Range range, const Font* font, const KRSStyle* const* styles,
                                                   unsigned styleCount, std::uint32_t underlineCount,
                                                   const KRWPDrawingState* drawingState, float baseline)
{
    auto state = Ref<KRWPUnderlineState>::adopt(new KRWPUnderlineState);
    state->mRange = range;
    state->mCount = underlineCount;
    if (underlineCount != 0) {
        const auto* byWord = dynamic_cast<const Number*>(
            KRWPResolvePropertyForStyles(styles, styleCount, KRWPWordUnderlineProperty()).get());
        state->mByWord = byWord && byWord->boolValue();
        state->mMetrics = KRWPAdornmentMetricsForFont(font, drawingState ? drawingState->mApplicationKind : 0);
        state->mBaseline = baseline;
    }
    return state;
}

bool KRWPUnderlineState::canMergeWith(const KRWPUnderlineState* next) const
{
    return next && next->mCount == mCount && next->mByWord == mByWord &&
           mRange.location + mRange.length == next->mRange.location;
}

void KRWPUnderlineState::mergeWith(const KRWPUnderlineState* next)
{
    if (!next)
        return;
    mRange.length = next->mRange.location + next->mRange.length - mRange.location;
    mMetrics.mUnderlinePosition = std::max(mMetrics.mUnderlinePosition, next->mMetrics.mUnderlinePosition);
    mMetrics.mUnderlineWidth = std::max(mMetrics.mUnderlineWidth, next->mMetrics.mUnderlineWidth);
    mMetrics.mStrikeThruWidth = std::max(mMetrics.mStrikeThruWidth, next->mMetrics.mStrikeThruWidth);
    mBaseline = std::max(mBaseline, next->mBaseline);
}
