#pragma once

#include "AffineTransform.h"
#include "Geometry.h"
#include "Object.h"

class FilterImage;
class KRRFilterInfo;

/// What a filter needs to place its effect: the mirror of the scaled effected bounds onto
/// themselves and back, and the renderable's transform and its inverse.
struct KRRFilterTransforms {
    AffineTransform inverseFlip;
    AffineTransform flip;
    AffineTransform inverseTransform;
    AffineTransform transform;
};

/// One filter made ready to run from the filter info the user set: it turns an image of the
/// filter engine into another. Concrete filters (the reflection, the drop shadow of the plug-in)
/// derive from it; the chain runs them in order (`imageByApplyingFilterReps`).
class KRRFilterRep : public Object {
    TV_OBJECT(KRRFilterRep)
public:
    KRRFilterInfo* filterInfo() const noexcept { return m_filterInfo.get(); }

    /// The input is cut to the scaled effected bounds before the filter sees it.
    virtual bool shouldCropToEffectedBounds() const { return false; }
    /// The output is collected behind the picture instead of replacing it (a reflection, a
    /// shadow).
    virtual bool accumulatesBehindSource() const { return false; }
    /// The filtered image, or null when the filter yields nothing. `effectedBounds` are in device
    /// pixels (the effected bounds times the view scale).
    virtual Ref<FilterImage> applyToImage(const FilterImage& image, const KRRFilterTransforms& transforms,
                                          float viewScale, const Rect& effectedBounds) = 0;

protected:
    explicit KRRFilterRep(KRRFilterInfo* filterInfo);
    ~KRRFilterRep() override;

private:
    Ref<KRRFilterInfo> m_filterInfo;
};
