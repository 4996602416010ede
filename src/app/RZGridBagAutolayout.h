#pragma once

/// Adopted by grid-bag engines that lay out again by themselves; `layout` switches that off
/// around its own arranging, so that frames set while arranging start no second layout.
class RZGridBagAutolayout {
public:
    virtual ~RZGridBagAutolayout() = default;
    virtual void enableRegionAutolayout() = 0;
    virtual void disableRegionAutolayout() = 0;
};
