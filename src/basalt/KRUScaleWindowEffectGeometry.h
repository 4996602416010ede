#pragma once

// Rectangle functions of the scale window effects.

#include "Geometry.h"

/// The size scaled to fit into (`fit`) or to fill the rectangle, centred on the rectangle's
/// centre: the factor is the smaller of the width and height ratios to fit, the larger to fill.
Rect KRUAdaptRectForSize(const Rect& rect, Size size, bool fit);
/// x and width times sx, y and height times sy.
Rect KRUScaleRect(const Rect& rect, float sx, float sy);
/// The longest way any of the four corners travels from one frame to the other, at 0.0001 seconds
/// a point, at most 1 second.
double AdditionalDurationForFrames(const Rect& from, const Rect& to);
/// Turns a frame between the toolkit's screen coordinates (y up from the bottom of the first
/// screen) and the window server's (y down from its top); the same formula goes both ways.
Rect KRUFlipFrameToOtherScreenOrigin(const Rect& frame);
