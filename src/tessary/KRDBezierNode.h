#pragma once

#include "AffineTransform.h"
#include "Geometry.h"
#include "Object.h"

/// One on-curve point of an editable path with its two handles. The reflected state ties the
/// handles: 0 independent, 1 in line but of their own lengths, 2 mirrored.
class KRDBezierNode : public Object {
    TV_OBJECT(KRDBezierNode)
public:
    /// A corner: both handles on the point.
    static Ref<KRDBezierNode> bezierNodeWithPoint(Point point);
    static Ref<KRDBezierNode> bezierNodeWithPoint(Point point, Point inControlPoint, Point outControlPoint);

    Point nodePoint() const noexcept { return m_point; }
    void setNodePoint(Point point) noexcept { m_point = point; }
    Point inControlPoint() const noexcept { return m_in; }
    void setInControlPoint(Point point) noexcept { m_in = point; }
    Point outControlPoint() const noexcept { return m_out; }
    void setOutControlPoint(Point point) noexcept { m_out = point; }
    std::int32_t reflectedState() const noexcept { return m_reflectedState; }
    void setReflectedState(std::int32_t state) noexcept { m_reflectedState = state; }
    bool isSelected() const noexcept { return m_selected; }
    void setSelected(bool selected) noexcept { m_selected = selected; }

    /// Maps all three points.
    void transform(const AffineTransform& transform) noexcept;
    /// Both handles onto the point: a corner.
    void collapse() noexcept;
    /// Derives the state from the handles: in line and of equal length (within 0.01) 2, in line
    /// 1, otherwise (or with a collapsed handle) 0.
    void updateReflectedState();

    Ref<Object> copy() const override;
    QString description() const override;

protected:
    KRDBezierNode() = default;
    ~KRDBezierNode() override = default;

private:
    Point m_in;
    Point m_point;
    Point m_out;
    std::int32_t m_reflectedState = 0;
    bool m_selected = false;
};
