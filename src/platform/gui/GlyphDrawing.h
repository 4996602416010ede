#pragma once

// Glyphs of a face drawn through the platform drawing context: each glyph's outline, taken from a
// QRawFont of the face's own file at the font's size, is filled in the context's fill colour (so
// shadows, clips, transparency layers and PDF output apply as to any fill).

#include "Geometry.h"

#include <QPainterPath>

#include <cstddef>
#include <cstdint>

class Font;
class GraphicsContext;

/// Fills the glyphs (identifiers of the font's face) with their baselines' origins at the points
/// (user space). `flipped` when the context's y grows downwards, so that glyphs stand upright
/// either way. Nothing for an unknown face.
void drawGlyphs(GraphicsContext& context, const Font& font, const std::uint16_t* glyphs, const Point* positions,
                std::size_t count, bool flipped);

/// The unhinted outline of the glyph at the font's size in points, its baseline origin at (0, 0)
/// and y growing downwards; empty for an unknown face.
QPainterPath outlineOfGlyph(const Font& font, std::uint16_t glyph);

/// The ink bounds of the glyph at the font's size in points, from its baseline origin with y growing
/// downwards (so the top of a letter standing on the baseline is negative); empty for an unknown
/// face or a glyph without outline.
Rect boundingRectOfGlyph(const Font& font, std::uint16_t glyph);

/// The advance of each glyph of the font in points; 0 for an unknown face or glyph.
float advanceOfGlyph(const Font& font, std::uint16_t glyph);

/// The glyph of the font's face for each UTF-16 unit: 0 where the face has none; a surrogate pair
/// gives its glyph at the high unit and 0 at the low one.
void glyphsForCharacters(const Font& font, const char16_t* characters, std::uint16_t* glyphs, std::size_t count);
