#pragma once

#include "KRDAdjustablePathController.h"

class Event;
class KRDConnectionLineInfo;
class KRDConnectionPathSource;

/// The knobs of a connection line on the canvas: 11 the control point the curve passes through,
/// 12 the head offset (at the first drawable), 13 the tail offset (at the second). Dragging an
/// offset knob sets that end's offset to the distance along the line from the untrimmed end; with
/// the option key both ends take it.
class KRDConnectionPathController : public KRDAdjustablePathController {
    TV_OBJECT(KRDConnectionPathController)
public:
    enum : int { ControlPointKnob = 11, HeadOffsetKnob = 12, TailOffsetKnob = 13 };
    /// The option-key bit of event modifier flags.
    static constexpr unsigned kOptionKeyMask = 1u << 19;

    static Ref<KRDConnectionPathController> make();

    KRDConnectionLineInfo* lineInfo() const;
    KRDConnectionPathSource* connectionPathSource() const;

    std::uint32_t enabledKnobs() const override { return 0x3800; }
    /// In natural coordinates.
    Point positionOfKnob(int knob) const override { return positionOfKnob(knob, false); }
    /// With `transformed`, in canvas coordinates. Any other knob is reported and gives (0, 0).
    Point positionOfKnob(int knob, bool transformed) const;
    /// The knob whose square (the rep's knob size at the canvas's scale) holds the canvas point,
    /// or 0; none on a rep the user cannot change.
    int knobUnderPoint(Point canvasPoint) const;
    /// Draws the offset knobs and then the control point into the current graphics context: as
    /// control and sub-selection knobs on a rep the user can change, as plain knobs otherwise.
    void drawHandles() const;
    /// A double click on the control point straightens the line; a press on an offset knob
    /// remembers the other end's offset and shows the dragged one in the help tip.
    void mouseDown(const Event* event, int knob);
    /// Moves the knob to the canvas point, taking the option key from the current event.
    void moveControlKnob(int knob, Point canvasPoint) override;
    void moveControlKnob(int knob, Point canvasPoint, unsigned modifierFlags);

protected:
    KRDConnectionPathController() = default;
    ~KRDConnectionPathController() override = default;
};
