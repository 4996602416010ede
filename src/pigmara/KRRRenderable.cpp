#include "KRRRenderable.h"

#include "KRRAffineTransformAdditions.h"
#include "KRRCanvas.h"
#include "KRRCompositorLayer.h"
#include "KRRFilterImageAdditions.h"
#include "KRREffectGroupRenderable.h"
#include "KRRShadow.h"
#include "KRRTile.h"
#include "KRRSharedTileAllocation.h"
#include "KRRTextureSet.h"
#include "KRRTileTexture.h"
#include "KRRUtility.h"

#include "KRXChunkName.h"
#include "KRXSessionContext.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "Array.h"
#include "BezierPath.h"
#include "BitmapContext.h"
#include "FilterImage.h"
#include "Format.h"
#include "GraphicsContext.h"
#include "MutableArray.h"
#include "Number.h"
#include "View.h"

#include <cmath>

TV_DEFINE_CLASS(KRRRenderable, Object)

namespace {

constexpr double kKRRRenderablePi = 3.14159265358979323846;

QString krrRenderableRectText(const Rect& rect)
{
    return formatted("{{%g, %g}, {%g, %g}}", double(rect.origin.x), double(rect.origin.y), double(rect.size.width),
                     double(rect.size.height));
}

/// Draws one texture of the layer at the frame's scale: a tile texture or a shared allocation.
void krrRenderableDrawTexture(Object& object, float scale)
{
    if (auto* texture = objectCast<KRRTileTexture>(&object))
        texture->drawAtOffset(Point::zero(), scale, 1.0f, true);
    else if (auto* allocation = objectCast<KRRSharedTileAllocation>(&object))
        allocation->drawAtOffset(Point::zero(), scale, 1.0f, true);
}

/// Both entries of a column of the matrix so close to 0 that the transform cannot be inverted
/// usefully.
bool krrRenderableIsDegenerate(const AffineTransform& t)
{
    const auto tiny = [](float value) { return value > -0.00001f && value < 0.00001f; };
    return (tiny(t.m11) && tiny(t.m12)) || (tiny(t.m21) && tiny(t.m22));
}

/// A singular transform stands for its own inverse, as an inverted transform object leaves it.
AffineTransform krrRenderableInverse(const AffineTransform& t)
{
    return ::invert(t).value_or(t);
}

} // namespace

Ref<KRRRenderable> KRRRenderable::make()
{
    return Ref<KRRRenderable>::adopt(new KRRRenderable);
}

KRRRenderable::KRRRenderable()
    : m_layer(KRRCompositorLayer::layerWithRenderable(this))
{
    setOpacity(1.0f);
    setTransform(KRRCOWAffineTransform::make().get());
    invalidateBoundingBox();
    // Switched on last, so that creation marks nothing dirty.
    setAutoInvalidates(true);
    setAllowsTiling(true);
    setAllowsSharedTiles(true);
}

KRRRenderable::~KRRRenderable()
{
    if (m_layer)
        m_layer->setRenderable(nullptr);
    if (m_transform)
        m_transform->setDelegate(nullptr);
    if (m_canvas)
        m_canvas->unregisterRenderable(this);
}

// The canvas and the layer.

void KRRRenderable::setCanvas(KRRCanvas* canvas)
{
    if (canvas == m_canvas)
        return;
    if (m_canvas)
        m_canvas->unregisterRenderable(this);
    m_canvas = canvas;
    m_layer->clearTextures();
    if (m_canvas)
        m_canvas->registerRenderable(this);
}

void KRRRenderable::flushCompositorLayer()
{
    const int tilingMode = m_layer->tilingMode();
    m_layer->setRenderable(nullptr);
    m_layer = KRRCompositorLayer::layerWithRenderable(this);
    m_layer->setTilingMode(tilingMode);
}

void KRRRenderable::setEffectGroupRenderable(KRREffectGroupRenderable* group)
{
    const bool relevant = m_canvas && m_canvas->usesCompositor() && m_layer->hasMixedContent();
    const bool before = relevant && m_layer->willUseMixedContent();
    m_effectGroupRenderable = group;
    if (relevant && m_layer->willUseMixedContent() != before)
        m_layer->setNeedsDisplay(true);
}

