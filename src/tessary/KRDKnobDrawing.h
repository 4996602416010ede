#pragma once

// The knobs editing tools draw on a canvas: their pictures, made once per process, and the
// drawing of one centred on a point.

#include "Geometry.h"

#include <QImage>

/// A plain knob: a white square with a dark border, as big as a knob's square at scale 1.
const QImage& KRDKnobImage();
/// A knob that adjusts a parameter of its drawable: a light round knob with a dark border.
const QImage& KRDControlKnobImage();
/// A knob of a part of the drawable: a blue square with a white border.
const QImage& KRDSubSelectionKnobImage();

/// Draws the image, at full opacity, into the current graphics context as a square of side
/// 2 × radius centred on the point; nothing without a context.
void drawKnobImage(Point point, const QImage& image, float radius);
