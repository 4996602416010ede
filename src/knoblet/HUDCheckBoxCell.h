#pragma once

#include "ButtonCell.h"

/// The small check box of the heads-up panels, drawn from four pictures (on and off, each normal
/// and pressed) with the title beside it.
class HUDCheckBoxCell : public ButtonCell {
    TV_OBJECT(HUDCheckBoxCell)
public:
    static Ref<HUDCheckBoxCell> create();
    HUDCheckBoxCell();

    Ref<Object> copy() const override;

    /// The picture for the cell's state and highlight.
    Image* currentImage() const;
    /// Where `drawWithFrame` composites the picture (its lower-left corner on screen, the view being
    /// flipped).
    Point imagePointForFrame(const Rect& frame) const;

    void drawWithFrame(const Rect& cellFrame, View* controlView) override;

protected:
    HUDCheckBoxCell(const HUDCheckBoxCell& other) = default;
    ~HUDCheckBoxCell() override = default;
};