float KRRRenderable::viewScale() const
{
    return m_canvas ? m_canvas->viewScale() : 1.0f;
}

// Placement.

void KRRRenderable::_setTransform(const AffineTransformObject& transform)
{
    if (&transform == m_transform.get())
        return;
    Ref<KRRCOWAffineTransform> copy = KRRCOWAffineTransform::makeWithTransform(transform);
    copy->setDelegate(this);
    if (m_transform)
        m_transform->setDelegate(nullptr);
    m_transform = std::move(copy);
}

void KRRRenderable::setTransform(const AffineTransformObject* transform)
{
    if (!transform)
        return;
    // Keeps the old value alive for the comparisons even if the delegate call below swaps it.
    Ref<KRRCOWAffineTransform> old = m_transform;
    if (old && (old.get() == transform || !differsFrom(*old, transform)))
        return;
    autoErase();
    if (old && differOnlyByTranslation(*old, transform)) {
        const AffineTransform& from = old->transformStruct();
        const AffineTransform& to = transform->transformStruct();
        const Point delta{to.tX - from.tX, to.tY - from.tY};
        translateBoundingBox(delta);
        const float scale = viewScale();
        const bool whole = KRRFractionalPart(delta.x * scale) == 0 && KRRFractionalPart(delta.y * scale) == 0;
        _setTransform(*transform);
        if (shouldInvalidateOnTranslation())
            autoInvalidate();
        else if (whole)
            autoErase();
        else if (!dynamicallyTranslating())
            autoInvalidate();
        else
            autoErase();
        return;
    }
    _setTransform(*transform);
    invalidateBoundingBox();
    autoInvalidate();
}

void KRRRenderable::offsetTo(Point point)
{
    AffineTransform moved = m_transform->transformStruct();
    moved.tX = point.x;
    moved.tY = point.y;
    setTransform(AffineTransformObject::make(moved).get());
}

void KRRRenderable::offsetBy(Point delta)
{
    AffineTransform moved = m_transform->transformStruct();
    moved.tX += delta.x;
    moved.tY += delta.y;
    setTransform(AffineTransformObject::make(moved).get());
}

void KRRRenderable::temporarilyOffsetBy(Point delta)
{
    setAutoInvalidates(false);
    m_cachedTransform = AffineTransformObject::make(m_transform->transformStruct());
    offsetBy(delta);
}

void KRRRenderable::discardTemporaryOffset()
{
    Ref<AffineTransformObject> saved = std::move(m_cachedTransform);
    setTransform(saved.get());
    setAutoInvalidates(true);
}

void KRRRenderable::rotateByRadians(float radians, Point pivot)
{
    Ref<AffineTransformObject> about = AffineTransformObject::make();
    about->translateXBy(pivot.x, pivot.y);
    about->rotateByRadians(radians);
    about->translateXBy(-pivot.x, -pivot.y);
    _appendTransform(about->transformStruct());
}

void KRRRenderable::scaleXBy(float sx, float sy, Point pivot)
{
    Ref<AffineTransformObject> about = AffineTransformObject::make();
    about->translateXBy(pivot.x, pivot.y);
    about->scaleXBy(sx, sy);
    about->translateXBy(-pivot.x, -pivot.y);
    _appendTransform(about->transformStruct());
}

void KRRRenderable::_appendTransform(const AffineTransform& transform)
{
    Ref<AffineTransformObject> combined = AffineTransformObject::make(m_transform->transformStruct());
    combined->appendTransform(transform);
    setTransform(combined.get());
}

void KRRRenderable::setNaturalSize(Size size)
{
    m_naturalSize = size;
    invalidateBoundingBox();
}

void KRRRenderable::affineTransformWillBeModified(KRRCOWAffineTransform* transform)
{
    if (transform == m_transform.get()) {
        // The caller changes the object it holds; the renderable keeps the unchanged value, so a
        // later setTransform with the changed object compares against what is drawn.
        Ref<KRRCOWAffineTransform> copy = KRRCOWAffineTransform::makeWithTransform(*transform);
        copy->setDelegate(this);
        m_transform = std::move(copy);
    }
    transform->setDelegate(nullptr);
}

// Bounds.

