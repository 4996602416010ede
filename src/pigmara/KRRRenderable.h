#pragma once

#include "KRRCOWAffineTransform.h"

#include "Geometry.h"
#include "Object.h"
#include "WeakRef.h"

class Array;
class BezierPath;
class FilterImage;
struct DisplayLinkTime;
class GraphicsContext;
class KRRBitmapRenderingQualityInfo;
class KRRCanvas;
class KRRCompositorLayer;
class KRREffectGroupRenderable;
class KRRShadow;
class KRRTextureSet;
class KRXSessionContext;
class MutableArray;
struct KRRTileCoordinates;

/// The base of everything drawn on a canvas: shapes, images, text frames, labels, decorations.
///
/// A renderable has a natural size in its own space and a transform from that space into canvas
/// space (units of the unzoomed canvas, y growing downwards), an opacity, a shadow, cached bounds,
/// one compositor layer that holds its rendered pixels, and a registration with one canvas (not
/// retained; the canvas holds renderables, not the other way round).
///
/// Above all it turns each change of its state into the right amount of redisplay, of two
/// strengths: an erase repaints the area it covers from what the compositor holds (moves by whole
/// device pixels, opacity, shadow moves); an invalidate throws the rendered content away and
/// repaints, so it is rendered again. The setters do this by themselves while `autoInvalidates` is
/// on, which the end of creation switches on: making a renderable marks nothing.
///
/// Where the renderable has no canvas, a view scale of 1.0 stands in for the canvas's.
///
/// Subclasses draw in `renderIntoContext` (saving the context, concatenating `transform()`,
/// drawing in natural coordinates and restoring) and widen the bounds through the `compute…`
/// functions. Main thread only.
class KRRRenderable : public Object, public KRRCOWAffineTransformDelegate {
    TV_OBJECT(KRRRenderable)
public:
    static Ref<KRRRenderable> make();

    // The canvas.
    KRRCanvas* canvas() const noexcept { return m_canvas; }
    /// Leaves the old canvas, clears the layer's textures and registers with the new one; nothing
    /// when it is the current canvas.
    virtual void setCanvas(KRRCanvas* canvas);

    // The compositor layer.
    KRRCompositorLayer* layer() const noexcept { return m_layer.get(); }
    /// Throws the layer's tiles away: a new layer with the old one's tiling mode.
    virtual void flushCompositorLayer();
    virtual bool allowsTiling() const { return m_allowsTiling; }
    void setAllowsTiling(bool allows) noexcept { m_allowsTiling = allows; }
    bool allowsSharedTiles() const noexcept { return m_allowsSharedTiles; }
    void setAllowsSharedTiles(bool allows) noexcept { m_allowsSharedTiles = allows; }
    KRREffectGroupRenderable* effectGroupRenderable() const noexcept { return m_effectGroupRenderable; }
    /// Set by the group (not retained). On a canvas that composites, a layer with mixed content is
    /// invalidated when joining or leaving changes whether it will use the mixed content.
    void setEffectGroupRenderable(KRREffectGroupRenderable* group);

    // Placement. The transform object is the renderable's own: reading it is free, and changing it
    // in place changes a copy (see `affineTransformWillBeModified`) until it is passed back to
    // `setTransform`.
    KRRCOWAffineTransform* transform() const noexcept { return m_transform.get(); }
    /// Nothing for none or a transform equal in all six fields. A pure translation moves the
    /// bounds caches and keeps the rendered content when the move is whole device pixels (or the
    /// renderable is being dragged); any other change makes the bounds stale and invalidates.
    virtual void setTransform(const AffineTransformObject* transform);
    /// The translation set to the point, the rest of the matrix kept.
    virtual void offsetTo(Point point);
    virtual void offsetBy(Point delta);
    /// A move that is undone later by `discardTemporaryOffset` without redisplay: automatic
    /// invalidation is off in between (and on again afterwards, whatever it was before). The pair
    /// does not nest.
    virtual void temporarilyOffsetBy(Point delta);
    virtual void discardTemporaryOffset();
    /// About a pivot in canvas space.
    virtual void rotateByRadians(float radians, Point pivot);
    virtual void scaleXBy(float sx, float sy, Point pivot);
    /// The transform followed by `transform`.
    void _appendTransform(const AffineTransform& transform);

    Size naturalSize() const noexcept { return m_naturalSize; }
    /// Makes the bounds stale; no redisplay.
    void setNaturalSize(Size size);
    Rect naturalBounds() const noexcept { return Rect::make(Point::zero(), m_naturalSize); }

