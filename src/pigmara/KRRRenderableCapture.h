#pragma once

#include "Geometry.h"
#include "Object.h"

class AffineTransformObject;
class KRRShadow;

/// The geometry of one subcomposited member of a frame (a renderable or a reference) as it was
/// drawn: a change behind it later repaints its layer where its content was, not where it is now.
class KRRRenderableCapture : public Object {
    TV_OBJECT(KRRRenderableCapture)
public:
    /// A null member is reported; the capture then holds nothing and invalidates nothing.
    static Ref<KRRRenderableCapture> create(Object* member);

    Object* member() const noexcept { return m_member.get(); }
    const Rect& erasableBounds() const noexcept { return m_erasableBounds; }
    Point refOffset() const noexcept { return m_refOffset; }

    /// Invalidates the member's layer under the canvas rectangle in the captured placement and
    /// answers the rectangle grown by the captured shadow. A captured transform that cannot be
    /// inverted passes the rectangle on unchanged.
    Rect setNeedsDisplayForSubcompositingInCanvasRect(const Rect& rect);

protected:
    explicit KRRRenderableCapture(Object* member);
    ~KRRRenderableCapture() override;

private:
    Ref<Object> m_member;
    Rect m_erasableBounds;
    Ref<AffineTransformObject> m_transform;
    Ref<KRRShadow> m_shadow;
    Point m_refOffset;
};
