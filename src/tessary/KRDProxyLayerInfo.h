#pragma once

#include "Object.h"
#include "KRDLayer.h"

/// A layer that stands for one held elsewhere (a master page's layer).
class KRDProxyLayerInfo : public Object, public KRDLayer {
    TV_OBJECT(KRDProxyLayerInfo)
public:
    bool hasPage() const override { return false; }
    Size pageSize() const override { return Size(); }

protected:
    KRDProxyLayerInfo() = default;
    ~KRDProxyLayerInfo() override = default;
};
