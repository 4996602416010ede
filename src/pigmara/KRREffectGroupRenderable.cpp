#include "KRREffectGroupRenderable.h"

#include "KRRAffineTransformAdditions.h"
#include "KRRCanvas.h"
#include "KRREffectGroupRenderableOwner.h"
#include "KRRFilterImageAdditions.h"
#include "KRRFilterInfo.h"
#include "KRRRenderableRef.h"
#include "KRRShadow.h"
#include "KRRSharedTilePool.h"
#include "KRRUtility.h"

#include "KRUAssert.h"
#include "KRUGraphicsContextSetUp.h"

#include "Array.h"
#include "BitmapContext.h"
#include "FilterImage.h"
#include "Format.h"
#include "ImageFilterContext.h"
#include "MutableArray.h"

#include <cmath>
#include <vector>

TV_DEFINE_CLASS(KRREffectGroupRenderable, KRRRenderable)

namespace {

// A member is a renderable or a reference to one. A reference answers for its own placement
// where it can (bounds it erases, subcompositing, direct drawing, the blit); everything else is
// its renderable's (KRRRenderableOfMember).
Rect krrGroupErasableBounds(Object* member)
{
    if (auto* ref = objectCast<KRRRenderableRef>(member))
        return ref->erasableBounds();
    auto* renderable = objectCast<KRRRenderable>(member);
    return renderable ? renderable->erasableBounds() : Rect::zero();
}

bool krrGroupNeedsSubcomposite(Object* member)
{
    if (auto* ref = objectCast<KRRRenderableRef>(member))
        return ref->needsSubcomposite();
    auto* renderable = objectCast<KRRRenderable>(member);
    return renderable && renderable->needsSubcomposite();
}

bool krrGroupCanSubcomposite(Object* member)
{
    if (auto* ref = objectCast<KRRRenderableRef>(member))
        return ref->canSubcomposite();
    auto* renderable = objectCast<KRRRenderable>(member);
    return renderable && renderable->canSubcomposite();
}

Rect krrGroupSetNeedsDisplayForSubcompositing(Object* member, const Rect& rect)
{
    if (auto* ref = objectCast<KRRRenderableRef>(member))
        return ref->setNeedsDisplayForSubcompositingInCanvasRect(rect);
    auto* renderable = objectCast<KRRRenderable>(member);
    return renderable ? renderable->setNeedsDisplayForSubcompositingInCanvasRect(rect) : rect;
}

void krrGroupRenderLayered(Object* member, GraphicsContext& context)
{
    if (auto* ref = objectCast<KRRRenderableRef>(member))
        ref->renderLayeredIntoContext(context);
    else if (auto* renderable = objectCast<KRRRenderable>(member))
        renderable->renderLayeredIntoContext(context);
}

void krrGroupBlit(Object* member)
{
    if (auto* ref = objectCast<KRRRenderableRef>(member))
        ref->blit();
    else if (auto* renderable = objectCast<KRRRenderable>(member))
        renderable->blit();
}

template <class Function>
void krrGroupEachRenderable(const Array* members, Function&& function)
{
    if (!members)
        return;
    for (const Ref<Object>& member : *members) {
        if (KRRRenderable* renderable = KRRRenderableOfMember(member.get()))
            function(*renderable);
    }
}

bool krrGroupRectsIntersect(const Rect& a, const Rect& b)
{
    return !intersectionRect(a, b).isEmpty();
}

QString krrGroupRectText(const Rect& rect)
{
    return formatted("{{%g, %g}, {%g, %g}}", double(rect.origin.x), double(rect.origin.y), double(rect.size.width),
                     double(rect.size.height));
}

bool krrGroupImageIsUsable(const FilterImage* image)
{
    if (!image || FilterImage::isNullRect(image->extent()))
        return false;
    return KRRRectIsFinite(image->extent());
}

} // namespace

Ref<KRREffectGroupRenderable> KRREffectGroupRenderable::create(KRREffectGroupRenderableOwner* owner)
{
    Ref<KRREffectGroupRenderable> group = Ref<KRREffectGroupRenderable>::adopt(new KRREffectGroupRenderable(owner));
    KRU_CPARAMETER_ASSERT(owner);
    return group;
}

KRREffectGroupRenderable::KRREffectGroupRenderable(KRREffectGroupRenderableOwner* owner) : m_owner(owner)
{
}

