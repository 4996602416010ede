#include "KRDStarController.h"

#include "KRDPointPathSource.h"
#include "KRDShapeInfo.h"

#include "KRUAssert.h"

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

void KRDStarController::moveControlKnob(int knob, Point point)
{
    KRDShapeInfo* shape = info();
    const auto* star = objectCast<KRDPointPathSource>(pathSource());
    if (knob != 11 || !shape || !star) {
        KRU_FAIL("Unknown knob %d.", knob);
        return;
    }
    const Size size = star->naturalSize();
    if (!(size.width > 0) || !(size.height > 0))
        return;
    const double dx = point.x - size.width / 2;
    const double dy = (point.y - size.height / 2) * size.width / size.height;
    const float fraction = std::clamp(float(std::hypot(dx, dy) / (size.width / 2)), 0.1f, 0.9f);
    shape->setPathSourceValue(Value::fromPoint(Point::make(star->point().x, fraction)), Selector("setPointValue:"));
}
