#pragma once

#include "Geometry.h"

class KRDDrawableInfo;

/// The drawable's rectangle on the page that its region must fit: its bounds made whole points
/// (origin rounded down, far edges up).
Rect quiverPageRegionLayoutBounds(const KRDDrawableInfo& drawable);
