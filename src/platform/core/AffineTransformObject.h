#pragma once

#include "AffineTransform.h"
#include "Object.h"

/// An affine transform as an object with identity, for models that keep a transform among their
/// objects and archive it; the transform itself is the `AffineTransform` struct. Mutable.
class AffineTransformObject : public Object {
    TV_OBJECT(AffineTransformObject)
public:
    static Ref<AffineTransformObject> make(const AffineTransform& transform = AffineTransform::identity());

    const AffineTransform& transformStruct() const noexcept { return m_transform; }
    void setTransformStruct(const AffineTransform& transform) noexcept { m_transform = transform; }

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    Ref<Object> copy() const override { return make(m_transform); }

protected:
    explicit AffineTransformObject(const AffineTransform& transform) : m_transform(transform) {}

private:
    AffineTransform m_transform;
};
