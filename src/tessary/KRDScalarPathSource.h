#pragma once

#include "KRDPathSource.h"

/// An outline of one kind and one scalar: regular polygons, rounded rectangles, stars and the like.
class KRDScalarPathSource : public KRDPathSource {
    TV_OBJECT(KRDScalarPathSource)
protected:
    KRDScalarPathSource() = default;
    ~KRDScalarPathSource() override = default;
};
