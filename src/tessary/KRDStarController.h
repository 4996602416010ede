#pragma once

#include "KRDAdjustablePathController.h"

#include <vector>

/// The knob controller of stars: knob 11 sits on the inner vertex between the first two points
/// and sets the inner radius as a fraction of the outer.
class KRDStarController : public KRDAdjustablePathController {
    TV_OBJECT(KRDStarController)
public:
    static Ref<KRDStarController> make();
    Point positionOfKnob(int knob) const override;
    /// The fraction is the knob's distance from the centre over the outer radius (y unscaled by the
    /// star's aspect); in text, where the star may be squashed, the knob's projection on the line
    /// from the centre through the inner vertex. Within 5 screen points of an optimal inner radius
    /// it takes that radius, unless the Command key is held; otherwise it is clamped to 0.1–0.9.
    void moveControlKnob(int knob, Point point) override;
    /// The inner radii, as fractions of the outer, at which the edges of a star with that many
    /// points run straight on to a farther point; the first is the preferred one.
    static std::vector<float> optimalInnerRadiusPercentages(int points);

protected:
    KRDStarController() = default;
    ~KRDStarController() override = default;
};
