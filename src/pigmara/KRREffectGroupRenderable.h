#pragma once

#include "KRRRenderable.h"

#include "Array.h"

/// A renderable that draws its members together through one set of effects (filters, a blend)
/// and one compositor layer. Members do not redisplay on the canvas themselves: they tell the
/// group, which marks its own, filtered area.
///
/// What the members rely on is declared here; the group's drawing, member list and effects belong
/// to the concrete group.
class KRREffectGroupRenderable : public KRRRenderable {
    TV_OBJECT(KRREffectGroupRenderable)
public:
    /// A member changed in a canvas rectangle; `forInvalidate` tells an invalidation from an
    /// erase. The group marks the area dirty for its own drawing, has the members that need
    /// subcompositing there refresh, and invalidates the subcomposited renderables above it.
    virtual void renderable(KRRRenderable* member, const Rect& rect, bool forInvalidate) = 0;
    /// The group applies its members' opacity itself, so a member reports 1.0 to its layer.
    virtual bool handlesOpacityForRenderables() const = 0;
    /// The members, back to front; none in this base.
    virtual Ref<Array> renderables() const { return nullptr; }

protected:
    KRREffectGroupRenderable() = default;
    ~KRREffectGroupRenderable() override = default;
};