Rect KRRRenderable::computeGeometricBounds()
{
    return boundsOfTransformedRect(*m_transform, naturalBounds());
}

Rect KRRRenderable::computeAlignmentBounds()
{
    return geometricBounds();
}

Rect KRRRenderable::computeEffectedBounds()
{
    return alignmentBounds();
}

Rect KRRRenderable::geometricBounds()
{
    if (m_geometricBoundsInvalid) {
        m_geometricBounds = computeGeometricBounds();
        m_geometricBoundsInvalid = false;
    }
    return m_geometricBounds;
}

Rect KRRRenderable::alignmentBounds()
{
    if (m_alignmentBoundsInvalid) {
        m_alignmentBounds = computeAlignmentBounds();
        m_alignmentBoundsInvalid = false;
        KRU_ASSERT(KRRRectIsFinite(m_alignmentBounds), "renderable %@ computed invalid alignment bounds: %@",
                   description(), krrRenderableRectText(m_alignmentBounds));
    }
    return m_alignmentBounds;
}

Rect KRRRenderable::effectedBounds()
{
    if (m_effectedBoundsAreOverridden)
        return m_effectedBoundsOverride;
    if (!m_effectedBoundsValid) {
        m_effectedBounds = computeEffectedBounds();
        m_effectedBoundsValid = true;
    }
    return m_effectedBounds;
}

Rect KRRRenderable::shadowBoundsForRect(const Rect& rect)
{
    if (!m_shadow)
        return rect;
    Point vector;
    KRROriginRotate(m_shadow->offset(), float(double(m_shadow->angle()) * 0.017453292519943295), &vector);
    if (m_canvas) {
        if (Ref<AffineTransformObject> extra = m_canvas->additionalShadowTransform())
            vector = extra->transformPoint(vector);
    }
    const float radius = float(m_shadow->radius());
    const Rect shadowRect = offsetRect(insetRect(rect, -radius, -radius), vector.x, vector.y);
    return unionRect(rect, shadowRect);
}

Rect KRRRenderable::erasableBounds()
{
    return unionRect(shadowBoundsForRect(alignmentBounds()), geometricBounds());
}

Rect KRRRenderable::shadowBounds()
{
    const Rect bounds = alignmentBounds();
    if (!hasShadow())
        return bounds;
    Point vector;
    KRROriginRotate(m_shadow->offset(), float(double(m_shadow->angle()) * kKRRRenderablePi / 180.0), &vector);
    const float radius = float(m_shadow->radius());
    return offsetRect(insetRect(bounds, -radius, -radius), vector.x, vector.y);
}

Ref<BezierPath> KRRRenderable::geometricBoundsAsPath() const
{
    return transformedRectAsPath(*m_transform, naturalBounds());
}

void KRRRenderable::translateBoundingBox(Point delta)
{
    m_alignmentBounds = offsetRect(m_alignmentBounds, delta.x, delta.y);
    m_geometricBounds = offsetRect(m_geometricBounds, delta.x, delta.y);
    invalidateEffectedBounds();
}

void KRRRenderable::invalidateBoundingBox()
{
    m_alignmentBoundsInvalid = true;
    m_geometricBoundsInvalid = true;
    invalidateEffectedBounds();
}

void KRRRenderable::invalidateEffectedBounds()
{
    m_effectedBoundsValid = false;
    if (m_effectGroupRenderable)
        m_effectGroupRenderable->invalidateBoundingBox();
}

void KRRRenderable::setOverriddenEffectedBounds(const Rect& bounds)
{
    m_effectedBoundsOverride = bounds;
    m_effectedBoundsAreOverridden = true;
}

void KRRRenderable::viewScaleDidChange()
{
    invalidateEffectedBounds();
}

Point KRRRenderable::center()
{
    return KRRCenterOfRect(geometricBounds());
}

float KRRRenderable::angleWithFlip(bool flip) const
{
    const AffineTransform& t = m_transform->transformStruct();
    if (!KRRTransformMirrors(t))
        return float(std::atan2(double(t.m12), double(t.m11)));
    const double mirrored = std::atan2(double(-t.m12), double(-t.m11));
    return float(flip ? mirrored + kKRRRenderablePi : mirrored);
}

