#pragma once

#include "ButtonCell.h"

#include <vector>

class Image;

/// The cell of heads-up push buttons: drawn from a left cap, a fill repeated across the middle and
/// a right cap (the pressed set while highlighted), with the title and image inside.
class HUDButtonCell : public ButtonCell {
    TV_OBJECT(HUDButtonCell)
public:
    static Ref<HUDButtonCell> createTextCell(const QString& title);
    static Ref<HUDButtonCell> createImageCell(Image* image);
    /// A new unbordered cell of the momentary-change type that takes the other cell's type, image
    /// position, image, alternate image, title, font, target, action and key equivalent.
    static Ref<HUDButtonCell> createWithCell(const ButtonCell& cell);
    explicit HUDButtonCell(const QString& title);
    explicit HUDButtonCell(Image* image);

    Ref<Object> copy() const override;

    /// One picture composited at a point (its lower-left corner on screen) from its left part of
    /// `width`.
    struct Piece {
        Image* image = nullptr;
        Point at;
        float width = 0;
    };
    /// What `drawWithFrame` composites for the frame: left cap, fill pieces, right cap.
    std::vector<Piece> piecesForFrame(const Rect& frame, bool flipped) const;

    void drawWithFrame(const Rect& cellFrame, View* controlView) override;
    Rect drawingRectForBounds(const Rect& bounds) const override;

protected:
    HUDButtonCell(const HUDButtonCell& other) = default;
    ~HUDButtonCell() override = default;

private:
    void drawRegularButtonWithFrame(const Rect& frame, View* controlView);
};
