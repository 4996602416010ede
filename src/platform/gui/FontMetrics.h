#pragma once

#include <cstdint>

class Font;

/// What the toolkit's fonts answer of their measures, in points at the font's size, read from the
/// face's own tables: ascender, descender and line gap of "hhea", underline position and
/// thickness of "post", cap and x heights of "OS/2" and the units of "head". An unknown face (or
/// one whose tables cannot be read) answers zeros.
struct FontMetrics {
    /// Above the baseline.
    float ascender = 0;
    /// Below the baseline: not above 0.
    float descender = 0;
    /// The face's line gap.
    float leading = 0;
    /// Of the underline's centre, negative below the baseline.
    float underlinePosition = 0;
    float underlineThickness = 0;
    float capHeight = 0;
    float xHeight = 0;
    std::uint16_t unitsPerEm = 0;
    float pointSize = 0;

    /// False (and zeros) for an unknown face.
    static bool forFont(const Font& font, FontMetrics* metrics);
    static FontMetrics ofFont(const Font& font);

    /// The text system's default line height for the font: its ascender, the magnitude of its
    /// descender and its line gap, each rounded to the nearest whole point, added up. 0 for an
    /// unknown face.
    static float defaultLineHeight(const Font& font);
};