bool KRRRenderable::isAxisAligned() const
{
    const float degrees = float(double(angle()) * 57.29577951308232);
    const float whole = KRRRound(degrees);
    return degrees == whole && std::fmod(double(whole), 90.0) == 0;
}

bool KRRRenderable::containsPoint(Point point)
{
    const AffineTransform& t = m_transform->transformStruct();
    if (krrRenderableIsDegenerate(t))
        return false;
    return pointInRect(transformPoint(krrRenderableInverse(t), point), naturalBounds());
}

bool KRRRenderable::intersectsRect(const Rect& rect)
{
    return ::intersectsRect(rect, geometricBounds());
}

// Appearance.

void KRRRenderable::setOpacity(float opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    autoErase();
}

float KRRRenderable::opacityForCompositorLayer() const
{
    if (m_effectGroupRenderable && m_effectGroupRenderable->handlesOpacityForRenderables())
        return 1.0f;
    return opacity();
}

void KRRRenderable::setShadow(KRRShadow* shadow)
{
    Ref<KRRShadow> stored = shadow && shadow->enabled() ? Ref<KRRShadow>::retain(shadow) : Ref<KRRShadow>();
    const bool rebuild = (!m_shadow && stored) || (m_shadow && m_shadow->differenceRequiresRebuilding(stored.get()));
    autoErase();
    m_shadow = std::move(stored);
    if (rebuild && m_autoInvalidates)
        invalidateShadow();
    else
        autoErase();
}

bool KRRRenderable::hasShadow() const
{
    return m_shadow && m_shadow->enabled();
}

void KRRRenderable::invalidateShadow()
{
    invalidate();
}

void KRRRenderable::_setUpBlendInContext(GraphicsContext&)
{
}

// Redisplay.

void KRRRenderable::autoErase()
{
    if (m_autoInvalidates)
        erase();
}

void KRRRenderable::autoInvalidate()
{
    if (m_autoInvalidates)
        invalidate();
}

void KRRRenderable::erase()
{
    if (!m_canvas)
        return;
    // A margin and whole units, so that antialiased edges and rounding never leave a trace.
    const Rect dirty = integralRect(insetRect(erasableBounds(), -5.0f, -5.0f));
    m_canvas->setNeedsDisplayInRect(dirty);
    if (m_effectGroupRenderable)
        m_effectGroupRenderable->renderable(this, dirty, false);
    else
        m_canvas->invalidateSubcompositedRenderablesAbove(this, dirty);
}

void KRRRenderable::invalidate()
{
    // The content changes, so a texture made of it is stale.
    m_textureSession = nullptr;
    if (m_canvas && m_canvas->usesCompositor())
        m_layer->setNeedsDisplay(true);
    if (m_canvas && m_canvas->respondsToInvalidateRenderable())
        m_canvas->invalidateRenderable(this);
    erase();
    if (m_effectGroupRenderable)
        m_effectGroupRenderable->renderable(this, erasableBounds(), true);
}

void KRRRenderable::setNeedsDisplayInRect(const Rect& rect)
{
    m_layer->setNeedsDisplayInRect(rect);
    const Rect inCanvas = shadowBoundsForRect(boundsOfTransformedRect(*m_transform, rect));
    if (m_canvas) {
        if (m_canvas->respondsToInvalidateRenderableInRect())
            m_canvas->invalidateRenderableInRect(this, inCanvas);
        m_canvas->setNeedsDisplayInRect(inCanvas);
    }
    if (m_effectGroupRenderable)
        m_effectGroupRenderable->renderable(this, inCanvas, true);
    else if (m_canvas)
        m_canvas->invalidateSubcompositedRenderablesAbove(this, inCanvas);
}

Rect KRRRenderable::setNeedsDisplayForSubcompositingInCanvasRect(const Rect& rect)
{
    KRRCOWAffineTransform* transform = m_transform.get();
    KRU_PARAMETER_ASSERT(transform);
    if (!transform || krrRenderableIsDegenerate(transform->transformStruct())) {
        if (m_effectGroupRenderable)
            m_effectGroupRenderable->renderable(this, rect, true);
        return rect;
    }
    m_layer->setNeedsDisplayInRect(::transformRect(krrRenderableInverse(transform->transformStruct()), rect));
    const Rect grown = shadowBoundsForRect(rect);
    if (m_effectGroupRenderable)
        m_effectGroupRenderable->renderable(this, grown, true);
    return grown;
}