KRREffectGroupRenderable::~KRREffectGroupRenderable()
{
    krrGroupEachRenderable(m_renderables.get(), [](KRRRenderable& member) { member.setEffectGroupRenderable(nullptr); });
}

// Setup.

void KRREffectGroupRenderable::setRenderables(Array* renderables)
{
    if (renderables == m_renderables.get())
        return;
    if (renderables && m_renderables && renderables->isEqual(m_renderables.get()))
        return;
    if (!renderables && m_renderables && m_renderables->count() == 0)
        return;
    Ref<Array> incoming = Ref<Array>::retain(renderables);
    krrGroupEachRenderable(m_renderables.get(), [](KRRRenderable& member) { member.setEffectGroupRenderable(nullptr); });
    m_renderables = std::move(incoming);
    krrGroupEachRenderable(m_renderables.get(), [this](KRRRenderable& member) { member.setEffectGroupRenderable(this); });
    invalidateBoundingBox();
    invalidate();
    p_releaseCachedPreBlendImage();
}

void KRREffectGroupRenderable::setFilterReps(Array* filterReps)
{
    if (filterReps == m_filterReps.get())
        return;
    erase();
    m_filterReps = Ref<Array>::retain(filterReps);
    invalidateBoundingBox();
    invalidate();
    p_releaseCachedPreBlendImage();
}

void KRREffectGroupRenderable::setBlendMode(int blendMode)
{
    if (blendMode == m_blendMode)
        return;
    m_blendMode = blendMode;
    invalidate();
}

void KRREffectGroupRenderable::setOpacity(float opacity)
{
    const float old = this->opacity();
    KRRRenderable::setOpacity(opacity);
    // Without a blend the compositor applies the opacity to the layer as it is.
    if (old != opacity && hasBlend())
        autoInvalidate();
}

// Derived answers.

bool KRREffectGroupRenderable::hasVisibleFilters() const
{
    if (!m_filterReps)
        return false;
    for (const Ref<Object>& object : *m_filterReps) {
        auto* rep = objectCast<KRRFilterRep>(object.get());
        if (rep && rep->filterInfo() && rep->filterInfo()->isVisible())
            return true;
    }
    return false;
}

bool KRREffectGroupRenderable::handlesOpacityForRenderables() const
{
    if (m_actsAsReflectionOfUnshadowed || m_hasIndependentOpacity)
        return false;
    return hasBlend() || hasVisibleFilters();
}

float KRREffectGroupRenderable::opacityForCompositorLayer() const
{
    // A blended picture carries the opacity itself (see drawRect).
    if (hasBlend())
        return 1.0f;
    return KRRRenderable::opacityForCompositorLayer();
}

float KRREffectGroupRenderable::opacityForPrint() const
{
    if (m_actsAsReflectionOfUnshadowed)
        return 1.0f;
    return KRRRenderable::opacityForPrint();
}

bool KRREffectGroupRenderable::needsSubcomposite() const
{
    KRRCanvas* canvas = this->canvas();
    return hasBlend() && KRRCanvas::allowsBlending() && canvas && canvas->supportsSubcompositing();
}

bool KRREffectGroupRenderable::canSubcomposite() const
{
    if (!KRRRenderable::canSubcomposite())
        return false;
    if (!m_renderables)
        return true;
    for (const Ref<Object>& member : *m_renderables) {
        if (!krrGroupCanSubcomposite(member.get()))
            return false;
    }
    return true;
}

bool KRREffectGroupRenderable::shouldInvalidateOnTranslation() const
{
    // A blended picture depends on what lies behind it.
    if (hasBlend())
        return true;
    return KRRRenderable::shouldInvalidateOnTranslation();
}

void KRREffectGroupRenderable::setCanvas(KRRCanvas* canvas)
{
    KRRRenderable::setCanvas(canvas);
    krrGroupEachRenderable(m_renderables.get(), [canvas](KRRRenderable& member) { member.setCanvas(canvas); });
}

Ref<Array> KRREffectGroupRenderable::siblingRenderablesInGroup() const
{
    return m_owner ? m_owner->siblingRenderablesInGroup() : nullptr;
}

QString KRREffectGroupRenderable::description() const
{
    QString text = KRRRenderable::description();
    const QString members = formatted(" renderables:%@", m_renderables ? m_renderables->description() : QStringLiteral("(null)"));
    if (text.size() > 1)
        text.insert(text.size() - 1, members);
    else
        text.append(members);
    return text;
}

// Invalidation.

