#pragma once

#include "AffineTransform.h"
#include "Object.h"

/// An affine transform as an object with identity, for models that keep a transform among their
/// objects and archive it; the transform itself is the `AffineTransform` struct. Mutable: the
/// mutators are virtual, so that a subclass can hear of every change before it happens.
///
/// The operations that add a step (translate, rotate, scale, prepend) apply the step before the
/// current transform; `appendTransform` applies the other transform after it.
class AffineTransformObject : public Object {
    TV_OBJECT(AffineTransformObject)
public:
    static Ref<AffineTransformObject> make(const AffineTransform& transform = AffineTransform::identity());

    const AffineTransform& transformStruct() const noexcept { return m_transform; }
    virtual void setTransformStruct(const AffineTransform& transform);
    virtual void translateXBy(float tx, float ty);
    virtual void rotateByDegrees(float degrees);
    virtual void rotateByRadians(float radians);
    virtual void scaleBy(float scale);
    virtual void scaleXBy(float sx, float sy);
    virtual void appendTransform(const AffineTransform& transform);
    virtual void prependTransform(const AffineTransform& transform);
    /// A singular transform is left as it is.
    virtual void invert();

    Point transformPoint(Point point) const noexcept { return ::transformPoint(m_transform, point); }
    Size transformSize(Size size) const noexcept { return ::transformSize(m_transform, size); }

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    /// "{m11, m12, m21, m22, tX, tY}", each as %f.
    QString description() const override;
    Ref<Object> copy() const override { return make(m_transform); }

protected:
    explicit AffineTransformObject(const AffineTransform& transform) : m_transform(transform) {}

private:
    AffineTransform m_transform;
protected:
    ~AffineTransformObject() override = default;
};
