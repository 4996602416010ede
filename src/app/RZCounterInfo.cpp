#include "RZCounterInfo.h"

#include "RZCounterRep.h"

TV_DEFINE_CLASS(RZCounterInfo, RZBadgeInfo)

const Class& RZCounterInfo::preferredRepClass() const
{
    return RZCounterRep::staticClass();
}
