#pragma once

#include "Geometry.h"

/// What a drawable asks of the layer that holds it (layers and the layers that stand for one held
/// elsewhere answer it): whether the layer sits on a page, and that page's size.
class KRDLayer {
public:
    virtual ~KRDLayer() = default;
    virtual bool hasPage() const = 0;
    virtual Size pageSize() const = 0;
};
