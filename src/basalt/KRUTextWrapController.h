#pragma once

#include "BezierPath.h"
#include "Geometry.h"
#include "Object.h"

#include <vector>

/// The document's keeper of what text must wrap around: objects on the canvas and the floating
/// graphics placed in a text container. Text layout asks it, container by container, which spans
/// of a line are free. Containers and graphics are the text library's objects, passed here as
/// plain objects; the graphics are the representations layout placed in the container so far.
class KRUTextWrapController {
public:
    virtual ~KRUTextWrapController();

    /// Starts wrapping to the container: answers a context the caller keeps until
    /// `endWrappingToContainer`, and says whether canvas objects obstruct text in the container
    /// (page-master objects count only when asked).
    virtual Ref<Object> beginWrappingToContainer(Object* container, bool* hasWrapables, bool includeMasters) = 0;
    /// The spans of the line rectangle left free, left to right, in `spans`; answers their
    /// number. `canvasCausedWrap` says whether canvas objects (not only the graphics) split the
    /// line; when no span is left, `skipHint` says how far down the next free line lies (0 when
    /// unknown).
    virtual std::uint32_t splitLine(const Rect& line, std::vector<Rect>* spans, Object* container,
                                    const std::vector<Ref<Object>>& anchoredGraphics, bool ignoreCanvasGraphics,
                                    bool* canvasCausedWrap, float* skipHint, Object* context) = 0;
    /// The y from which a span as wide as the rectangle is free, at or below its top.
    virtual float nextUnobstructedSpanStartingAt(const Rect& rect, const std::vector<Ref<Object>>& anchoredGraphics,
                                                 Object* context) = 0;
    /// Ends wrapping to the container; the context is let go.
    virtual void endWrappingToContainer(Object* container, Object* context) = 0;
    /// The outline outside of which the container's decorations must not paint: the areas of
    /// the objects text wraps around are cut out of it. None when nothing is clipped.
    virtual Ref<BezierPath> clippingPathForContainer(Object* container) { return nullptr; }
};
