#pragma once

class BezierPath;
class KRDAffineGeometry;
class KRDPathSource;

#include "Ref.h"

/// A path source whose outline can drift away from the origin and be moved back, with the
/// shape's geometry compensating so that nothing moves on the page.
class KRDRealignablePathSource {
public:
    /// Changes the geometry so that moving the path to the origin keeps the shape in place; call
    /// it before `alignToOrigin`, while the outline is still where it was.
    virtual void adjustGeometryForAlignToOrigin(KRDAffineGeometry& geometry) = 0;
    /// Moves the outline so that the bounds of `pathWithoutFlips` start at (0, 0).
    virtual void alignToOrigin() = 0;
    virtual Ref<BezierPath> pathWithoutFlips() const = 0;

protected:
    virtual ~KRDRealignablePathSource() = default;
};

/// Moves and resizes the geometry so that, once the source's outline is moved to the origin and
/// its natural size becomes the outline's size, the shape stays where it was. Dimensions of 1 or
/// less become 1, unless the outline is a single line segment.
void KRDAdjustGeometryForAlignPathSourceToOrigin(KRDAffineGeometry& geometry, const KRDPathSource& pathSource);
