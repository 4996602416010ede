#include "KRWPWayPointSelectionRangeEnd.h"

TV_DEFINE_CLASS(KRWPWayPointSelectionRangeEnd, KRWPWayPoint)

Ref<KRWPWayPointSelectionRangeEnd> KRWPWayPointSelectionRangeEnd::create(std::uint32_t charIndex)
{
    return Ref<KRWPWayPointSelectionRangeEnd>::adopt(new KRWPWayPointSelectionRangeEnd(charIndex));
}

Ref<KRWPWayPointSelectionRangeEnd> KRWPWayPointSelectionRangeEnd::create(std::uint32_t charIndex, xmlNodePtr element)
{
    Q_UNUSED(element);
    return create(charIndex);
}
