#include "AffineTransformObject.h"

#include <functional>

TV_DEFINE_CLASS(AffineTransformObject, Object)

Ref<AffineTransformObject> AffineTransformObject::make(const AffineTransform& transform)
{
    return Ref<AffineTransformObject>::adopt(new AffineTransformObject(transform));
}

bool AffineTransformObject::isEqual(const Object* other) const
{
    auto* transform = dynamic_cast<const AffineTransformObject*>(other);
    return transform && transform->m_transform == m_transform;
}

std::size_t AffineTransformObject::hash() const
{
    return std::hash<float>()(m_transform.m11) ^ (std::hash<float>()(m_transform.tX) << 1)
        ^ (std::hash<float>()(m_transform.tY) << 2);
}
