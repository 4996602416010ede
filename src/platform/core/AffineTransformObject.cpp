#include "AffineTransformObject.h"

#include "Format.h"

#include <cmath>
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

void AffineTransformObject::setTransformStruct(const AffineTransform& transform)
{
    m_transform = transform;
}

void AffineTransformObject::translateXBy(float tx, float ty)
{
    m_transform = concat(AffineTransform::translation(tx, ty), m_transform);
}

void AffineTransformObject::rotateByDegrees(float degrees)
{
    m_transform = concat(AffineTransform::rotationDegrees(degrees), m_transform);
}

void AffineTransformObject::rotateByRadians(float radians)
{
    const float c = float(std::cos(double(radians)));
    const float s = float(std::sin(double(radians)));
    m_transform = concat(AffineTransform{c, s, -s, c, 0, 0}, m_transform);
}

void AffineTransformObject::scaleBy(float scale)
{
    m_transform = concat(AffineTransform::scale(scale, scale), m_transform);
}

void AffineTransformObject::scaleXBy(float sx, float sy)
{
    m_transform = concat(AffineTransform::scale(sx, sy), m_transform);
}

void AffineTransformObject::appendTransform(const AffineTransform& transform)
{
    m_transform = concat(m_transform, transform);
}

void AffineTransformObject::prependTransform(const AffineTransform& transform)
{
    m_transform = concat(transform, m_transform);
}

void AffineTransformObject::invert()
{
    if (std::optional<AffineTransform> inverse = ::invert(m_transform))
        m_transform = *inverse;
}

QString AffineTransformObject::description() const
{
    const AffineTransform& t = m_transform;
    return formatted("{%f, %f, %f, %f, %f, %f}", double(t.m11), double(t.m12), double(t.m21), double(t.m22),
                     double(t.tX), double(t.tY));
}
