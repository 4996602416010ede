#pragma once

#include "Object.h"

/// A picture fill of a drawable: the picture, how it is laid into the shape, and its tint.
class KRDTexturedImageFill : public Object {
    TV_OBJECT(KRDTexturedImageFill)
protected:
    KRDTexturedImageFill() = default;
    ~KRDTexturedImageFill() override = default;
};
