#pragma once

// Plain interface helpers: the screen of a rectangle, the alert for files that cannot be used and
// the choice among a movie's sizes.

#include "Geometry.h"

#include <cstdint>

class Array;
class Bundle;
class Screen;
class Window;

/// The screen whose frame has the largest overlap with the rectangle (the first on equal areas).
/// With no overlap: null when `intersectingOnly` or there are no screens, else the screen whose
/// frame centre is nearest the rectangle's (the distance being |dx| + |dy|, each truncated to a
/// whole number; the first on equal distances).
Screen* KRUScreenForRect(const Rect& rect, bool intersectingOnly);

/// A critical alert sheet on the window (application-modal without one) with only the default
/// button, telling that `count` files (more than one, or one) cannot be used.
void KRUFileCorruptDialogForWindow(Window* window, int count);

/// The index of the most desirable size among the array's dictionaries, each naming its size under
/// "Dimensions": the one whose size stands first in the bundle's preference list
/// "PreferredMediaSizes" (the library's bundle when null), the first with dimensions winning when
/// none is listed. `Range::NotFound` for a null or empty array; 0 when no element has dimensions
/// or the list cannot be read.
std::uint32_t FindMostDesirableMovieSize(const Array* sizes, const Bundle* bundle = nullptr);