int KRREffectGroupRenderable::p_indexOfMember(const KRRRenderable* renderable) const
{
    if (!m_renderables)
        return -1;
    int index = 0;
    for (const Ref<Object>& member : *m_renderables) {
        if (member.get() == renderable)
            return index;
        if (auto* ref = objectCast<KRRRenderableRef>(member.get()); ref && ref->isRefForRenderable(renderable))
            return index;
        if (auto* plain = objectCast<KRRRenderable>(member.get()); plain && plain->isRefForRenderable(renderable))
            return index;
        ++index;
    }
    return -1;
}

void KRREffectGroupRenderable::renderable(KRRRenderable* r, const Rect& rect, bool forInvalidate)
{
    KRU_PARAMETER_ASSERT(r);
    const int index = p_indexOfMember(r);
    if (index < 0) {
        KRU_FAIL("KRREffectGroupRenderable invalidated by an incorrect renderable");
        return;
    }
    Rect dirty = rect;
    for (std::size_t i = std::size_t(index) + 1; i < m_renderables->count(); ++i) {
        Object* above = m_renderables->objectAtIndex(i).get();
        if (krrGroupNeedsSubcomposite(above) && krrGroupRectsIntersect(krrGroupErasableBounds(above), dirty))
            dirty = krrGroupSetNeedsDisplayForSubcompositing(above, dirty);
    }
    const bool renewsPicture = forInvalidate || (m_owner && m_owner->isGroup());
    if (renewsPicture)
        p_releaseCachedPreBlendImage();
    dirty = p_filteredBoundsOfCanvasRect(dirty);
    if (renewsPicture)
        dirty = setNeedsDisplayForSubcompositingInCanvasRect(dirty);
    if (KRRCanvas* canvas = this->canvas()) {
        canvas->setNeedsDisplayInRect(dirty);
        canvas->invalidateSubcompositedRenderablesAbove(this, dirty);
    }
}

// Passing on.

void KRREffectGroupRenderable::prepareToDraw()
{
    krrGroupEachRenderable(m_renderables.get(), [](KRRRenderable& member) { member.prepareToDraw(); });
    KRRRenderable::prepareToDraw();
}

void KRREffectGroupRenderable::flushCompositorLayer()
{
    krrGroupEachRenderable(m_renderables.get(), [](KRRRenderable& member) { member.flushCompositorLayer(); });
    KRRRenderable::flushCompositorLayer();
    p_releaseCachedPreBlendImage();
}

void KRREffectGroupRenderable::setClipRect(const Rect& rect)
{
    KRRRenderable::setClipRect(rect);
    krrGroupEachRenderable(m_renderables.get(), [&rect](KRRRenderable& member) { member.setClipRect(rect); });
}

void KRREffectGroupRenderable::addBitmapsToRenderingQualityInfo(KRRBitmapRenderingQualityInfo& info)
{
    krrGroupEachRenderable(m_renderables.get(),
                           [&info](KRRRenderable& member) { member.addBitmapsToRenderingQualityInfo(info); });
    KRRRenderable::addBitmapsToRenderingQualityInfo(info);
}

void KRREffectGroupRenderable::viewScaleDidChange()
{
    krrGroupEachRenderable(m_renderables.get(), [](KRRRenderable& member) { member.viewScaleDidChange(); });
}

void KRREffectGroupRenderable::blit()
{
    if (m_actsAsReflectionOfUnshadowed && m_renderables) {
        for (const Ref<Object>& member : *m_renderables)
            krrGroupBlit(member.get());
    }
    KRRRenderable::blit();
}

void KRREffectGroupRenderable::temporarilyOffsetBy(Point delta)
{
    if (m_actsAsReflectionOfUnshadowed)
        krrGroupEachRenderable(m_renderables.get(), [delta](KRRRenderable& member) { member.temporarilyOffsetBy(delta); });
    KRRRenderable::temporarilyOffsetBy(delta);
}

void KRREffectGroupRenderable::discardTemporaryOffset()
{
    if (m_actsAsReflectionOfUnshadowed)
        krrGroupEachRenderable(m_renderables.get(), [](KRRRenderable& member) { member.discardTemporaryOffset(); });
    KRRRenderable::discardTemporaryOffset();
}

