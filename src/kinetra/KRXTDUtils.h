#pragma once

#include "KRXTypes.h"

#include "Geometry.h"

class KRXSessionContext;
class KRXTexturedDrawable;

/// Ways of drawing a textured drawable's single texture that effects share. The session is the
/// one of the effect's host. Each draws with the current GL matrix and colour.
class KRXTDUtils {
public:
    static constexpr int kFadeRevealsFromMinX = 11;
    static constexpr int kFadeRevealsFromMaxX = 12;
    static constexpr int kFadeRevealsFromMinY = 13;
    static constexpr int kFadeRevealsFromMaxY = 14;

    /// 1 − (1 − x)².
    static float reverseSquareOfFloat(float x);
    /// One quad, squashed horizontally by 1/squash about its middle and tilted by tilt × width.
    static void drawTD(KRXTexturedDrawable* drawable, KRXSessionContext* session, double squash, double tilt);
    /// One quad of w × h with texture coordinates in texels, y mirrored when inverted.
    static void drawRectangleTextureSize(Size size, bool invertedY);
    static void drawOutlinedRectWithBounds(Rect bounds, KRXColor4f color);
    /// Reveals the drawable from one side (see the direction constants) up to percent × (blur
    /// width + 1) − blur width of its rect, with a band of blurWidth beyond that edge fading to 0.
    /// Blur width and edge are fractions of the rect. Nothing is drawn for percent ≤ 0.
    static void drawFadingTD(KRXTexturedDrawable* drawable, KRXSessionContext* session, double blurWidth,
                             double percent, int direction);
};
