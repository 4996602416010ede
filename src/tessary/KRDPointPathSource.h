#pragma once

#include "KRDPathSource.h"

/// An outline of one kind shaped by one point whose coordinates are two parameters: type 0 and 1
/// single arrows to the left and right and 10 the double arrow (head length, shaft inset as a
/// fraction of the height), 100 a star (number of points, inner radius as a fraction of the
/// outer), 200 a plus (the widths of the two bars). Built anew on every request; setters never
/// clamp.
class KRDPointPathSource : public KRDPathSource {
    TV_OBJECT(KRDPointPathSource)
public:
    enum : std::int32_t { LeftArrow = 0, RightArrow = 1, DoubleArrow = 10, Star = 100, Plus = 200 };

    /// Type 0, point (25, 25), 100 × 100.
    static Ref<KRDPointPathSource> make();
    static Ref<KRDPointPathSource> pathSourceWithType(std::int32_t type, Point point, Size naturalSize);
    static Ref<KRDPointPathSource> leftSingleArrowWithPoint(Point point, Size naturalSize)
    {
        return pathSourceWithType(LeftArrow, point, naturalSize);
    }
    static Ref<KRDPointPathSource> rightSingleArrowWithPoint(Point point, Size naturalSize)
    {
        return pathSourceWithType(RightArrow, point, naturalSize);
    }
    static Ref<KRDPointPathSource> doubleArrowWithPoint(Point point, Size naturalSize)
    {
        return pathSourceWithType(DoubleArrow, point, naturalSize);
    }
    static Ref<KRDPointPathSource> starWithPoint(Point point, Size naturalSize)
    {
        return pathSourceWithType(Star, point, naturalSize);
    }
    static Ref<KRDPointPathSource> plusWithPoint(Point point, Size naturalSize)
    {
        return pathSourceWithType(Plus, point, naturalSize);
    }

    std::int32_t type() const noexcept { return m_type; }
    void setType(std::int32_t type) noexcept { m_type = type; }
    Point point() const noexcept { return m_point; }
    void setPoint(Point point) noexcept { m_point = point; }
    /// The knob setter "setPointValue:": a boxed point.
    void setPointValue(const Object* value);

    /// None for an unknown type.
    Ref<BezierPath> path() const override;
    Size naturalSize() const override { return m_naturalSize; }
    void setNaturalSize(Size size) override { m_naturalSize = size; }
    bool isRectangular() const override { return false; }
    /// `KRDStarController` for stars; none for the other known types until their knob controllers
    /// exist; none, after a report, for an unknown type.
    const Class* preferredControllerClass() const override;
    Ref<Object> valueForSetSelector(Selector selector) const override;

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override { return classNameHash(); }
    QString description() const override;
    Ref<Object> copy() const override;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// Null without size or point; documents up to 62005060300 stored the head length as a
    /// fraction of the width.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRDPointPathSource() = default;
    ~KRDPointPathSource() override = default;

private:
    std::int32_t m_type = 0;
    Point m_point = Point::make(25, 25);
    Size m_naturalSize = Size::make(100, 100);
};
