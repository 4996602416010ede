#pragma once

// The standard look of the controls: Qt's style drawn into the toolkit's current graphics
// context. A style paints a picture of the area at the context's resolution, which is then drawn
// into the area upright, flipped context or not; so the look reaches bitmaps, widgets and PDF
// pages alike, and no widget needs to exist.

#include "Geometry.h"

#include <functional>

class Font;
class QFont;
class QImage;
class QPainter;
class QRect;
class QStyle;

/// The application's style when a widgets application runs, else one made for the process.
QStyle& standardLookStyle();

/// Paints `paint` into the current context over `rect` (user space). The painter's coordinates
/// are the rectangle's own, one unit a point with y down from its top-left corner, and `area`
/// is (0, 0, width, height) rounded up. Nothing without a current context or for an empty
/// rectangle.
void drawStandardLook(const Rect& rect, const std::function<void(QPainter& painter, const QRect& area)>& paint);

/// Draws the bitmap stretched into `rect` of the current context, upright whether the context is
/// flipped or not, through the context itself (so its interpolation quality and clip apply), at
/// the opacity given. Nothing without a current context.
void drawUprightImage(const Rect& rect, const QImage& bitmap, float opacity = 1);

/// The Qt font that draws the toolkit font in the standard look (the fallback size of the system
/// font without one); sizes are in units, so text is the same size in every context.
QFont standardLookFont(const Font* font, float fallbackSize);