void KRRRenderable::invalidateIfNeedsSubcomposite()
{
    if (needsSubcomposite())
        invalidate();
}

void KRRRenderable::invalidateForSubcompositingOnNextDraw()
{
    m_layer->deactivateTiles();
}

bool KRRRenderable::shouldInvalidateOnTranslation() const
{
    if (!dynamicallyTranslating() && m_canvas && KRRFractionalPart(m_canvas->viewScale()) != 0)
        return true;
    return needsSubcomposite();
}

// Interactive motion.

bool KRRRenderable::dynamicallyTranslating() const noexcept
{
    return m_effectGroupRenderable ? false : m_dynamicallyTranslating;
}

void KRRRenderable::setDynamicallyTranslating(bool translating, bool autoInvalidate)
{
    const bool ending = m_dynamicallyTranslating && !translating;
    const bool before = shouldInvalidateOnTranslation();
    m_dynamicallyTranslating = translating;
    if (autoInvalidate && ending && !before && shouldInvalidateOnTranslation())
        this->autoInvalidate();
}

void KRRRenderable::setDynamicallyTransforming(bool transforming)
{
    m_dynamicallyTransforming = transforming;
    if (!transforming)
        autoInvalidate();
}

// Subcompositing.

bool KRRRenderable::isBelowBlendingRenderable() const noexcept
{
    return m_isBelowBlendingRenderable || m_effectGroupRenderable;
}

void KRRRenderable::setIsAboveNonSubcompositableRenderable(bool above)
{
    if (above == m_isAboveNonSubcompositableRenderable)
        return;
    m_isAboveNonSubcompositableRenderable = above;
    invalidate();
}

void KRRRenderable::setIsBelowBlendingRenderable(bool below)
{
    if (below == m_isBelowBlendingRenderable)
        return;
    m_isBelowBlendingRenderable = below;
    invalidate();
}

Rect KRRRenderable::compositedBoundsInScaledCanvas()
{
    const float scale = viewScale();
    Rect bounds = integralRect(KRRMultiplyRectScalar(erasableBounds(), scale));
    if (hasClipRect())
        bounds = intersectionRect(bounds, KRRMultiplyRectScalar(m_clipRect, scale));
    return bounds;
}

bool KRRRenderable::shouldSubcompositeBehindRect(const Rect& rect)
{
    if (!canSubcomposite())
        return false;
    return ::intersectsRect(KRRMultiplyRectScalar(rect, viewScale()), compositedBoundsInScaledCanvas());
}

bool KRRRenderable::couldPotentiallyUseSmoothing() const
{
    if (!m_canvas)
        return false;
    return m_canvas->allowsFontSmoothing() && m_canvas->supportsSubcompositing()
        && !m_canvas->fontSmoothingTemporarilyDisabled() && !isBelowBlendingRenderable()
        && (isOpaqueForSmoothing() || !isAboveNonSubcompositableRenderable());
}

// Drawing.

void KRRRenderable::prepareToDraw()
{
    if (m_canvas && m_canvas->usesCompositor()) {
        setZoom(m_canvas->viewScale());
        m_layer->prepareToDraw();
    }
}

void KRRRenderable::addTexturesToArray(MutableArray& array)
{
    if (shadow()) {
        m_layer->addShadowTexturesToArray(array);
        m_layer->addShadowlessTexturesToArray(array);
    }
    m_layer->addTexturesToArray(array);
}

void KRRRenderable::addNonShadowTexturesToArray(MutableArray& array)
{
    if (shadow())
        m_layer->addShadowlessTexturesToArray(array);
    m_layer->addTexturesToArray(array);
}

void KRRRenderable::addLayersToArray(MutableArray* array)
{
    if (!array)
        return;
    m_layer->addLayerInfosToArray(*array);
    if (shadow()) {
        m_layer->addShadowInfosToArray(*array);
        m_layer->addShadowlessInfosToArray(*array);
    }
}

