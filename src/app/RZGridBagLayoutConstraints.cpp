#include "RZGridBagLayoutConstraints.h"

#include "KRUAssert.h"

#include "Format.h"

#include <functional>

TV_DEFINE_CLASS(RZGridBagLayoutConstraints, Object)

namespace {

QString pairDescription(RZGridBagIntPair pair)
{
    return formatted("(%d, %d)", pair.x, pair.y);
}

QString pairDescription(RZGridBagDoublePair pair)
{
    return formatted("(%.2f, %.2f)", pair.x, pair.y);
}

} // namespace

RZGridBagLayoutConstraints::RZGridBagLayoutConstraints() = default;

const RZGridBagLayoutConstraints& RZGridBagLayoutConstraints::defaultConstraints()
{
    static const Ref<RZGridBagLayoutConstraints> defaults = [] {
        Ref<RZGridBagLayoutConstraints> made = Ref<RZGridBagLayoutConstraints>::adopt(new RZGridBagLayoutConstraints);
        made->mGridOrigin = {UnsetOrigin, UnsetOrigin};
        made->mDimensions = {1, 1};
        made->mResizeWeights = {0, 0};
        made->mResizeBehavior = FillBehavior;
        made->mInsets = {};
        return made;
    }();
    return *defaults;
}

Ref<RZGridBagLayoutConstraints> RZGridBagLayoutConstraints::create()
{
    return defaultConstraints().copyConstraints();
}

Ref<RZGridBagLayoutConstraints> RZGridBagLayoutConstraints::constraintsWithOrigin(RZGridBagIntPair origin,
                                                                                   RZGridBagIntPair dimensions,
                                                                                   RZGridBagDoublePair resizeWeights)
{
    Ref<RZGridBagLayoutConstraints> constraints = create();
    constraints->mGridOrigin = origin;
    constraints->mDimensions = dimensions;
    constraints->mResizeWeights = resizeWeights;
    return constraints;
}

void RZGridBagLayoutConstraints::setResizeBehavior(std::int32_t behavior)
{
    KRU_ASSERT(behavior == FillBehavior, "Currently unsupported behavior.");
    mResizeBehavior = behavior;
}

bool RZGridBagLayoutConstraints::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    if (!other || &other->objectClass() != &objectClass())
        return false;
    const auto* constraints = static_cast<const RZGridBagLayoutConstraints*>(other);
    return mGridOrigin == constraints->mGridOrigin && mDimensions == constraints->mDimensions
        && mResizeWeights == constraints->mResizeWeights && mResizeBehavior == constraints->mResizeBehavior
        && mInsets == constraints->mInsets;
}

std::size_t RZGridBagLayoutConstraints::hash() const
{
    std::size_t value = std::hash<std::int32_t>()(mGridOrigin.x);
    value = value * 31 + std::hash<std::int32_t>()(mGridOrigin.y);
    value = value * 31 + std::hash<std::int32_t>()(mDimensions.x);
    value = value * 31 + std::hash<std::int32_t>()(mDimensions.y);
    return value * 31 + std::hash<std::int32_t>()(mResizeBehavior);
}

Ref<Object> RZGridBagLayoutConstraints::copy() const
{
    return copyConstraints();
}

Ref<RZGridBagLayoutConstraints> RZGridBagLayoutConstraints::copyConstraints() const
{
    Ref<RZGridBagLayoutConstraints> copied = Ref<RZGridBagLayoutConstraints>::adopt(new RZGridBagLayoutConstraints);
    copied->mGridOrigin = mGridOrigin;
    copied->mDimensions = mDimensions;
    copied->mResizeWeights = mResizeWeights;
    copied->mResizeBehavior = mResizeBehavior;
    copied->mInsets = mInsets;
    return copied;
}

QString RZGridBagLayoutConstraints::description() const
{
    return formatted("%@ gridOrigin = %@, dimensions = %@, resizeWeights = %@, resizeBehavior = %d, "
                     "inset[ltrb] = ( %.2f, %.2f, %.2f, %.2f )",
                     Object::description(), pairDescription(mGridOrigin), pairDescription(mDimensions),
                     pairDescription(mResizeWeights), mResizeBehavior, mInsets.left, mInsets.top, mInsets.right,
                     mInsets.bottom);
}
