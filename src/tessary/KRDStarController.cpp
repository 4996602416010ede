#include "KRDStarController.h"

#include "KRDCanvas.h"
#include "KRDDrawableRep.h"
#include "KRDPointPathSource.h"
#include "KRDShapeInfo.h"

#include "KRUAssert.h"

#include "Application.h"
#include "Value.h"

#include <algorithm>
#include <cmath>
#include <mutex>

TV_DEFINE_CLASS(KRDStarController, KRDAdjustablePathController)

namespace {

[[maybe_unused]] const bool gStarControllerFactory = [] {
    KRDStarController::staticClass().setFactory([] { return Ref<Object>(KRDStarController::make()); });
    return true;
}();

/// The modifier flag of the Command key, which lets the knob pass the optimal radii by.
constexpr unsigned kStarCommandKeyMask = 0x100000;

} // namespace

Ref<KRDStarController> KRDStarController::make()
{
    return Ref<KRDStarController>::adopt(new KRDStarController);
}

Point KRDStarController::positionOfKnob(int knob) const
{
    const auto* star = objectCast<KRDPointPathSource>(pathSource());
    if (knob != 11 || !star) {
        KRU_FAIL("Unknown knob %d.", knob);
        return Point();
    }
    const Size size = star->naturalSize();
    const double n = KRDOutlineCount(star->point().x);
    const double radius = size.width / 2 * star->point().y;
    const double angle = M_PI / n - M_PI / 2;
    const double yScale = size.width != 0 ? size.height / size.width : 1;
    return Point::make(float(size.width / 2 + radius * std::cos(angle)),
        float(size.height / 2 + radius * std::sin(angle) * yScale));
}

std::vector<float> KRDStarController::optimalInnerRadiusPercentages(int points)
{
    if (points == 3)
        return {0.125f};
    if (points == 4)
        return {0.2f};
    std::vector<float> values;
    if (points < 5)
        return values;
    const float c = float(2 * M_PI / points);
    for (int k = 2; k <= (points - 3) / 2 + 1; ++k) {
        const float s = std::sin(k * c) / (std::cos(k * c) - 1);
        const float f = s / (std::tan(-c / 2) + s);
        const float g = f * std::tan(c / 2);
        values.push_back(std::sqrt(f * f + g * g));
    }
    return values;
}

void KRDStarController::moveControlKnob(int knob, Point point)
{
    KRDShapeInfo* shape = info();
    const auto* star = objectCast<KRDPointPathSource>(pathSource());
    if (knob != 11 || !shape || !star) {
        KRU_FAIL("Unknown knob %d.", knob);
        return;
    }
    const Size size = star->naturalSize();
    const int n = KRDOutlineCount(star->point().x);
    const std::vector<float> optimal = optimalInnerRadiusPercentages(n);
    const float firstOptimal = optimal.empty() ? 0.5f : optimal.front();
    const double halfWidth = size.width / 2;
    const double cx = halfWidth, cy = size.height / 2;
    float fraction = firstOptimal;
    bool snapped = false;
    if (halfWidth == 0) {
        snapped = true;
    } else if (shape->isAttached()) {
        // The inner vertex's own direction, squashed as the star is.
        const double angle = M_PI / n - M_PI / 2;
        const double vx = halfWidth * std::cos(angle);
        const double vy = halfWidth * std::sin(angle) * size.height / size.width;
        const double length2 = vx * vx + vy * vy;
        if (length2 == 0)
            snapped = true;
        else
            fraction = float(((point.x - cx) * vx + (point.y - cy) * vy) / length2);
    } else {
        // In circle space the outer radius is half the width in every direction.
        const double dx = point.x - cx;
        const double dy = size.height != 0 ? (point.y - cy) * size.width / size.height : 0;
        fraction = float(std::hypot(dx, dy) / halfWidth);
    }
    if (!snapped) {
        const Application* application = Application::existing();
        const bool commandHeld = application && (application->currentModifierFlags() & kStarCommandKeyMask);
        const KRDCanvas* canvas = rep() ? rep()->canvas() : nullptr;
        const float viewScale = canvas && canvas->viewScale() > 0 ? canvas->viewScale() : 1;
        if (!commandHeld) {
            for (const float value : optimal) {
                if (std::fabs(value - fraction) * halfWidth < 5 / viewScale) {
                    fraction = value;
                    snapped = true;
                    break;
                }
            }
        }
        if (!snapped)
            fraction = std::clamp(fraction, 0.1f, 0.9f);
    }
    shape->setPathSourceValue(Value::fromPoint(Point::make(star->point().x, fraction)), Selector("setPointValue:"));
}
