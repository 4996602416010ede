#pragma once

#include "KRRShape.h"

/// A shape drawn only for the shadow it casts (behind content that draws its own outline). With
/// `usesRegularShadow` its shadow is the renderable's ordinary one; without it the shape stands
/// for a standard shadow of its own.
class KRRShadowOnlyShape : public KRRShape {
    TV_OBJECT(KRRShadowOnlyShape)
public:
    static Ref<KRRShadowOnlyShape> make();
    static Ref<KRRShadowOnlyShape> shapeWithBezierPath(BezierPath* path);

    bool usesRegularShadow() const noexcept { return m_useRegularShadow; }
    void setUsesRegularShadow(bool uses) noexcept { m_useRegularShadow = uses; }

protected:
    KRRShadowOnlyShape() = default;
    ~KRRShadowOnlyShape() override = default;

private:
    bool m_useRegularShadow = false;
};
