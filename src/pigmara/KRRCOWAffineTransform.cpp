#include "KRRCOWAffineTransform.h"

TV_DEFINE_CLASS(KRRCOWAffineTransform, AffineTransformObject)

Ref<KRRCOWAffineTransform> KRRCOWAffineTransform::make(const AffineTransform& transform)
{
    return Ref<KRRCOWAffineTransform>::adopt(new KRRCOWAffineTransform(transform));
}

Ref<KRRCOWAffineTransform> KRRCOWAffineTransform::makeWithTransform(const AffineTransformObject& transform)
{
    return make(transform.transformStruct());
}

void KRRCOWAffineTransform::p_modified()
{
    // The delegate may drop its last reference to us here; keep ourselves alive for the change.
    Ref<KRRCOWAffineTransform> self = Ref<KRRCOWAffineTransform>::retain(this);
    if (m_delegate)
        m_delegate->affineTransformWillBeModified(this);
}

void KRRCOWAffineTransform::setTransformStruct(const AffineTransform& transform)
{
    p_modified();
    AffineTransformObject::setTransformStruct(transform);
}

void KRRCOWAffineTransform::translateXBy(float tx, float ty)
{
    p_modified();
    AffineTransformObject::translateXBy(tx, ty);
}

void KRRCOWAffineTransform::rotateByDegrees(float degrees)
{
    p_modified();
    AffineTransformObject::rotateByDegrees(degrees);
}

void KRRCOWAffineTransform::rotateByRadians(float radians)
{
    p_modified();
    AffineTransformObject::rotateByRadians(radians);
}

void KRRCOWAffineTransform::scaleBy(float scale)
{
    p_modified();
    AffineTransformObject::scaleBy(scale);
}

void KRRCOWAffineTransform::scaleXBy(float sx, float sy)
{
    p_modified();
    AffineTransformObject::scaleXBy(sx, sy);
}

void KRRCOWAffineTransform::appendTransform(const AffineTransform& transform)
{
    p_modified();
    AffineTransformObject::appendTransform(transform);
}

void KRRCOWAffineTransform::prependTransform(const AffineTransform& transform)
{
    p_modified();
    AffineTransformObject::prependTransform(transform);
}

void KRRCOWAffineTransform::invert()
{
    p_modified();
    AffineTransformObject::invert();
}
