#pragma once

#include "Object.h"

/// A page of drawables: its size and layers.
class KRDPageInfo : public Object {
    TV_OBJECT(KRDPageInfo)
protected:
    KRDPageInfo() = default;
    ~KRDPageInfo() override = default;
};
