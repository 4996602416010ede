#pragma once

#include "Object.h"

class GraphicsColor;

/// The drawing colour as a colour of the interface: a colour of three or four components (alpha 1
/// with three) becomes a calibrated RGB colour of those components; any other colour, or none,
/// the null object, so that the answer can stand in a collection.
Ref<Object> NSColorWithColorRef(const GraphicsColor* color);