    // Bounds in canvas space, computed when stale.
    Rect geometricBounds();
    /// A rectangle with a NaN or infinite coordinate is reported to the assertion handler each
    /// time it is computed, and is kept all the same.
    Rect alignmentBounds();
    Rect effectedBounds();
    /// The shadow bounds of the alignment bounds united with the geometric bounds.
    virtual Rect erasableBounds();
    /// The rectangle united with its shadow: grown by the radius and moved by the offset for the
    /// angle, the offset mapped through the canvas's additional shadow transform when it has one.
    Rect shadowBoundsForRect(const Rect& rect);
    /// Where the shadow alone falls (the alignment bounds without a shadow).
    Rect shadowBounds();
    Ref<BezierPath> geometricBoundsAsPath() const;
    /// Moves the alignment and geometric caches by the delta, stale or not, and makes the
    /// effected bounds stale.
    virtual void translateBoundingBox(Point delta);
    virtual void invalidateBoundingBox();
    void invalidateEffectedBounds();
    /// Fixed effected bounds from now on; nothing turns the override off.
    void setOverriddenEffectedBounds(const Rect& bounds);
    /// Sent by the canvas when its view scale changes.
    virtual void viewScaleDidChange();
    /// The centre of the geometric bounds.
    Point center();

    /// Radians of the transform's rotation, not normalised; with `flip` a mirrored transform
    /// answers half a turn more.
    float angleWithFlip(bool flip) const;
    float angle() const { return angleWithFlip(true); }
    /// Whether the angle in degrees is exactly a whole multiple of 90 (no tolerance).
    bool isAxisAligned() const;

    /// Canvas space; the zero rectangle means no clip. Setting it redisplays nothing.
    const Rect& clipRect() const noexcept { return m_clipRect; }
    virtual void setClipRect(const Rect& rect) { m_clipRect = rect; }
    bool hasClipRect() const noexcept { return !(m_clipRect == Rect::zero()); }

    /// A canvas point mapped back into natural space, tested against the natural bounds; false
    /// under a degenerate transform.
    virtual bool containsPoint(Point point);
    virtual bool intersectsRect(const Rect& rect);

    // Appearance.
    /// A subclass may fold an opacity of its own into it (a line, its stroke colour's alpha).
    virtual float opacity() const { return m_opacity; }
    /// A different value erases: opacity is applied when composited.
    virtual void setOpacity(float opacity);
    /// 1.0 inside an effect group that applies its members' opacity itself.
    virtual float opacityForCompositorLayer() const;
    virtual float opacityForPrint() const { return opacityForCompositorLayer(); }
    /// The stored shadow; a subclass may stand for a shadow of its own.
    virtual KRRShadow* shadow() const { return m_shadow.get(); }
    /// A disabled shadow is stored as none. A change of radius, opacity, colour or presence
    /// invalidates; a change of angle or offset only erases.
    void setShadow(KRRShadow* shadow);
    bool hasShadow() const;
    virtual void invalidateShadow();
    virtual bool hasBlend() const { return false; }
    /// Sets the blend of a renderable that `hasBlend`; nothing in the base.
    virtual void _setUpBlendInContext(GraphicsContext& context);

    // Redisplay.
    bool autoInvalidates() const noexcept { return m_autoInvalidates; }
    void setAutoInvalidates(bool autoInvalidates) noexcept { m_autoInvalidates = autoInvalidates; }
    void autoErase();
    void autoInvalidate();
    /// Marks the erasable bounds, grown by 5 and made integral, dirty on the canvas.
    void erase();
    /// Throws the rendered content away (on a canvas that composites) and erases.
    virtual void invalidate();
    /// Marks a rectangle of natural space changed everywhere it shows: the layer, the canvas
    /// (the rectangle in canvas space with its shadow), the effect group or the renderables
    /// subcomposited above.
    void setNeedsDisplayInRect(const Rect& rect);
    /// Invalidates the layer under a change behind the renderable (canvas space) and answers the
    /// rectangle grown by the shadow; under a degenerate transform the layer is left alone and the
    /// rectangle comes back unchanged.
    Rect setNeedsDisplayForSubcompositingInCanvasRect(const Rect& rect);
    void invalidateIfNeedsSubcomposite();
    /// Nothing of the layer is composited until it is prepared again, so the renderable is
    /// subcomposited afresh.
    virtual void invalidateForSubcompositingOnNextDraw();
    virtual bool shouldInvalidateOnTranslation() const;

