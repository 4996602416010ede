#pragma once

#include "Control.h"

/// The parts of a scroller; the numbers are the system's.
enum class ScrollerPart { NoPart = 0, DecrementPage = 1, Knob = 2, IncrementPage = 3, DecrementLine = 4, IncrementLine = 5, KnobSlot = 6 };
/// The two arrows: 0 is the one that increments (down or right).
enum class ScrollerArrow { IncrementArrow = 0, DecrementArrow = 1 };
/// Where a scroller puts its arrows: by the system's setting (at the maximum end or at both
/// ends), or none.
enum class ScrollArrowPosition { MaxEnd = 0, MinEnd = 1, None = 2 };
/// Which parts a scroller is long enough to show.
enum class UsableScrollerParts { NoParts = 0, OnlyArrows = 1, AllParts = 2 };

/// A bar that shows and sets how far a document is scrolled: a knob in a slot with two arrows.
///
/// The value runs from 0 (top or left) to 1 and the knob proportion is the visible part of the
/// document (1 or more shows no knob). A scroller taller than wide is vertical; a square one is
/// horizontal. Scrollers are flipped, so along a vertical one y grows downwards.
///
/// Geometry along the long axis of length L, arrows `scrollerWidth` long: with the arrows
/// together (the system's setting, `setArrowsPlacedTogether`) both sit at the far end, the
/// decrement one first; otherwise one at each end. The slot is the rest; the knob is the slot's
/// length times the proportion, at least twice the width, placed by the value along what is left.
/// The page parts are the slot before and after the knob. A scroller shorter than its two arrows
/// shows nothing, one without room for the smallest knob only arrows.
///
/// Drawing goes through `drawKnobSlotInRect`, `drawArrow` and `drawKnob`, which subclasses that
/// draw pictures override. A press on the knob drags it (sending the action as the value changes);
/// a press on an arrow or a page part sends the action at once and again on each periodic event
/// while the mouse stays on the part. `hitPart` says which part the action is for.
class Scroller : public Control {
    TV_OBJECT(Scroller)
public:
    static Ref<Scroller> create(const Rect& frame);
    explicit Scroller(const Rect& frame);

    /// The width of a scroller of the size: 15, 11 or 9.
    static float scrollerWidth(ControlSize size = ControlSize::Regular);
    /// Whether the arrows sit together at the far end (the system's setting), for every scroller.
    static bool arrowsPlacedTogether();
    static void setArrowsPlacedTogether(bool together);

    bool isVertical() const;
    double knobProportion() const noexcept { return m_knobProportion; }
    void setKnobProportion(double proportion);
    /// Both at once; the value is clamped to 0 … 1.
    void setFloatValueKnobProportion(float value, double proportion);
    void setDoubleValue(double value) override;
    void setFloatValue(float value) override { setDoubleValue(value); }

    ScrollArrowPosition arrowsPosition() const noexcept { return m_arrowsPosition; }
    void setArrowsPosition(ScrollArrowPosition position);
    UsableScrollerParts usableParts() const;
    /// The rectangle of the part in the scroller's coordinates; empty where the part is not shown.
    virtual Rect rectForPart(ScrollerPart part) const;
    /// The part under the point (the scroller's coordinates).
    virtual ScrollerPart testPart(Point point) const;
    /// The part the mouse last went down on, while the action for it is sent.
    ScrollerPart hitPart() const noexcept { return m_hitPart; }

    // Drawing.
    void drawRect(const Rect& dirtyRect) override;
    /// Draws slot, arrows and knob.
    virtual void drawParts();
    virtual void drawKnobSlotInRect(const Rect& slotRect, bool highlight);
    /// The arrow, pressed when it is the highlighted part (`highlightPart`: 0 the increment
    /// arrow, 1 the decrement arrow, -1 none).
    virtual void drawArrowHighlightPart(ScrollerArrow arrow, int highlightPart);
    /// `drawArrowHighlightPart` with the arrow itself pressed when `highlight`, else none.
    virtual void drawArrow(ScrollerArrow arrow, bool highlight);
    virtual void drawKnob();
    /// Highlights the part being pressed (redisplays).
    void highlight(bool flag);

    // Tracking.
    void mouseDown(Event* event) override;
    virtual void trackKnob(Event* event);
    virtual void trackScrollButtons(Event* event);

    // Accessibility: a scroll bar whose value is the knob's position (0 to 1), with its
    // orientation.
    QStringList accessibilityAttributeNames() override;
    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;

protected:
    ~Scroller() override = default;

private:
    float length() const;
    float arrowLength() const;
    Rect slotRect() const;
    float knobLength() const;
    Rect alongAxis(float start, float extent) const;
    void sendPartAction();

    double m_knobProportion = 0;
    ScrollArrowPosition m_arrowsPosition = ScrollArrowPosition::MaxEnd;
    ScrollerPart m_hitPart = ScrollerPart::NoPart;
    bool m_highlighted = false;
};
