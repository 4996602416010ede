#pragma once

#include "Scroller.h"

class Image;

/// The vertical scroller of the heads-up panels: a dark slot with a light edge, both arrows
/// together at the bottom and a three-part knob, all drawn from pictures.
class HUDScroller : public Scroller {
    TV_OBJECT(HUDScroller)
public:
    static Ref<HUDScroller> create(const Rect& frame);
    explicit HUDScroller(const Rect& frame);

    void drawKnobSlotInRect(const Rect& slotRect, bool highlight) override;
    void drawArrowHighlightPart(ScrollerArrow arrow, int highlightPart) override;
    void drawKnob() override;

    /// The rectangles the down and up pictures of the increment arrow's part go in.
    void arrowRects(const Rect& part, Rect* down, Rect* up) const;

protected:
    ~HUDScroller() override;

private:
    void loadImages();

    Ref<Image> m_bottomArrowN, m_bottomArrowP;
    Ref<Image> m_topArrowN, m_topArrowP; // no pictures of their own: the arrows are drawn together
    Ref<Image> m_topArrowTogetherN, m_topArrowTogetherP;
    Ref<Image> m_topCap, m_bottomCap, m_verticalFill;
};