void KRRRenderable::addTexturesForTileCoordinates(KRRTileCoordinates coordinates, MutableArray& array)
{
    if (shadow()) {
        m_layer->addShadowTextureForTileCoordinates(coordinates, array);
        m_layer->addShadowlessTextureForTileCoordinates(coordinates, array);
    }
    m_layer->addTextureForTileCoordinates(coordinates, array);
}

void KRRRenderable::addNonShadowTexturesForTileCoordinates(KRRTileCoordinates coordinates, MutableArray& array)
{
    if (shadow())
        m_layer->addShadowlessTextureForTileCoordinates(coordinates, array);
    m_layer->addTextureForTileCoordinates(coordinates, array);
}

void KRRRenderable::setZoom(float zoom)
{
    if (m_canvas && m_canvas->usesCompositor())
        m_layer->setZoom(zoom);
}

void KRRRenderable::drawRect(const Rect&)
{
    if (GraphicsContext* context = GraphicsContext::current())
        renderIntoContext(*context);
}

void KRRRenderable::renderIntoContext(GraphicsContext&)
{
}

void KRRRenderable::renderLayeredIntoContext(GraphicsContext& context)
{
    const bool clipped = hasClipRect();
    if (clipped) {
        context.saveGState();
        context.clipToRect(m_clipRect);
    }
    const auto pass = [&](int mode) {
        m_layer->setRenderingMode(mode);
        beginLayer(context);
        renderIntoContext(context);
        endLayer(context);
    };
    if (!m_shadow || !m_layer->hasMixedContent()) {
        pass(KRRCompositorLayer::WholeRenderable);
    } else {
        // The parts without shadow first, so that the shadow-casting parts lie over them.
        pass(KRRCompositorLayer::ShadowlessPass);
        pass(KRRCompositorLayer::ShadowedPass);
    }
    if (clipped)
        context.restoreGState();
    m_layer->setRenderingMode(KRRCompositorLayer::NoPass);
}

bool KRRRenderable::_shouldLayer() const
{
    if (m_canvas && m_canvas->rendersBlackAndWhite())
        return false;
    return m_shadow || opacityForPrint() != 1.0f || hasBlend();
}

void KRRRenderable::beginLayer(GraphicsContext& context)
{
    if (!_shouldLayer())
        return;
    context.saveGState();
    context.setAlpha(opacityForPrint());
    if (m_shadow && m_layer->renderingMode() != KRRCompositorLayer::ShadowlessPass) {
        // The shadow is set on the current context; make sure that is the one drawn into.
        if (GraphicsContext::current() == &context) {
            KRRSetupShadow(*m_shadow, viewScale());
        } else {
            CurrentGraphicsContextScope current(&context, false);
            KRRSetupShadow(*m_shadow, viewScale());
        }
    }
    if (hasBlend())
        _setUpBlendInContext(context);
    context.clipToRect(erasableBounds());
    context.beginTransparencyLayer();
}

void KRRRenderable::endLayer(GraphicsContext& context)
{
    if (!_shouldLayer())
        return;
    context.endTransparencyLayer();
    context.restoreGState();
}

void KRRRenderable::prepareToDrawWithSubcompositingInRect(const Rect& rect)
{
    if (needsSubcomposite())
        subcompositeInRect(rect);
    if (!willUseSmoothing())
        return;
    if (GraphicsContext* context = GraphicsContext::current())
        context->setShouldSmoothFonts(true);
}

void KRRRenderable::addBitmapsToRenderingQualityInfo(KRRBitmapRenderingQualityInfo&)
{
}

Ref<KRRTextureSet> KRRRenderable::texture(KRXSessionContext* session)
{
    Ref<KRRTextureSet> set = m_texture.lock();
    if (set && session == m_textureSession)
        return set;
    m_textureSession = session;
    set = KRRTextureSet::create(session, false, 1.0f, nullptr);
    set->addRenderable(this, 0, 0);
    m_texture = WeakRef<KRRTextureSet>(set);
    return set;
}

bool KRRRenderable::getFrameForTime(const DisplayLinkTime&)
{
    return false;
}

Ref<Array> KRRRenderable::siblingRenderablesInGroup() const
{
    return nullptr;
}

// Compositing with GL.

