#pragma once

// The eight picture transitions of the animating tab view, drawn with QPainter and plain pixel
// arithmetic: each blends an outgoing picture into an incoming one of the same size as time runs
// from 0 (all outgoing) to 1 (all incoming). Dissolve is an exact per-pixel blend; the others are
// our own renderings of the named looks with the parameters the tab view gives them.

#include "Geometry.h"

#include <QImage>

enum class KRCTabViewTransitionEffect { CopyMachine, DisintegrateWithMask, Dissolve, Flash, Mod, PageCurl, Ripple, Swipe };

/// The effect of a tab view transition style: 0 copy machine, 1 disintegrate with mask,
/// 2 dissolve, 3 flash, 4 mod, 5 page curl, 7 swipe, and ripple for 6 and every other value.
KRCTabViewTransitionEffect KRCTabViewTransitionEffectForStyle(int style);

/// What an effect draws with. Pictures are 32-bit premultiplied; `input` and `target` share one
/// size, the extent's (pixel (0, 0) at the extent's top-left corner).
struct KRCTabViewTransitionParameters {
    QImage input;    // the outgoing picture
    QImage target;   // the incoming picture
    QImage backside; // the page curl's back face
    QImage shading;  // the page curl's and the ripple's shine
    QImage mask;     // the disintegration's order, stretched to the extent
    Rect extent;
    Point center;    // in the extent's coordinates, y down
    float angle = 0; // radians, the page curl's direction
};

/// The frame of the effect at the time (clamped to 0 … 1).
QImage KRCRenderTabViewTransition(KRCTabViewTransitionEffect effect, const KRCTabViewTransitionParameters& parameters,
                                  float time);

/// The mask scaled (with high quality) to the size: scale = height ÷ mask height, aspect ratio =
/// (width ÷ mask width) ÷ scale, so it covers the size exactly.
QImage KRCStretchTransitionMask(const QImage& mask, Size size);
