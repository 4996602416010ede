#pragma once

#include "Object.h"
#include "KRDLayer.h"

/// A layer of a page: the drawables in their stacking order.
class KRDLayerInfo : public Object, public KRDLayer {
    TV_OBJECT(KRDLayerInfo)
public:
    bool hasPage() const override { return false; }
    Size pageSize() const override { return Size(); }

protected:
    KRDLayerInfo() = default;
    ~KRDLayerInfo() override = default;
};
