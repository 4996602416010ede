#pragma once

class MutableParagraphStyle;

/// Moves the paragraph's layout by dx: both head indents and every tab stop (the tail indent
/// stays). A shift under a tenth of a point leaves the style as it is.
void shiftLayoutRight(MutableParagraphStyle& style, float dx);
