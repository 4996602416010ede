#include "KRRFilterImageAdditions.h"

#include "KRRFilterInfo.h"

#include "KRUAssert.h"

#include "Array.h"
#include "FilterImage.h"
#include "MutableArray.h"

Ref<FilterImage> imageByApplyingFilterReps(const FilterImage& image, const Array* filterReps,
                                           const KRRFilterTransforms& transforms, const Rect& effectedBounds,
                                           float viewScale, bool includingSourceImage)
{
    Ref<FilterImage> picture = Ref<FilterImage>::retain(const_cast<FilterImage*>(&image));
    Ref<FilterImage> behind;
    bool pictureChanged = false;
    if (filterReps) {
        for (const Ref<Object>& object : *filterReps) {
            auto* rep = objectCast<KRRFilterRep>(object.get());
            if (!rep || (rep->filterInfo() && !rep->filterInfo()->isVisible()))
                continue;
            Ref<FilterImage> input =
                rep->shouldCropToEffectedBounds() ? picture->imageByCroppingToRect(effectedBounds) : picture;
            Ref<FilterImage> result = rep->applyToImage(*input, transforms, viewScale, effectedBounds);
            KRU_CPARAMETER_ASSERT(result);
            if (!result)
                continue;
            if (rep->accumulatesBehindSource()) {
                // Later outputs lie further back.
                behind = behind ? behind->imageByCompositingOverImage(*result) : result;
            } else {
                picture = std::move(result);
                pictureChanged = true;
            }
        }
    }
    if (includingSourceImage)
        return behind ? picture->imageByCompositingOverImage(*behind) : picture;
    if (behind)
        return behind;
    // Only the filters' work: a chain that changed the picture itself yields that picture.
    return pictureChanged ? picture : FilterImage::empty();
}

Ref<FilterImage> imageByApplyingOpacity(const FilterImage& image, float opacity)
{
    return image.imageByApplyingOpacity(opacity);
}

Ref<FilterImage> imageByCompositingImages(const Array* images)
{
    KRU_CPARAMETER_ASSERT(images);
    if (!images)
        return nullptr;
    Ref<FilterImage> result;
    for (const Ref<Object>& object : *images) {
        auto* image = objectCast<FilterImage>(object.get());
        KRU_CASSERT(image, "%s is not an image of the filter engine", object ? object->description() : QStringLiteral("nil"));
        if (!image)
            continue;
        result = result ? image->imageByCompositingOverImage(*result) : Ref<FilterImage>::retain(image);
    }
    return result ? result : FilterImage::empty();
}

Ref<FilterImage> imageByFlippingImage(const FilterImage& image)
{
    const Rect extent = image.extent();
    if (image.isEmpty() || FilterImage::isInfiniteRect(extent))
        return Ref<FilterImage>::retain(const_cast<FilterImage*>(&image));
    return image.imageByApplyingTransform({1, 0, 0, -1, 0, extent.minY() + extent.maxY()});
}