bool KRRRenderable::p_enableGLClip()
{
    if (!hasClipRect())
        return true;
    if (!m_canvas)
        return false;
    const Rect visible = m_canvas->visibleRect();
    if (!::intersectsRect(m_clipRect, visible))
        return false;
    const float scale = m_canvas->viewScale();
    Rect scissor = KRRMultiplyRectScalar(m_clipRect, scale);
    scissor.origin = KRRSubtractPoints(scissor.origin, KRRMultiplyPointScalar(visible.origin, scale));
    if (KRXSessionContext* session = m_canvas->sessionContext())
        session->enableClipping(scissor);
    return true;
}

void KRRRenderable::p_disableGLClip()
{
    if (!hasClipRect() || !m_canvas)
        return;
    if (KRXSessionContext* session = m_canvas->sessionContext())
        session->disableClipping();
}

void KRRRenderable::blit()
{
    if (!p_enableGLClip())
        return;
    Ref<MutableArray> textures = MutableArray::make();
    addTexturesToArray(*textures);
    const float scale = 1.0f / viewScale();
    for (const Ref<Object>& texture : *textures)
        krrRenderableDrawTexture(*texture, scale);
    p_disableGLClip();
}

void KRRRenderable::blitShadow()
{
    if (!m_shadow)
        return;
    Ref<MutableArray> textures = MutableArray::make();
    m_layer->addShadowTexturesToArray(*textures);
    const float scale = 1.0f / viewScale();
    for (const Ref<Object>& texture : *textures)
        krrRenderableDrawTexture(*texture, scale);
}

void KRRRenderable::subcompositeInRect(const Rect& rect)
{
    Rect inCanvas = intersectionRect(boundsOfTransformedRect(*m_transform, rect), alignmentBounds());
    if (hasClipRect())
        inCanvas = intersectionRect(inCanvas, m_clipRect);
    GraphicsContext* context = GraphicsContext::current();
    if (m_canvas && context)
        m_canvas->subcompositeRenderablesBehind(this, inCanvas, *context);
}

Point KRRRenderable::p_visibleOrigin() const
{
    if (!m_canvas)
        return Point::zero();
    if (View* superview = m_canvas->superview())
        return m_canvas->convertPointFromView(superview->visibleRect().origin, superview);
    return m_canvas->visibleRect().origin;
}

void KRRRenderable::subcompositeBehindRect(const Rect& rect, GraphicsContext& context)
{
    if (!canSubcomposite()) {
        KRULog(1, "don't try to subcomposite a renderable if it doesn't support it: %@", description());
        return;
    }
    KRRCanvas* canvas = m_canvas;
    KRU_PARAMETER_ASSERT(canvas);
    const float scale = viewScale();
    const Point origin = p_visibleOrigin();
    prepareToSubcomposite();
    Rect area = rect;
    const bool clipped = hasClipRect();
    if (clipped) {
        area = intersectionRect(area, m_clipRect);
        context.saveGState();
        context.clipToRect(KRRMultiplyRectScalar(area, scale));
    }
    Ref<MutableArray> textures = MutableArray::make();
    addTexturesToArray(*textures);
    for (const Ref<Object>& object : *textures) {
        if (auto* texture = objectCast<KRRTileTexture>(object.get()))
            texture->drawImageInContext(context, origin, scale, area);
        else if (auto* allocation = objectCast<KRRSharedTileAllocation>(object.get()))
            allocation->drawImageInContext(context, origin, scale, area);
    }
    if (clipped)
        context.restoreGState();
}

// Images of the filter engine.

namespace {

Ref<FilterImage> krrTextureImageInCanvas(Object* texture, KRRCanvas* canvas)
{
    if (auto* tile = objectCast<KRRTileTexture>(texture))
        return tile->ixImageInCanvas(canvas);
    if (auto* allocation = objectCast<KRRSharedTileAllocation>(texture))
        return allocation->ixImageInCanvas(canvas);
    return nullptr;
}

Ref<FilterImage> krrCompositeTextureImages(const MutableArray& textures, KRRCanvas* canvas)
{
    Ref<MutableArray> images = MutableArray::make();
    for (const Ref<Object>& texture : textures) {
        if (Ref<FilterImage> image = krrTextureImageInCanvas(texture.get(), canvas))
            images->addObject(image);
    }
    return imageByCompositingImages(images.get());
}

} // namespace

