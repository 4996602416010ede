#include "KRWPWayPointSelectionRangeStart.h"

TV_DEFINE_CLASS(KRWPWayPointSelectionRangeStart, KRWPWayPoint)

Ref<KRWPWayPointSelectionRangeStart> KRWPWayPointSelectionRangeStart::create(std::uint32_t charIndex)
{
    return Ref<KRWPWayPointSelectionRangeStart>::adopt(new KRWPWayPointSelectionRangeStart(charIndex));
}

Ref<KRWPWayPointSelectionRangeStart> KRWPWayPointSelectionRangeStart::create(std::uint32_t charIndex, xmlNodePtr element)
{
    Q_UNUSED(element);
    return create(charIndex);
}
