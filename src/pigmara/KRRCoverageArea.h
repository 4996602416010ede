#pragma once

#include "Geometry.h"
#include "Object.h"

#include <optional>
#include <vector>

/// What other pictures of the canvas already paint, and which parts of a rectangle are left.
///
/// The canvas builds one while it walks its objects from the top down for blending; each object
/// keeps the coverage current when it was passed, and a blending object makes a copy with its
/// own bounds added the new current one, so a recorded coverage never changes afterwards. Before
/// blitting an object or subcompositing behind one, the canvas asks for the parts of the update
/// rectangle that are not covered and draws or clips only those, so nothing is painted twice
/// under one blending group.
///
/// A coverage area answers only its first query: every object sharing one asks with the same
/// update rectangle, and the answer stays in the area's own storage without copying.
class KRRCoverageArea : public Object {
    TV_OBJECT(KRRCoverageArea)
public:
    static Ref<KRRCoverageArea> create();

    /// The same covering rectangles and bounds; the copy answers its own first query.
    Ref<Object> copy() const override;

    /// Ignored when both sides are exactly 0. A rectangle containing all that is covered empties
    /// the list; otherwise the listed rectangles it contains leave it. Then it is appended.
    void addRect(const Rect& rect);

    /// Pieces whose union is the part of `rect` no listed rectangle covers; they never overlap.
    /// The array belongs to the coverage area and lives as long as it does. A null count is
    /// reported and answers null.
    const Rect* rectsNotCoveredInRect(const Rect& rect, unsigned* resultCount);

    const std::vector<Rect>& rects() const noexcept { return m_rects; }
    const Rect& bounds() const noexcept { return m_bounds; }

protected:
    KRRCoverageArea() = default;
    ~KRRCoverageArea() override = default;

private:
    std::vector<Rect> m_rects;
    Rect m_bounds;
    std::optional<std::vector<Rect>> m_results;
};