void KRREffectGroupRenderable::subcompositeBehindRect(const Rect& rect, GraphicsContext& context)
{
    if (m_actsAsReflectionOfUnshadowed) {
        krrGroupEachRenderable(m_renderables.get(),
                               [&](KRRRenderable& member) { member.subcompositeBehindRect(rect, context); });
    }
    KRRRenderable::subcompositeBehindRect(rect, context);
}

void KRREffectGroupRenderable::addLayersToArray(MutableArray* array)
{
    KRRRenderable::addLayersToArray(array);
    if (!m_actsAsReflectionOfUnshadowed || !m_renderables)
        return;
    for (std::size_t i = m_renderables->count(); i-- > 0;) {
        if (KRRRenderable* member = KRRRenderableOfMember(m_renderables->objectAtIndex(i).get()))
            member->addLayersToArray(array);
    }
}

// Bounds.

Rect KRREffectGroupRenderable::computeGeometricBounds()
{
    Rect bounds = Rect::zero();
    krrGroupEachRenderable(m_renderables.get(),
                           [&bounds](KRRRenderable& member) { bounds = unionRect(bounds, member.geometricBounds()); });
    return bounds;
}

Rect KRREffectGroupRenderable::computeAlignmentBounds()
{
    Rect bounds = Rect::zero();
    krrGroupEachRenderable(m_renderables.get(), [&bounds](KRRRenderable& member) {
        // A member with no width or height still counts while nothing else has.
        const Rect own = member.alignmentBounds();
        bounds = bounds == Rect::zero() ? own : unionRect(bounds, own);
    });
    return p_filteredBoundsOfCanvasRect(bounds);
}

Rect KRREffectGroupRenderable::computeEffectedBounds()
{
    Rect bounds = Rect::zero();
    krrGroupEachRenderable(m_renderables.get(),
                           [&bounds](KRRRenderable& member) { bounds = unionRect(bounds, member.effectedBounds()); });
    KRU_ASSERT(KRRRectIsFinite(bounds), "renderable %@ computed invalid renderable effected bounds: %@", description(),
               krrGroupRectText(bounds));
    return bounds;
}

// Filters.

KRRFilterTransforms KRREffectGroupRenderable::p_computeFilterTransformsWithScaledEffectedBounds(const Rect& bounds) const
{
    KRRFilterTransforms transforms;
    // The vertical mirror of the bounds onto themselves: y goes to 2·minY + height − y.
    transforms.flip = {1, 0, 0, -1, 0, 2 * bounds.minY() + bounds.height()};
    transforms.inverseFlip = invert(transforms.flip).value_or(transforms.flip);
    transforms.transform = transform() ? transform()->transformStruct() : AffineTransform::identity();
    transforms.inverseTransform = invert(transforms.transform).value_or(transforms.transform);
    return transforms;
}

Ref<FilterImage> KRREffectGroupRenderable::p_applyFiltersToIXImage(const FilterImage& image, float scale)
{
    const Rect effected = KRRMultiplyRectScalar(effectedBounds(), scale);
    const KRRFilterTransforms transforms = p_computeFilterTransformsWithScaledEffectedBounds(effected);
    return imageByApplyingFilterReps(image, m_filterReps.get(), transforms, effected, scale,
                                     !m_actsAsReflectionOfUnshadowed);
}

Ref<FilterImage> KRREffectGroupRenderable::applyFiltersToIXImage(const FilterImage& image)
{
    return p_applyFiltersToIXImage(image, viewScale());
}

Rect KRREffectGroupRenderable::p_filteredBoundsOfCanvasRect(const Rect& rect)
{
    if (!hasVisibleFilters() || !(rect.width() > 0) || !(rect.height() > 0))
        return rect;
    const float scale = viewScale();
    const Rect scaled = integralRect(KRRMultiplyRectScalar(rect, scale));
    Ref<FilterImage> probe = FilterImage::imageWithColor(1, 1, 1, 1)->imageByCroppingToRect(scaled);
    Ref<FilterImage> output = p_applyFiltersToIXImage(*probe, scale);
    if (!krrGroupImageIsUsable(output.get()))
        return rect;
    const Rect spread = KRRMultiplyRectScalar(output->extent(), 1.0f / scale);
    if (spread.width() > 0 && spread.height() > 0)
        return unionRect(rect, spread);
    return rect;
}

