#pragma once

#include "KRDAdjustablePathController.h"

/// The knob controller of stars: knob 11 sits on the inner vertex between the first two points
/// and sets the inner radius as a fraction of the outer.
class KRDStarController : public KRDAdjustablePathController {
    TV_OBJECT(KRDStarController)
public:
    static Ref<KRDStarController> make();
    Point positionOfKnob(int knob) const override;
    /// The fraction is the knob's distance from the centre over the outer radius (y unscaled by the
    /// star's aspect), clamped to 0.1–0.9.
    void moveControlKnob(int knob, Point point) override;

protected:
    KRDStarController() = default;
    ~KRDStarController() override = default;
};
