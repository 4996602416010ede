#include "RZDrawableInfoAdditions.h"

#include "KRWPExternalTextWrap.h"
#include "KRWPTextStyleProperties.h"

#include "KRDDrawableInfo.h"

#include "KRRSmartStroke.h"

#include "KRSStyle.h"

#include "BezierPath.h"

Rect quiverPageRegionLayoutBounds(KRDDrawableInfo& drawable)
{
    Rect bounds = drawable.bounds();
    // Read from the style: not every kind of drawable lets its stroke be inspected.
    KRSStyle* style = drawable.style();
    if (!style || !objectCast<KRRSmartStroke>(style->valueForProperty(KRDStrokeProperty)))
        return bounds;
    const Ref<KRWPExternalTextWrap> wrap =
        objectCast<KRWPExternalTextWrap>(style->valueForProperty(KRWPExternalTextWrapProperty()));
    if (wrap) {
        BezierPath* outline = drawable.exteriorWrapPath();
        if (outline && !outline->isEmpty())
            bounds = insetRect(outline->bounds(), wrap->margin(), wrap->margin());
    }
    return integralRect(bounds);
}
