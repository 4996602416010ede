#pragma once

#include "Object.h"

/// The parametric outline of a shape, drawn in the shape's natural coordinates.
class KRDPathSource : public Object {
    TV_OBJECT(KRDPathSource)
protected:
    KRDPathSource() = default;
    ~KRDPathSource() override = default;
};
