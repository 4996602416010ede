#include "KRWPWayPointInsertionPoint.h"

TV_DEFINE_CLASS(KRWPWayPointInsertionPoint, KRWPWayPoint)

Ref<KRWPWayPointInsertionPoint> KRWPWayPointInsertionPoint::create(std::uint32_t charIndex)
{
    return Ref<KRWPWayPointInsertionPoint>::adopt(new KRWPWayPointInsertionPoint(charIndex));
}

Ref<KRWPWayPointInsertionPoint> KRWPWayPointInsertionPoint::create(std::uint32_t charIndex, xmlNodePtr element)
{
    Q_UNUSED(element);
    return create(charIndex);
}
