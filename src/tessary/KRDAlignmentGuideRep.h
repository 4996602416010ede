#pragma once

#include "Geometry.h"
#include "Object.h"

/// A guide line shown on a canvas: a horizontal line of constant y (type 0) or a vertical line of
/// constant x (type 1) at a whole-number offset in drawable-storage coordinates, drawn from
/// `start` to `end` along the line unless it is infinite. A dynamic guide lives for one drag step;
/// a persistent one shows a guide kept in the document.
class KRDAlignmentGuideRep : public Object {
    TV_OBJECT(KRDAlignmentGuideRep)
public:
    static constexpr int kHorizontal = 0;
    static constexpr int kVertical = 1;

    static Ref<KRDAlignmentGuideRep> horizontalGuideWithOffset(int offset, int start = 0, int end = 0);
    static Ref<KRDAlignmentGuideRep> verticalGuideWithOffset(int offset, int start = 0, int end = 0);
    /// The dynamic guide along one edge of the rectangle: edges 0, 1 and 2 (left, horizontal
    /// centre, right) give vertical guides spanning the rectangle's height, edges 3, 4 and 5 (top,
    /// vertical middle, bottom) horizontal guides spanning its width, every position rounded to
    /// whole units. Any other edge raises an invalid-argument exception.
    static Ref<KRDAlignmentGuideRep> dynamicGuideForRect(const Rect& rect, int edge);

    int guideType() const noexcept { return m_type; }
    int offset() const noexcept { return m_offset; }
    int start() const noexcept { return m_start; }
    void setStart(int start) noexcept { m_start = start; }
    int end() const noexcept { return m_end; }
    void setEnd(int end) noexcept { m_end = end; }
    bool dynamic() const noexcept { return m_dynamic; }
    /// A guide made persistent spans the whole canvas until its layer says otherwise.
    void setDynamic(bool dynamic) noexcept;
    bool infinite() const noexcept { return m_infinite; }
    void setInfinite(bool infinite) noexcept { m_infinite = infinite; }

protected:
    KRDAlignmentGuideRep(int type, int offset, int start, int end);
    ~KRDAlignmentGuideRep() override = default;

private:
    int m_type;
    int m_offset;
    bool m_infinite = false;
    bool m_dynamic = true;
    int m_start;
    int m_end;
};
