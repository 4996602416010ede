#pragma once

// What this library adds to styles for writing drawables as images for older readers.

class KRDAffineGeometry;
class KRSStyle;
class KRSStylesheet;
class MutableArray;

/// Turns the enabled shadows among the style's own values (and those of the styles it holds) so
/// that they fall as before once the drawable is imaged in `geometry`'s pose: each angle is
/// mirrored for the flips and turned by the geometry's angle. The turned values go into the
/// stylesheet's replacement of the style; the replacement's earlier values are recorded in
/// `originalValues` (`KRDStylePropertyValue`s) so they can be put back. Answers the replacement, or
/// none when no value needed turning.
KRSStyle* krdRotateShadowsForGeometry(KRSStyle& style, const KRDAffineGeometry& geometry, KRSStylesheet& stylesheet,
                                      MutableArray& originalValues);
