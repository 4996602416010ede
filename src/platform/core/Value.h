#pragma once

#include "AffineTransform.h"
#include "Geometry.h"
#include "Object.h"
#include "Range.h"

/// A boxed geometric value: a point, size, rectangle, range or affine transform, kept among
/// objects. Immutable; equal to a Value of the same kind holding an exactly equal value.
class Value : public Object {
    TV_OBJECT(Value)
public:
    enum class Kind { Point, Size, Rect, Range, AffineTransform };

    static Ref<Value> fromPoint(Point point);
    static Ref<Value> fromSize(Size size);
    static Ref<Value> fromRect(Rect rect);
    static Ref<Value> fromRange(Range range);
    static Ref<Value> fromAffineTransform(AffineTransform transform);

    Kind kind() const noexcept { return m_kind; }
    /// The type encoding documents dispatch on: "{_NSPoint=ff}", "{_NSSize=ff}",
    /// "{_NSRect={_NSPoint=ff}{_NSSize=ff}}", "{_NSRange=II}", "{_NSAffineTransformStruct=ffffff}".
    const char* objCType() const noexcept;

    /// Each accessor answers the zero value (identity for the transform) when the Value holds
    /// another kind.
    Point pointValue() const noexcept;
    Size sizeValue() const noexcept;
    Rect rectValue() const noexcept;
    Range rangeValue() const noexcept;
    AffineTransform affineTransformValue() const noexcept;

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    /// "{3, 4.5}", "{{0, 0}, {10, 20}}", "{5, 10}", "[1 0 0 1 0 0]".
    QString description() const override;
    Ref<Object> copy() const override { return Ref<Object>::retain(const_cast<Value*>(this)); }

private:
    explicit Value(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    union {
        Point m_point;
        Size m_size;
        Rect m_rect;
        Range m_range;
        AffineTransform m_transform;
    };
protected:
    ~Value() override = default;
};
