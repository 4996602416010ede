#include "KRDConnectionLineRep.h"

#include "KRDAdjustablePathController.h"
#include "KRDConnectionLineInfo.h"
#include "KRDPathSource.h"

#include "KRRStroke.h"

TV_DEFINE_CLASS(KRDConnectionLineRep, KRDShapeRep)

namespace {

[[maybe_unused]] const bool gKRDConnectionLineRepFactorySet = [] {
    KRDConnectionLineRep::staticClass().setFactory(
        [] { return Ref<Object>(KRDConnectionLineRep::p_makeConnectionLineRep()); });
    return true;
}();

} // namespace

Ref<KRDConnectionLineRep> KRDConnectionLineRep::p_makeConnectionLineRep()
{
    return Ref<KRDConnectionLineRep>::adopt(new KRDConnectionLineRep);
}

KRDConnectionLineRep::KRDConnectionLineRep() = default;
KRDConnectionLineRep::~KRDConnectionLineRep() = default;

KRDAdjustablePathController* KRDConnectionLineRep::adjustablePathController()
{
    if (!m_controller) {
        KRDConnectionLineInfo* line = connectionLineInfo();
        KRDPathSource* source = line ? line->pathSource() : nullptr;
        if (const Class* controllerClass = source ? source->preferredControllerClass() : nullptr)
            m_controller = KRDAdjustablePathController::controllerWithRep(*controllerClass, this);
    }
    return m_controller.get();
}

std::uint32_t KRDConnectionLineRep::enabledKnobsWhenAttached(bool)
{
    KRDAdjustablePathController* controller = adjustablePathController();
    return controller ? controller->enabledKnobs() : 0;
}

bool KRDConnectionLineRep::containsPoint(Point point, bool* clickedThrough) const
{
    if (clickedThrough)
        *clickedThrough = false;
    return KRDShapeRep::containsPoint(point, nullptr);
}

KRDConnectionLineInfo* KRDConnectionLineRep::connectionLineInfo() const
{
    return objectCast<KRDConnectionLineInfo>(info());
}

void KRDConnectionLineRep::setColor(const Color* color)
{
    KRDConnectionLineInfo* line = connectionLineInfo();
    if (!line)
        return;
    // A line without a stroke has nothing to colour.
    Ref<KRRStroke> colored = p_strokeInColor(*line, color);
    if (!colored)
        return;
    colored->setStrokeMask(2);
    line->setValue(Ref<Object>(colored), KRDStrokeProperty);
}