Ref<FilterImage> KRREffectGroupRenderable::p_filteredImageFromCompositorLayersWithViewScale(float scale)
{
    Ref<MutableArray> images = MutableArray::make();
    // The reflection of unshadowed content is made from the members without their shadows.
    const bool withShadow = !m_actsAsReflectionOfUnshadowed;
    krrGroupEachRenderable(m_renderables.get(), [&](KRRRenderable& member) {
        if (Ref<FilterImage> image = member.ixImageIncludingShadowAndOpacity(withShadow))
            images->addObject(image);
    });
    Ref<FilterImage> composite = imageByCompositingImages(images.get());
    if (KRRCanvas* canvas = this->canvas()) {
        const Point offset = canvas->scrollOffsetInWindowCoordinates();
        composite = composite->imageByApplyingTransform(AffineTransform::translation(offset.x, offset.y));
    }
    return p_applyFiltersToIXImage(*composite, scale);
}

QImage KRREffectGroupRenderable::p_preBlendImageRefInCanvasRect(const Rect& canvasRect, const Rect& scaled, float scale)
{
    const Rect group = integralRect(KRRMultiplyRectScalar(erasableBounds(), scale));
    const int groupWidth = int(group.width());
    const int groupHeight = int(group.height());
    if (!m_cachedPreBlendImage.isNull() && m_cachedPreBlendImage.width() == groupWidth
        && m_cachedPreBlendImage.height() == groupHeight) {
        // The cache's rows run from the bottom of the group up.
        const Rect inCache = KRRFlipRect(offsetRect(scaled, -group.minX(), -group.minY()),
                                         Rect::makeXYWH(0, 0, float(groupWidth), float(groupHeight)));
        const QRect part(int(inCache.minX()), int(inCache.minY()), int(inCache.width()), int(inCache.height()));
        if (m_cachedPreBlendImage.rect().contains(part) && !part.isEmpty())
            return m_cachedPreBlendImage.copy(part);
    }

    QImage image;
    KRRCanvas* canvas = this->canvas();
    if (hasVisibleFilters()) {
        Ref<FilterImage> filtered = p_filteredImageFromCompositorLayersWithViewScale(scale);
        if (canvas) {
            if (KRRSharedTilePool* pool = canvas->sharedTilePool())
                pool->updateTexturesIfNecessary();
        }
        if (filtered) {
            if (ImageFilterContext* context = canvas ? canvas->IXContext() : nullptr)
                image = context->createImage(*filtered, scaled);
            else
                image = filtered->render(scaled);
        }
    } else {
        const int width = int(scaled.width());
        const int height = int(scaled.height());
        if (width > 0 && height > 0) {
            const int bytesPerRow = (width * 4 + 15) / 16 * 16;
            std::vector<std::uint8_t> pixels(std::size_t(bytesPerRow) * std::size_t(height), 0);
            if (Ref<BitmapContext> bitmap = BitmapContext::make(pixels.data(), width, height, bytesPerRow,
                                                                BitmapContext::Format::PremultipliedARGB32)) {
                bitmap->translateCTM(-scaled.minX(), -scaled.minY());
                if (m_renderables) {
                    for (const Ref<Object>& object : *m_renderables) {
                        KRRRenderable* member = KRRRenderableOfMember(object.get());
                        if (!member)
                            continue;
                        const Rect memberPixels =
                            integralRect(KRRMultiplyRectScalar(krrGroupErasableBounds(object.get()), scale));
                        if (krrGroupRectsIntersect(memberPixels, scaled))
                            member->subcompositeBehindRect(canvasRect, *bitmap);
                    }
                }
                bitmap->flush();
                image = bitmap->makeImage();
            }
        }
    }
    if (!image.isNull() && scaled == group)
        m_cachedPreBlendImage = image;
    return image;
}

float KRREffectGroupRenderable::p_renderingOversamplingFactorInContext(const GraphicsContext& context) const
{
    const float resolution = context.renderingResolution();
    return resolution > 0 ? resolution / 72.0f : 1.0f;
}

// Drawing.

void KRREffectGroupRenderable::drawRect(const Rect& rect)
{
    KRU_ASSERT(hasBlend() || hasVisibleFilters(), "KRREffectGroupRenderable is rendering, but has no effects and no blend");
    const Rect canvasRect = transform() ? boundsOfTransformedRect(*transform(), rect) : rect;
    const float scale = viewScale();
    const Rect scaled = integralRect(KRRMultiplyRectScalar(canvasRect, scale));
    const QImage picture = p_preBlendImageRefInCanvasRect(canvasRect, scaled, scale);
    GraphicsContext* context = GraphicsContext::current();
    if (picture.isNull() || !context)
        return;
    context->saveGState();
    if (hasBlend()) {
        context->setBlendMode(static_cast<BlendMode>(m_blendMode));
        context->setAlpha(opacity());
    }
    context->drawImage(KRRMultiplyRectScalar(scaled, 1.0f / scale), picture);
    context->restoreGState();
}

