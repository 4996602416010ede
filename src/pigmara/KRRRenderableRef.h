#pragma once

#include "Geometry.h"
#include "Object.h"

class GraphicsContext;
class Invocation;
class KRRCanvas;
class KRRCompositorLayer;
class KRRCOWAffineTransform;
class KRREffectGroupRenderable;
class KRRRenderable;
class KRRShadow;

/// Shows a renderable a second time at another place of the canvas, clipped to a rectangle, on
/// behalf of another page of a paginated layout (or while a shape is edited).
///
/// A reference stands in a canvas's list of objects to render wherever a renderable can. It
/// answers the drawing, invalidation and subcompositing messages itself, at its offset and inside
/// its clip; everything else (transform, shadow, layer, canvas, the smoothing questions) is the
/// renderable's, read at the renderable's own place. Messages sent by name that the reference
/// does not implement go on to the renderable.
///
/// All references of one renderable share its compositor layer: `blit` prepares the layer again
/// for its own placement. The reference at offset exactly (0, 0) is the first reference, the one
/// that shows the renderable where it lies. A new reference's clip rectangle is empty, so it shows
/// nothing until the clip is set. Main thread only.
class KRRRenderableRef : public Object {
    TV_OBJECT(KRRRenderableRef)
public:
    /// A null renderable is reported; the reference is still made and forwards to nothing.
    static Ref<KRRRenderableRef> create(KRRRenderable* renderable);

    KRRRenderable* renderable() const noexcept { return m_renderable.get(); }
    Point offset() const noexcept { return m_offset; }
    void setOffset(Point offset) noexcept { m_offset = offset; }
    Point pageOffset() const noexcept { return m_pageOffset; }
    void setPageOffset(Point offset) noexcept { m_pageOffset = offset; }
    const Rect& glClipRect() const noexcept { return m_glClipRect; }
    void setGLClipRect(const Rect& rect) noexcept { m_glClipRect = rect; }

    /// Identity, not equality.
    bool isRefForRenderable(const KRRRenderable* renderable) const noexcept;
    bool isFirstRef() const noexcept { return m_offset == Point::zero(); }

    /// The renderable's erasable bounds moved by the offset and cut to the clip rectangle.
    Rect erasableBounds() const;
    Rect p_unclippedErasableBounds() const;
    /// The point or rectangle less the offset, tested against the clip rectangle first.
    bool containsPoint(Point point) const;
    bool intersectsRect(const Rect& rect) const;

    /// The part of the rectangle inside the clip, moved to the renderable's own place and passed
    /// on; the answer comes back moved and clipped. A rectangle outside the clip comes back
    /// unchanged.
    Rect setNeedsDisplayForSubcompositingInCanvasRect(const Rect& rect);
    /// Draws the renderable straight into the context inside the clip at the offset.
    void renderLayeredIntoContext(GraphicsContext& context);
    /// Only the first reference paints the renderable behind others.
    bool shouldSubcompositeBehindRect(const Rect& rect) const;
    Point subcompositePageOffset() const noexcept { return m_pageOffset; }
    /// Nothing: `blit` prepares the renderable at the reference's placement.
    void prepareToDraw() {}
    void blit();

    // What the canvas reads of the renderable itself.
    KRRCOWAffineTransform* transform() const;
    KRRShadow* shadow() const;
    KRRCompositorLayer* layer() const;
    KRREffectGroupRenderable* effectGroupRenderable() const;
    KRRCanvas* canvas() const;
    bool needsSubcomposite() const;
    bool canSubcomposite() const;
    bool hasBlend() const;
    bool isSmoothable() const;
    bool isOpaqueForSmoothing() const;
    Rect compositedBoundsInScaledCanvas() const;

    // Messages by name: the reference's own, else the renderable's.
    bool respondsToSelector(Selector selector) const;
    Ref<Object> perform(Selector selector, const Arguments& arguments = {});
    /// Sends the invocation to the renderable instead.
    Ref<Object> forwardInvocation(const Invocation& invocation);

    QString description() const override;

protected:
    explicit KRRRenderableRef(KRRRenderable* renderable);
    ~KRRRenderableRef() override;

private:
    Ref<KRRRenderable> m_renderable;
    Point m_offset;
    Rect m_glClipRect;
    Point m_pageOffset;
};

/// The renderable a member of a canvas's list stands for: itself, or the one a reference shows.
KRRRenderable* KRRRenderableOfMember(Object* member);
