#pragma once

// What the program's page layout adds to the drawable library's drawables.

#include "Geometry.h"

class KRDDrawableInfo;

/// The rectangle that fits the drawable into its page region: its bounds; for a drawable with a
/// smart stroke (which may reach past them) and a non-empty exterior wrap path, that path's
/// bounds without the wrap margin, made integral.
Rect quiverPageRegionLayoutBounds(KRDDrawableInfo& drawable);
