#pragma once

#include "RZGridBagLayoutConstraints.h"

#include "Geometry.h"
#include "Object.h"

#include <vector>

class RZGridBagContainer;
class RZGridBagLayoutRegion;
class RZGridBagStorage;
class Set;

/// Places rectangular regions on a grid of columns and rows inside a container. Each region's
/// constraints give its block of cells; the engine sizes the columns and rows from the regions'
/// minimum, preferred or maximum sizes, hands spare room to them by weight and sets each visible
/// region's frame. Cell sizes are doubles, region frames and sizes single precision.
///
/// The engine keeps its own copy of every region's constraints (later changes to the caller's
/// object have no effect) and keeps its regions alive. The last computed grid is cached until a
/// region or its constraints change, so a size query followed by a layout of the same style uses
/// one grid.
class RZGridBagLayoutEngine : public Object {
    TV_OBJECT(RZGridBagLayoutEngine)
public:
    /// `container` must be an object that conforms to `RZGridBagContainer`; the engine retains it.
    /// Without one the engine is refused: reported, and null.
    static Ref<RZGridBagLayoutEngine> initWithContainer(Object* container);

    RZGridBagContainer* container() const noexcept { return mContainer; }
    Object* containerObject() const noexcept { return mContainerObject.get(); }

    /// Adds the region or replaces its constraints, storing a copy; invalidates the layout.
    void setConstraints(const RZGridBagLayoutConstraints& constraints, RZGridBagLayoutRegion& region);
    /// As `setConstraints`, for a region that must not be present yet (reported when it is; the
    /// constraints are replaced all the same).
    void addLayoutRegion(RZGridBagLayoutRegion& region, const RZGridBagLayoutConstraints& constraints);
    /// Removes the region and its constraints; invalidates the layout.
    void removeLayoutRegion(RZGridBagLayoutRegion& region);
    /// The stored copy, or null for a region that is not laid out here.
    RZGridBagLayoutConstraints* constraintsForLayoutRegion(const RZGridBagLayoutRegion& region) const;
    /// A new set of every region.
    Ref<Set> layoutRegions() const;
    /// The regions in the order they were first added.
    std::vector<RZGridBagLayoutRegion*> orderedLayoutRegions() const;

    void invalidateLayout();
    /// Arranges the regions in the container's size; an engine that lays out by itself
    /// (`RZGridBagAutolayout`) has that switched off meanwhile.
    virtual void layout();

    /// The size the grid needs when every region has its minimum (preferred, maximum) size, with
    /// the container's origin offsets (when positive) added. Without a grid: the offsets alone.
    Size minimumLayoutSize();
    Size preferredLayoutSize();
    Size maximumLayoutSize();

    /// Whether measured region sizes stay fractional; the base rounds them up to whole points.
    virtual bool allowsNonIntegralRegions() const { return false; }

    /// The grid of that style, from the cache when it matches, else computed afresh; null when
    /// the constraints cannot be laid out and nothing is cached.
    RZGridBagStorage* pGetCachedLayoutForCalculationStyle(std::int32_t calculationStyle, bool distributeAvailableSpaceToCells);
    /// Computes a new grid; null (after reporting) when a constraints object is unsupported.
    Ref<RZGridBagStorage> pDoLayoutForCalculationStyle(std::int32_t calculationStyle, bool distributeAvailableSpaceToCells);
    void pArrangeRegions();
    /// Reports each unsupported value of the constraints; false when there was one.
    bool pCheckSupportedConstraintValues(const RZGridBagLayoutConstraints& constraints);
    Point pGetGridLayoutOrigin() const;

    bool isCacheValid() const noexcept { return mIsCacheValid; }
    RZGridBagStorage* cachedStorage() const noexcept { return mCachedStorage.get(); }

    QString description() const override;

protected:
    RZGridBagLayoutEngine(Object& containerObject, RZGridBagContainer& container);
    ~RZGridBagLayoutEngine() override;

private:
    struct Entry {
        Ref<RZGridBagLayoutRegion> region;
        Ref<RZGridBagLayoutConstraints> constraints;
    };
    Entry* entryForRegion(const RZGridBagLayoutRegion& region);
    const Entry* entryForRegion(const RZGridBagLayoutRegion& region) const;
    Size layoutSizeForCalculationStyle(std::int32_t calculationStyle);

    Ref<Object> mContainerObject;
    RZGridBagContainer* mContainer;
    /// Region and its constraints copy, both ways at once: the pairs of the two identity maps.
    std::vector<Entry> mRegions;
    bool mIsCacheValid = false;
    Ref<RZGridBagStorage> mCachedStorage;
};

/// The measured size of a region: its preferred (style 1), maximum (2) or minimum (any other)
/// size, raised to the minimum when asked, rounded up to whole points unless the engine allows
/// fractional regions.
Size pMeasureRegion(const RZGridBagLayoutEngine& engine, const RZGridBagLayoutRegion& region,
                    std::int32_t calculationStyle, bool atLeastMinimum);
