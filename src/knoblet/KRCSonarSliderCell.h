#pragma once

#include "SliderCell.h"

class Image;

/// The horizontal slider cell of the image browser's dark window: a 13-point track stretched from
/// two caps and a middle piece, and a knob picture (highlighted while dragged, dimmed when
/// disabled).
class KRCSonarSliderCell : public SliderCell {
    TV_OBJECT(KRCSonarSliderCell)
public:
    static constexpr float kSonarBarTrackThickeness = 13.0f;

    static Ref<KRCSonarSliderCell> create();
    KRCSonarSliderCell();

    Ref<Object> copy() const override;

    /// Where the track is drawn for the bar rectangle: its height is not used.
    static Rect trackRectForBar(const Rect& bar);
    /// The knob picture for the cell's state.
    Image* knobImage() const;

    void drawBarInside(const Rect& rect, bool flipped) override;
    void drawKnob(const Rect& knobRect) override;

protected:
    KRCSonarSliderCell(const KRCSonarSliderCell& other) = default;
    ~KRCSonarSliderCell() override = default;
};
