#include "KRDDrawableRep.h"

#include "KRDAffineGeometry.h"
#include "KRDDrawableInfo.h"
#include "KRDRepNotificationHandler.h"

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

KRDRepNotificationHandler& KRDDrawableRep::notificationHandler()
{
    static KRDRepNotificationHandler* handler = KRDRepNotificationHandler::create().leak();
    return *handler;
}

KRDDrawableRep::KRDDrawableRep() = default;

KRDDrawableRep::~KRDDrawableRep()
{
    if (m_handler)
        m_handler->removeRep(*this);
}

void KRDDrawableRep::initWithDrawableInfo(KRDDrawableInfo& info)
{
    if (m_handler)
        m_handler->removeRep(*this);
    m_info = Ref<KRDDrawableInfo>::retain(&info);
    m_handler = &classNotificationHandler();
    m_handler->addRep(*this);
}

bool KRDDrawableRep::isUserModifiable() const
{
    return m_info && m_info->isUserModifiable();
}

Rect KRDDrawableRep::erasableBounds() const
{
    if (!m_info)
        return Rect{};
    Ref<KRDAffineGeometry> geometry = m_info->boundingGeometry();
    return geometry ? geometry->bounds() : Rect{};
}
