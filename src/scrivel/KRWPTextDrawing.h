#pragma once

// Drawing helpers of the text's lines and labels: strings with fonts standing in for missing
// characters, text shadows, straight lines, and the whole-number and axis tests that decide
// when lines are snapped to device pixels. Everything draws into the current graphics context,
// whose y is taken to grow downwards when it is flipped.

#include "AffineTransform.h"
#include "Geometry.h"
#include "Object.h"

#include <QString>

#include <cstdint>
#include <vector>

class Color;
class Font;
class GraphicsContext;
class KRRShadow;
class BezierPath;
class KRWPParagraphStyle;
class KRWPStorage;

/// Sets the text shadow on the current context at the view scale; in black and white its
/// colour loses its saturation. Nothing without a shadow or context.
void KRWPSetupShadow(const KRRShadow* shadow, bool blackAndWhite, float viewScale);
/// The shadow to set: desaturated when asked, and mirrored (its angle negated) when the current
/// context's y grows upwards, since shadow angles are given for a canvas whose y grows downwards.
/// The shadow itself when neither applies.
Ref<KRRShadow> KRWPFixShadow(const KRRShadow* shadow, bool desaturate);

/// One piece of a string set in one font: the glyphs and their x positions from the string's
/// start.
struct KRWPFontSubstitutedRun {
    const Font* font = nullptr;
    std::vector<std::uint16_t> glyphs;
    std::vector<float> positions;
};

/// The string cut into runs of the font and of the fonts like it that have the characters it
/// lacks; the width of the whole in `width`. A character no font has keeps the font (and its
/// missing glyph). The runs refer to fonts held in `fonts`.
std::vector<KRWPFontSubstitutedRun> KRWPSubstitutedRunsForString(const QString& string, const Font* font,
                                                                 std::vector<Ref<Font>>* fonts, float* width);

/// Draws the string with its baseline's start at (x, baseline), in the colour (black without
/// one); characters the font lacks in a font like it that has them.
void KRWPDrawStringWithFontSubstitution(const QString& string, float x, float baseline, const Font* font,
                                        const Color* color);

/// Strokes the outlines of the glyphs (identifiers of the font's face) with their baselines'
/// origins at the points, in the context's stroke colour and line width. `flipped` when the
/// context's y grows downwards. Nothing for an unknown face.
void KRWPStrokeGlyphs(GraphicsContext& context, const Font& font, const std::uint16_t* glyphs, const Point* positions,
                      std::size_t count, bool flipped);

/// The union of the ink bounds of the string's glyphs, y growing downwards from the baseline;
/// zero for an empty string, no font or glyphs without ink.
Rect KRWPStringGlyphBounds(const QString& string, const Font* font);

/// Strokes the straight line in the current context's stroke colour at the width.
void StrokeLine(float x1, float y1, float x2, float y2, float width);
inline void StrokeLine(Point from, Point to, float width) { StrokeLine(from.x, from.y, to.x, to.y, width); }
/// The rectangle whose corners are rounded to whole device pixels and then moved half a pixel
/// towards each other, so that a one-pixel line stroked along it covers exactly one row or
/// column of pixels on each side. The rectangle itself without a context.
Rect KRWPRoundRectToDevicePixels(const GraphicsContext* context, const Rect& rect);
/// Fills a frame of the width just inside the rectangle in the context's fill colour, never
/// wider than half the rectangle's width or height.
void KRWPFrameRectWithWidth(GraphicsContext& context, const Rect& rect, float width);

/// The rectangle whose two corners are each moved to whole numbers.
Rect KRWPIntegralRect(const Rect& rect);
/// Whether the transform keeps the axes on the axes: its rotation (taken after undoing a flip)
/// is a whole multiple of 90 degrees.
bool IsAxisAligned(const AffineTransform& transform);

/// Draws plain text on one line of the rectangle in the paragraph style's own font (at 100
/// percent) and colour (black without one), without layout: aligned left, right or centred by
/// the style's alignment (natural taken as `naturalAlignment`, justified drawn as left; text
/// wider than the rectangle starts at its left edge) and top (0), middle (1) or bottom (2) by
/// `verticalAlignment` (any other value is logged and drawn at the top). The baseline lies the
/// font's ascent and leading above below the rectangle's top, on a whole point. A font of at most
/// `antialiasThreshold` points is drawn without antialiasing. The current context's y is taken
/// to grow downwards.
void KRWPDrawFastTextWithAlignments(const char16_t* characters, std::uint32_t count, const Rect& rect,
                                    KRWPParagraphStyle* paragraphStyle, unsigned naturalAlignment,
                                    int verticalAlignment, float antialiasThreshold);

/// A point of the toolkit's screen space (origin at the bottom left of the first screen) in the
/// graphics system's (origin at its top left). Without screens it is reported and comes back
/// unchanged.
Point coreGraphicsScreenPointForAmbrelScreenPoint(Point point);

/// The outlines of the glyphs of the first container of the storage's first layout manager, each
/// at its place on its line's baseline (the container's coordinates, y growing downwards), every
/// character up to the storage's last once. An empty path without a laid-out container.
Ref<BezierPath> KRWPOutlineTextInStorage(KRWPStorage* storage);
/// The same glyphs set one after another along the path: the first centred half its width from
/// the path's start, each next 8 points plus both half widths further, turned to the direction of
/// the segment where it falls. It stops at the path's end or the text's.
Ref<BezierPath> KRWPDrawAlongPathTextInStorage(const BezierPath& path, KRWPStorage* storage);