void KRREffectGroupRenderable::_setUpBlendInContext(GraphicsContext& context)
{
    context.setBlendMode(static_cast<BlendMode>(m_blendMode));
}

void KRREffectGroupRenderable::renderIntoContext(GraphicsContext& context)
{
    KRU_ASSERT(hasBlend() || hasVisibleFilters(), "KRREffectGroupRenderable is rendering, but has no effects and no blend");
    context.saveGState();
    if (!hasVisibleFilters()) {
        // The blend mode is already set on the context by the print layer.
        if (m_renderables) {
            for (const Ref<Object>& member : *m_renderables)
                krrGroupRenderLayered(member.get(), context);
        }
        context.restoreGState();
        return;
    }
    if (m_actsAsReflectionOfUnshadowed && m_renderables) {
        for (const Ref<Object>& member : *m_renderables)
            krrGroupRenderLayered(member.get(), context);
    }

    Rect united = Rect::zero();
    if (m_renderables) {
        for (const Ref<Object>& member : *m_renderables)
            united = unionRect(united, krrGroupErasableBounds(member.get()));
    }
    const float scale = viewScale() * p_renderingOversamplingFactorInContext(context);
    const Rect pixels = integralRect(KRRMultiplyRectScalar(united, scale));
    const int width = int(pixels.width());
    const int height = int(pixels.height());
    if (width <= 0 || height <= 0) {
        context.restoreGState();
        return;
    }
    const int bytesPerRow = (width * 4 + 15) / 16 * 16;
    std::vector<std::uint8_t> memory(std::size_t(bytesPerRow) * std::size_t(height), 0);
    Ref<BitmapContext> bitmap =
        BitmapContext::make(memory.data(), width, height, bytesPerRow, BitmapContext::Format::PremultipliedARGB32);
    if (!bitmap) {
        context.restoreGState();
        return;
    }
    bitmap->setShouldSmoothFonts(false);
    // Canvas space grows downwards: flip, then place the united bounds at the origin.
    bitmap->translateCTM(0, float(height));
    bitmap->scaleCTM(1, -1);
    bitmap->translateCTM(-pixels.minX(), -pixels.minY());
    bitmap->scaleCTM(scale, scale);
    {
        const KRUNSGraphicsContextState state = KRUSetUpNSGraphicsContextForCGContext(bitmap.get());
        if (m_renderables) {
            for (const Ref<Object>& member : *m_renderables) {
                KRRRenderable* renderable = KRRRenderableOfMember(member.get());
                Ref<KRRShadow> shadow;
                bool autoInvalidates = false;
                if (m_actsAsReflectionOfUnshadowed && renderable) {
                    // Only for this drawing: the member's look does not change.
                    shadow = Ref<KRRShadow>::retain(renderable->shadow());
                    autoInvalidates = renderable->autoInvalidates();
                    renderable->setAutoInvalidates(false);
                    renderable->setShadow(nullptr);
                }
                krrGroupRenderLayered(member.get(), *bitmap);
                if (m_actsAsReflectionOfUnshadowed && renderable) {
                    renderable->setShadow(shadow.get());
                    renderable->setAutoInvalidates(autoInvalidates);
                }
            }
        }
        KRUTearDownNSGraphicsContextWithState(state);
    }
    bitmap->flush();
    const QImage picture = bitmap->makeImage();
    bitmap = nullptr;

    Ref<FilterImage> source = FilterImage::imageWithBitmap(picture);
    Ref<FilterImage> filtered;
    if (source) {
        source = imageByFlippingImage(*source)->imageByApplyingTransform(
            AffineTransform::translation(pixels.minX(), pixels.minY()));
        filtered = p_applyFiltersToIXImage(*source, scale);
    }
    if (!krrGroupImageIsUsable(filtered.get())) {
        context.restoreGState();
        return;
    }
    Ref<ImageFilterContext> filters = ImageFilterContext::makeWithGraphicsContext(&context, true);
    context.scaleCTM(1.0f / scale, 1.0f / scale);
    filters->drawImage(*filtered, filtered->extent(), filtered->extent());
    context.restoreGState();
}
