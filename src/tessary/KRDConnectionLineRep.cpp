#include "KRDConnectionLineRep.h"

#include "KRDConnectionLineInfo.h"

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

KRDConnectionLineInfo* KRDConnectionLineRep::connectionLineInfo() const
{
    return objectCast<KRDConnectionLineInfo>(info());
}

void KRDConnectionLineRep::setColor(const Color* color)
{
    KRDConnectionLineInfo* line = connectionLineInfo();
    if (!line)
        return;
    Ref<KRRStroke> stroke = objectCast<KRRStroke>(line->valueForProperty(KRDStrokeProperty));
    Ref<KRRStroke> colored = stroke ? objectCast<KRRStroke>(stroke->copy()) : KRRStroke::stroke();
    colored->setColor(color);
    colored->setStrokeMask(2);
    line->setValue(Ref<Object>(colored), KRDStrokeProperty);
}
