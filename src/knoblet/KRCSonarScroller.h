#pragma once

#include "Scroller.h"

#include <vector>

class Image;

/// The scroller of the image browser's dark window: track, arrows and knob drawn from pictures of
/// the controls library, the knob and the track stretched as scaled widgets. Which parts exist and
/// how it tracks stay the toolkit scroller's; the arrows follow the process's arrow placement.
class KRCSonarScroller : public Scroller {
    TV_OBJECT(KRCSonarScroller)
public:
    static Ref<KRCSonarScroller> create(const Rect& frame);
    explicit KRCSonarScroller(const Rect& frame);

    /// Taller than wide (a square one counts as horizontal).
    bool isVerticalScroller() const;
    /// Whether the pictures of inactive windows are used: the window is not the main window.
    bool drawsInactive() const;

    /// One picture drawn into a rectangle.
    struct Piece {
        Image* image = nullptr;
        Rect rect;
    };
    /// What drawing the arrow (0 increment, 1 decrement) with the part pressed (0, 1 or −1 for
    /// none) puts where.
    std::vector<Piece> arrowPieces(ScrollerArrow arrow, int highlightPart) const;
    /// The knob's rectangle narrowed, centred, to its caps' thickness; empty without a knob.
    Rect knobDrawingRect() const;

    void drawKnobSlotInRect(const Rect& slotRect, bool highlight) override;
    void drawKnob() override;
    void drawArrowHighlightPart(ScrollerArrow arrow, int highlightPart) override;

protected:
    ~KRCSonarScroller() override = default;
};
