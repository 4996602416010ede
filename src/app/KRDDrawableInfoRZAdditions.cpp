#include "KRDDrawableInfoRZAdditions.h"

#include "KRDDrawableInfo.h"

Rect quiverPageRegionLayoutBounds(const KRDDrawableInfo& drawable)
{
    return integralRect(drawable.bounds());
}
