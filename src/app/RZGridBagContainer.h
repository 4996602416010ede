#pragma once

#include "Geometry.h"

/// What a grid-bag layout is laid out in: where its first cell starts and how much room it has.
class RZGridBagContainer {
public:
    virtual ~RZGridBagContainer() = default;
    /// Where cell (0, 0) starts, in the container's coordinates.
    virtual Point origin() const = 0;
    /// The room available to the grid.
    virtual Size size() const = 0;
};
