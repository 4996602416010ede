#pragma once

#include "Geometry.h"
#include "KRXRectWrapper.h"

/// A rectangle held as an object, for collections: the GL library's wrapper, which already
/// describes itself as "(%f,%f,%f,%f)" with x, y, width and height.
using QPRectWrapper = KRXRectWrapper;

Rect QPMakeRect(float x, float y, float width, float height);
/// The centre of the rectangle of that origin and size.
Point QPRectCenter(float x, float y, float width, float height);
