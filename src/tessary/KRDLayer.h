#pragma once

#include "Geometry.h"
#include "Object.h"

#include <cstdint>
#include <vector>

class Array;
class KRDAlignmentGuideInfo;
class KRDDrawableInfo;
class KRDPageInfo;
class MutableArray;
class MutableSet;

/// A layer of a page: drawables in z-order (0 is the back-most) and the designer's guides. Layers
/// (`KRDLayerInfo`) and the layers that stand in a page for one held elsewhere
/// (`KRDProxyLayerInfo`) answer it; a drawable asks its layer only for the page and its size.
class KRDLayer {
public:
    virtual ~KRDLayer() = default;

    /// What kind of layer this is: any archivable object, compared by equality.
    virtual Object* type() const = 0;
    virtual void setType(Ref<Object> type) = 0;
    /// The page holding the layer; not owned.
    virtual KRDPageInfo* page() const = 0;
    virtual void setPage(KRDPageInfo* page) = 0;

    /// A new array: changing it leaves the layer alone.
    virtual Ref<MutableArray> drawables() const = 0;
    virtual bool hasDrawables() const = 0;
    /// The layer's own list, back to front, for walking it without a copy; valid until the layer
    /// changes.
    virtual const std::vector<Ref<Object>>& drawableEnumerator() const = 0;
    virtual KRDDrawableInfo* drawableAtZOrder(std::uint32_t zOrder) const = 0;
    /// By identity; `Range::NotFound` when absent.
    virtual std::uint32_t indexOfDrawableIdenticalTo(const KRDDrawableInfo* drawable) const = 0;
    /// The number of drawables: one past the front-most, and the largest valid insertion z-order.
    virtual std::uint32_t maxDrawableZOrder() const = 0;
    virtual void addDrawable(KRDDrawableInfo& drawable) = 0;
    virtual void removeDrawable(KRDDrawableInfo& drawable) = 0;
    /// How many of the drawables have this layer as theirs.
    virtual std::uint32_t layerDrawablesCountInDrawables(const Array& drawables) const = 0;
    virtual void insertDrawable(KRDDrawableInfo& drawable, std::uint32_t zOrder) = 0;
    virtual void setDrawables(const Array& drawables) = 0;
    virtual void moveDrawable(KRDDrawableInfo& drawable, std::uint32_t zOrder) = 0;
    virtual void setZOrderingOfDrawables(const Array* orderedDrawables) = 0;

    /// A new set: changing it leaves the layer alone.
    virtual Ref<MutableSet> guides() const = 0;
    virtual bool hasGuides() const = 0;
    /// A guide equal to one already in (same type and offset) stays out, its layer unchanged;
    /// removing takes out only that very guide. A guide is in exactly when its layer says so.
    virtual void addGuide(KRDAlignmentGuideInfo& guide) = 0;
    virtual void removeGuide(KRDAlignmentGuideInfo& guide) = 0;

    bool hasPage() const { return page() != nullptr; }
    /// The page's size; zero without a page.
    Size pageSize() const;
};