    // Interactive motion.
    /// False inside an effect group.
    virtual bool dynamicallyTranslating() const noexcept;
    /// Ending a drag during which moves kept the rendered content redraws it once, when a move
    /// would now invalidate.
    void setDynamicallyTranslating(bool translating, bool autoInvalidate = true);
    bool dynamicallyTransforming() const noexcept { return m_dynamicallyTransforming; }
    /// Turning it off always invalidates, also when it was off.
    virtual void setDynamicallyTransforming(bool transforming);

    // Subcompositing: painting what lies behind a renderable into its tiles, so that smoothed text
    // or a blend sees its background.
    virtual bool canSubcomposite() const { return true; }
    virtual bool isSmoothable() const { return false; }
    virtual bool isOpaqueForSmoothing() const { return false; }
    virtual bool isRefForRenderable(const KRRRenderable*) const { return false; }
    virtual bool shouldFloat() const { return false; }
    virtual Point subcompositePageOffset() const { return Point::zero(); }
    /// The members of the blending group the renderable heads, when it blends with them only;
    /// none in the base.
    virtual Ref<Array> siblingRenderablesInGroup() const;
    bool isAboveNonSubcompositableRenderable() const noexcept { return m_isAboveNonSubcompositableRenderable; }
    /// True also for any member of an effect group.
    bool isBelowBlendingRenderable() const noexcept;
    /// A change invalidates.
    void setIsAboveNonSubcompositableRenderable(bool above);
    void setIsBelowBlendingRenderable(bool below);
    /// The integral erasable bounds in device pixels, cut to the scaled clip rectangle.
    Rect compositedBoundsInScaledCanvas();
    bool shouldSubcompositeBehindRect(const Rect& rect);
    void prepareToSubcomposite() { prepareToDraw(); }
    bool couldPotentiallyUseSmoothing() const;
    bool willUseSmoothing() const { return couldPotentiallyUseSmoothing() && isSmoothable(); }
    virtual bool needsSubcomposite() const { return willUseSmoothing() && !isOpaqueForSmoothing(); }

    // Drawing.
    /// On a canvas that composites, the layer's zoom becomes the view scale.
    virtual void prepareToDraw();
    void setZoom(float zoom);
    /// Draws all of the renderable into the current context, whatever the rectangle: the
    /// context's clip limits it.
    virtual void drawRect(const Rect& rect);
    /// Draws the content at its place in canvas space; nothing in the base.
    virtual void renderIntoContext(GraphicsContext& context);
    /// Draws straight into a context, inside a transparency layer when the opacity, shadow or
    /// blend need one, and in two passes (shadowless parts, then shadowed) when the layer has
    /// mixed content. Leaves the layer's rendering mode at 0.
    void renderLayeredIntoContext(GraphicsContext& context);
    /// The two must see the same answer of `_shouldLayer`: nothing may change the shadow, opacity
    /// or blend between them.
    void beginLayer(GraphicsContext& context);
    void endLayer(GraphicsContext& context);
    /// Never on a black-and-white canvas; else for a shadow, an opacity other than 1 or a blend.
    bool _shouldLayer() const;
    /// Switches font smoothing on in the current context when the renderable will smooth; leaves
    /// the setting as it is otherwise.
    void prepareToDrawWithSubcompositingInRect(const Rect& rect);
    /// The layer's textures of the frame in drawing order: with a shadow the shadow textures, then
    /// the shadowless ones; then the content.
    virtual void addTexturesToArray(MutableArray& array);
    /// The same without the shadow textures.
    void addNonShadowTexturesToArray(MutableArray& array);
    /// The layer's bitmap records (pointer values): the content; with a shadow then the shadow and
    /// the shadowless content. Without an array nothing is added.
    virtual void addLayersToArray(MutableArray* array);
    /// The textures of the tile at the coordinates, made and rendered if needed, in drawing order.
    void addTexturesForTileCoordinates(KRRTileCoordinates coordinates, MutableArray& array);
    void addNonShadowTexturesForTileCoordinates(KRRTileCoordinates coordinates, MutableArray& array);
    /// The renderable alone as a texture set of the session (no final-texture source, no active
    /// collapse, global opacity 1.0, one chunk at z order 0 and stage 0): the same set while the
    /// same session asks and someone holds the set; after an invalidation a new one. The
    /// renderable does not keep the set alive, since the set keeps the renderable.
    Ref<KRRTextureSet> texture(KRXSessionContext* session);
    // Images of the filter engine, in the canvas's device pixels with y down.
    /// With the shadow and the opacity.
    Ref<FilterImage> ixImage();
    /// The layer's pictures composited after preparing it: with the shadow (and then at
    /// `opacityForCompositorLayer`) or without it (and its opacity). A layer with tiles missing
    /// is read tile by tile through `provideImageData` as the engine needs them.
    Ref<FilterImage> ixImageIncludingShadowAndOpacity(bool withShadow);
    /// The shadow textures alone at `opacityForCompositorLayer`; null without a shadow.
    Ref<FilterImage> ixImageShadowOnly();
    /// Fills one tile of the provider image with the layer's textures of that tile (the shadow's
    /// too when the user info is a true number); `data` holds `height` rows of `bytesPerRow`.
    void provideImageData(void* data, int bytesPerRow, unsigned x, unsigned y, unsigned width, unsigned height,
                          const Object* userInfo);

