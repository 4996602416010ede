#pragma once

#include "KRDPathSource.h"

/// An outline of one kind shaped by one number: type 0 a rounded rectangle (the corner radius),
/// 1 a regular polygon (the number of sides, at least 3), 2 a chevron (the notch depth as a
/// fraction of the height). The outline is built anew on every request; setters never clamp.
class KRDScalarPathSource : public KRDPathSource {
    TV_OBJECT(KRDScalarPathSource)
public:
    /// Type 0, scalar 5, 100 × 100.
    static Ref<KRDScalarPathSource> make();
    static Ref<KRDScalarPathSource> pathSourceWithType(std::int32_t type, float scalar, Size naturalSize);
    static Ref<KRDScalarPathSource> roundedRectangleWithScalar(float scalar, Size naturalSize)
    {
        return pathSourceWithType(0, scalar, naturalSize);
    }
    static Ref<KRDScalarPathSource> regularPolygonWithScalar(float scalar, Size naturalSize)
    {
        return pathSourceWithType(1, scalar, naturalSize);
    }
    static Ref<KRDScalarPathSource> chevronWithScalar(float scalar, Size naturalSize)
    {
        return pathSourceWithType(2, scalar, naturalSize);
    }

    std::int32_t type() const noexcept { return m_type; }
    void setType(std::int32_t type) noexcept { m_type = type; }
    float scalar() const noexcept { return m_scalar; }
    void setScalar(float scalar) noexcept { m_scalar = scalar; }
    /// The knob setter "setScalarValue:": a boxed float.
    void setScalarValue(const Object* value);

    /// None for an unknown type.
    Ref<BezierPath> path() const override;
    Size naturalSize() const override { return m_naturalSize; }
    void setNaturalSize(Size size) override { m_naturalSize = size; }
    bool isRectangular() const override { return false; }
    Ref<Object> valueForSetSelector(Selector selector) const override;

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override { return classNameHash(); }
    QString description() const override;
    Ref<Object> copy() const override;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// Null without a natural size; a missing scalar or type is logged and taken as 0.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRDScalarPathSource() = default;
    ~KRDScalarPathSource() override = default;

private:
    std::int32_t m_type = 0;
    float m_scalar = 5;
    Size m_naturalSize = Size::make(100, 100);
};
