#include "RZDrawableInfoAdditions.h"

#include "KRWPExternalTextWrap.h"
#include "KRWPTextStyleProperties.h"

#include "KRDDrawableInfo.h"

#include "KRRSmartStroke.h"

#include "KRSStyle.h"

#include "BezierPath.h"
#include "MutableArray.h"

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

namespace {

void addInlineDrawables(const KRDDrawableInfo& drawable, MutableArray& into, int depth)
{
    // A drawable cannot hold itself, but a damaged document could link text to text; the depth
    // keeps such a loop from running away.
    if (depth > 32)
        return;
    Ref<MutableArray> storages = MutableArray::make();
    KRDDrawableInfo::addTextStoragesForDrawable(drawable, *storages, nullptr);
    if (storages->count() == 0)
        return;
    const Ref<MutableArray> inlines = KRDDrawableInfo::drawablesWithinTextStorages(*storages, nullptr);
    for (const Ref<Object>& object : *inlines) {
        const auto* inlineDrawable = objectCast<KRDDrawableInfo>(object.get());
        if (!inlineDrawable || inlineDrawable == &drawable)
            continue;
        into.addObject(object);
        addInlineDrawables(*inlineDrawable, into, depth + 1);
    }
}

void changeTaggedUsage(KRDDrawableInfo& drawable, bool raise)
{
    auto change = [raise](KRDDrawableInfo& one) {
        KRSStyle* style = one.style();
        if (!style)
            return;
        if (raise)
            style->incrementUsageCount();
        else
            style->decrementUsageCount();
    };
    forDrawableAndItsInlineDrawables(drawable, change);
}

} // namespace

Ref<MutableArray> allInlineDrawables(const KRDDrawableInfo& drawable)
{
    Ref<MutableArray> drawables = MutableArray::make();
    addInlineDrawables(drawable, *drawables, 0);
    return drawables->count() ? drawables : nullptr;
}

void forDrawableAndItsInlineDrawables(KRDDrawableInfo& drawable, const std::function<void(KRDDrawableInfo&)>& function)
{
    function(drawable);
    if (const Ref<MutableArray> inlines = allInlineDrawables(drawable)) {
        for (const Ref<Object>& object : *inlines) {
            if (auto* inlineDrawable = objectCast<KRDDrawableInfo>(object.get()))
                function(*inlineDrawable);
        }
    }
}

void retainTaggedDrawable(KRDDrawableInfo& drawable)
{
    changeTaggedUsage(drawable, true);
}

void releaseTaggedDrawable(KRDDrawableInfo& drawable)
{
    changeTaggedUsage(drawable, false);
}