    /// Adds the renderable's bitmap renderers to the quality info; nothing in the base.
    virtual void addBitmapsToRenderingQualityInfo(KRRBitmapRenderingQualityInfo& info);

    // Compositing with GL, while the canvas's GL context is current.
    /// Draws the layer's textures through the canvas's GL session, scissored to the clip
    /// rectangle; nothing when the clip rectangle lies outside the visible area.
    virtual void blit();
    /// The shadow textures alone; nothing without a shadow.
    void blitShadow();
    // Frame sources (movies). Asked on the display link's thread, under the canvas's display-link
    // lock; whoever changes what they answer from brackets the change with that lock.
    virtual bool respondsToGetFrameForTime() const { return false; }
    /// Whether a new frame is there for the output time; the base has none.
    virtual bool getFrameForTime(const DisplayLinkTime& outputTime);
    virtual bool respondsToVisualContextTask() const { return false; }
    /// Services the frame source while nothing is drawn.
    virtual void visualContextTask() {}
    /// Asks the canvas to paint what lies behind the renderable (a rectangle of natural space,
    /// cut to the alignment bounds and the clip) into the current context.
    virtual void subcompositeInRect(const Rect& rect);
    /// Paints the renderable's composited picture into a context being filled for a renderable
    /// above it; `rect` is in canvas space.
    virtual void subcompositeBehindRect(const Rect& rect, GraphicsContext& context);

    void affineTransformWillBeModified(KRRCOWAffineTransform* transform) override;

protected:
    KRRRenderable();
    ~KRRRenderable() override;

    virtual Rect computeGeometricBounds();
    virtual Rect computeAlignmentBounds();
    virtual Rect computeEffectedBounds();

    /// The canvas's view scale, or 1.0 without a canvas.
    float viewScale() const;

    /// Stores a private copy whose delegate is this renderable; no redisplay. Subclasses that
    /// cache geometry in canvas space override it to follow the change.
    virtual void _setTransform(const AffineTransformObject& transform);

private:
    /// Where the canvas's visible area begins, in canvas space (the clip view's when it has one).
    Point p_visibleOrigin() const;
    bool p_enableGLClip();
    void p_disableGLClip();

    KRRCanvas* m_canvas = nullptr;
    Ref<KRRCompositorLayer> m_layer;
    Ref<KRRShadow> m_shadow;
    float m_opacity = 0;
    Ref<KRRCOWAffineTransform> m_transform;
    Size m_naturalSize;
    Rect m_geometricBounds;
    bool m_geometricBoundsInvalid = true;
    Rect m_alignmentBounds;
    bool m_alignmentBoundsInvalid = true;
    bool m_autoInvalidates = false;
    bool m_dynamicallyTransforming = false;
    Rect m_clipRect;
    bool m_allowsTiling = false;
    bool m_allowsSharedTiles = false;
    bool m_dynamicallyTranslating = false;
    bool m_isAboveNonSubcompositableRenderable = false;
    bool m_isBelowBlendingRenderable = false;
    Ref<AffineTransformObject> m_cachedTransform;
    KRREffectGroupRenderable* m_effectGroupRenderable = nullptr;
    Rect m_effectedBounds;
    bool m_effectedBoundsValid = false;
    bool m_effectedBoundsAreOverridden = false;
    Rect m_effectedBoundsOverride;
    WeakRef<KRRTextureSet> m_texture;
    KRXSessionContext* m_textureSession = nullptr; // not retained: only compared
};
