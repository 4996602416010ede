#include "KRDDrawableRep.h"

#include "KRDDrawableInfo.h"

#include "KRUAssert.h"

TV_DEFINE_CLASS(KRDDrawableRep, Object)

Ref<KRDDrawableRep> KRDDrawableRep::repWithDrawableInfo(const Class& repClass, KRDDrawableInfo& info)
{
    Ref<KRDDrawableRep> rep;
    if (&repClass == &staticClass())
        rep = Ref<KRDDrawableRep>::adopt(new KRDDrawableRep);
    else if (repClass.isSubclassOf(staticClass()))
        rep = objectCast<KRDDrawableRep>(repClass.createInstance());
    if (!rep) {
        KRU_CFAIL("%@ makes no drawable reps", repClass.name());
        return nullptr;
    }
    rep->initWithDrawableInfo(info);
    return rep;
}

void KRDDrawableRep::initWithDrawableInfo(KRDDrawableInfo& info)
{
    m_info = Ref<KRDDrawableInfo>::retain(&info);
}

bool KRDDrawableRep::isUserModifiable() const
{
    return m_info && m_info->isUserModifiable();
}
