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

Ref<KRRCOWAffineTransform> KRRCOWAffineTransform::p_modified()
{
    // The delegate may drop its last reference to us here; the caller keeps what this answers
    // until its change is made, so the change never lands in freed memory.
    Ref<KRRCOWAffineTransform> self = Ref<KRRCOWAffineTransform>::retain(this);
    if (m_delegate)
        m_delegate->affineTransformWillBeModified(this);
    return self;
}

void KRRCOWAffineTransform::setTransformStruct(const AffineTransform& transform)
{
    const Ref<KRRCOWAffineTransform> keptAlive = p_modified();
    AffineTransformObject::setTransformStruct(transform);
}

void KRRCOWAffineTransform::translateXBy(float tx, float ty)
{
    const Ref<KRRCOWAffineTransform> keptAlive = p_modified();
    AffineTransformObject::translateXBy(tx, ty);
}

void KRRCOWAffineTransform::rotateByDegrees(float degrees)
{
    const Ref<KRRCOWAffineTransform> keptAlive = p_modified();
    AffineTransformObject::rotateByDegrees(degrees);
}

void KRRCOWAffineTransform::rotateByRadians(float radians)
{
    const Ref<KRRCOWAffineTransform> keptAlive = p_modified();
    AffineTransformObject::rotateByRadians(radians);
}

void KRRCOWAffineTransform::scaleBy(float scale)
{
    const Ref<KRRCOWAffineTransform> keptAlive = p_modified();
    AffineTransformObject::scaleBy(scale);
}

void KRRCOWAffineTransform::scaleXBy(float sx, float sy)
{
    const Ref<KRRCOWAffineTransform> keptAlive = p_modified();
    AffineTransformObject::scaleXBy(sx, sy);
}

void KRRCOWAffineTransform::appendTransform(const AffineTransform& transform)
{
    const Ref<KRRCOWAffineTransform> keptAlive = p_modified();
    AffineTransformObject::appendTransform(transform);
}

void KRRCOWAffineTransform::prependTransform(const AffineTransform& transform)
{
    const Ref<KRRCOWAffineTransform> keptAlive = p_modified();
    AffineTransformObject::prependTransform(transform);
}

void KRRCOWAffineTransform::invert()
{
    const Ref<KRRCOWAffineTransform> keptAlive = p_modified();
    AffineTransformObject::invert();
}