Ref<FilterImage> KRRRenderable::ixImage()
{
    return ixImageIncludingShadowAndOpacity(true);
}

Ref<FilterImage> KRRRenderable::ixImageIncludingShadowAndOpacity(bool withShadow)
{
    prepareToDraw();
    Ref<FilterImage> image;
    if (m_layer->isMultiTiledWithMissingTiles()) {
        const Point origin = p_visibleOrigin();
        const Rect place =
            KRRMultiplyRectScalar(offsetRect(integralRect(alignmentBounds()), -origin.x, -origin.y), viewScale());
        Ref<Number> userInfo = Number::fromBool(withShadow);
        Ref<KRRRenderable> self = Ref<KRRRenderable>::retain(this);
        image = FilterImage::imageWithProvider(
            [self, userInfo](std::uint8_t* data, int bytesPerRow, unsigned x, unsigned y, unsigned width,
                             unsigned height) {
                self->provideImageData(data, bytesPerRow, x, y, width, height, userInfo.get());
            },
            unsigned(place.width()), unsigned(place.height()), m_layer->tileWidth(), m_layer->tileHeight());
        if (!image)
            return FilterImage::empty();
        // The provider's rows run down from the top: mirror them into place.
        image = image->imageByApplyingTransform({1, 0, 0, -1, place.minX(), place.minY() + place.height()});
    } else {
        Ref<MutableArray> textures = MutableArray::make();
        if (withShadow)
            addTexturesToArray(*textures);
        else
            addNonShadowTexturesToArray(*textures);
        image = krrCompositeTextureImages(*textures, m_canvas);
    }
    if (withShadow)
        image = imageByApplyingOpacity(*image, opacityForCompositorLayer());
    return image;
}

Ref<FilterImage> KRRRenderable::ixImageShadowOnly()
{
    prepareToDraw();
    if (!shadow())
        return nullptr;
    Ref<MutableArray> textures = MutableArray::make();
    m_layer->addShadowTexturesToArray(*textures);
    Ref<FilterImage> image = krrCompositeTextureImages(*textures, m_canvas);
    return imageByApplyingOpacity(*image, opacityForCompositorLayer());
}

void KRRRenderable::provideImageData(void* data, int bytesPerRow, unsigned x, unsigned y, unsigned width,
                                     unsigned height, const Object* userInfo)
{
    Ref<BitmapContext> context = BitmapContext::make(data, int(width), int(height), bytesPerRow,
                                                     BitmapContext::Format::PremultipliedARGB32);
    if (!context)
        return;
    context->clearRect(Rect::makeXYWH(0, 0, float(width), float(height)));
    const unsigned tileWidth = std::max(1u, m_layer->tileWidth());
    const unsigned tileHeight = std::max(1u, m_layer->tileHeight());
    KRRTileCoordinates coordinates;
    coordinates.mColumn = std::uint16_t(x / tileWidth);
    coordinates.mRow = std::uint16_t(y / tileHeight);
    context->saveGState();
    context->translateCTM(0, float(height) - float(tileHeight));
    int wide = 0;
    int high = 0;
    m_layer->getTilesWide(&wide, &high);
    // Tiles overlap their neighbours by a pixel; these offsets line the shared edges up.
    if (coordinates.mColumn == 0)
        context->translateCTM(-1, 0);
    if (int(coordinates.mRow) == high - 1)
        context->translateCTM(0, -1);
    Ref<MutableArray> textures = MutableArray::make();
    auto* withShadow = objectCast<Number>(const_cast<Object*>(userInfo));
    if (withShadow && withShadow->boolValue())
        addTexturesForTileCoordinates(coordinates, *textures);
    else
        addNonShadowTexturesForTileCoordinates(coordinates, *textures);
    // At full strength: the textures carry the layer's opacity, which the image gets once, after
    // the tiles are put together, as the textures' own images do.
    for (const Ref<Object>& texture : *textures) {
        if (auto* tile = objectCast<KRRTileTexture>(texture.get()))
            tile->drawImageInContext(*context, 1.0f);
        else if (auto* allocation = objectCast<KRRSharedTileAllocation>(texture.get()))
            allocation->drawImageInContext(*context, 1.0f);
    }
    context->restoreGState();
    context->flush();
}
