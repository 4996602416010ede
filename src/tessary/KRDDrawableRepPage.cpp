// The drawable rep's place on its page rep, kept apart from the rest of the rep.

#include "KRDDrawableRep.h"

#include "KRDDrawableInfo.h"
#include "KRDPageRep.h"

Rect KRDDrawableRep::alignmentBounds() const
{
    if (!info())
        return Rect::zero();
    const Rect bounds = info()->bounds();
    return page() ? page()->convertRectFromPage(bounds) : bounds;
}
