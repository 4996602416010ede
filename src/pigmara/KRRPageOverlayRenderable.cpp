#include "KRRPageOverlayRenderable.h"

#include "KRRContainerBorderAnimation.h"
#include "KRRUtility.h"

#include "KRUImageAdditions.h"
#include "KRUPointerKeyDictionary.h"

#include "Array.h"
#include "BezierPath.h"
#include "BezierPathDrawing.h"
#include "Bundle.h"
#include "Color.h"
#include "GraphicsContext.h"
#include "Image.h"
#include "ImageDrawing.h"
#include "MutableArray.h"
#include "Value.h"

TV_DEFINE_CLASS(KRRPageOverlayRenderable, KRRRenderable)

namespace {

/// A path shows when it has elements and its bounds are not empty.
bool overlayPathShows(const BezierPath* path)
{
    return path && !path->isEmpty() && !path->bounds().isEmpty();
}

const Color& overlayDropTargetBlue()
{
    static const Ref<Color> blue = Color::calibratedRGB(0.0f, 0.4901961f, 1.0f, 1.0f);
    return *blue;
}

} // namespace

Ref<KRRPageOverlayRenderable> KRRPageOverlayRenderable::make()
{
    return Ref<KRRPageOverlayRenderable>::adopt(new KRRPageOverlayRenderable);
}

KRRPageOverlayRenderable::KRRPageOverlayRenderable() = default;
KRRPageOverlayRenderable::~KRRPageOverlayRenderable() = default;

// Setters.

void KRRPageOverlayRenderable::setRectField(Rect& field, const Rect& bounds)
{
    if (bounds == field)
        return;
    // The old area must go before the new one is drawn; an empty one showed nothing.
    if (!field.isEmpty())
        invalidate();
    field = bounds;
    if (!field.isEmpty())
        invalidate();
}

void KRRPageOverlayRenderable::setPrintableBounds(const Rect& bounds)
{
    setRectField(m_printableBounds, bounds);
}

void KRRPageOverlayRenderable::setPageDropTargetBounds(const Rect& bounds)
{
    setRectField(m_pageDropTargetBounds, bounds);
}

void KRRPageOverlayRenderable::setPathField(Ref<BezierPath>& field, const BezierPath* path)
{
    if (!path && !field)
        return;
    if (path && field && path->isEqual(field.get()))
        return;
    if (overlayPathShows(field.get()))
        setNeedsDisplayInRect(field->bounds());
    field = path ? objectCast<BezierPath>(path->copy()) : nullptr;
    if (overlayPathShows(field.get()))
        setNeedsDisplayInRect(field->bounds());
}

void KRRPageOverlayRenderable::setPathForContainerBorders(const BezierPath* path)
{
    setPathField(m_containerBordersPath, path);
}

void KRRPageOverlayRenderable::setPathForContainerDropTarget(const BezierPath* path)
{
    setPathField(m_containerDropTargetPath, path);
}

void KRRPageOverlayRenderable::setShowsOverflowIndicator(bool shows, Object* container, const Rect& frame)
{
    if (!container)
        return;
    Ref<Value> stored = m_overflowingContainerFramesByContainer
        ? objectCast<Value>(m_overflowingContainerFramesByContainer->objectForKey(container))
        : nullptr;
    if (stored && !(shows && stored->rectValue() == frame))
        setNeedsDisplayInRect(pOverflowIndicatorBoundsForContainerFrame(stored->rectValue()));
    if (shows) {
        if (!m_overflowingContainerFramesByContainer)
            m_overflowingContainerFramesByContainer = KRUPointerKeyDictionary::make();
        m_overflowingContainerFramesByContainer->setObject(Value::fromRect(frame), Ref<Object>::retain(container));
        setNeedsDisplayInRect(pOverflowIndicatorBoundsForContainerFrame(frame));
    } else if (m_overflowingContainerFramesByContainer) {
        m_overflowingContainerFramesByContainer->removeObjectForKey(container);
    }
}

void KRRPageOverlayRenderable::clearOverflowIndicators()
{
    if (!m_overflowingContainerFramesByContainer || m_overflowingContainerFramesByContainer->count() == 0)
        return;
    // Hiding removes entries, so walk the keys of a snapshot.
    Ref<Array> containers = m_overflowingContainerFramesByContainer->allKeys();
    for (const Ref<Object>& container : *containers)
        setShowsOverflowIndicator(false, container.get(), Rect::zero());
}

void KRRPageOverlayRenderable::addAnimatedContainerBorder(const Rect& rect, float intensity)
{
    if (!m_containerBorderAnimations)
        m_containerBorderAnimations = MutableArray::make();
    m_containerBorderAnimations->addObject(KRRContainerBorderAnimation::create(rect, intensity));
    setNeedsDisplayInRect(rect);
}

void KRRPageOverlayRenderable::clearAnimatedContainerBorders()
{
    if (!m_containerBorderAnimations)
        return;
    Ref<MutableArray> animations = std::move(m_containerBorderAnimations);
    for (const Ref<Object>& entry : *animations) {
        if (auto* animation = objectCast<KRRContainerBorderAnimation>(entry.get()))
            setNeedsDisplayInRect(animation->borderRect());
    }
}

// Renderable overrides.

bool KRRPageOverlayRenderable::willDrawAnything() const
{
    return pShouldRenderNonPrintableBounds() || pShouldRenderContainerBorders()
        || pShouldRenderAnimatingContainerBorders() || pShouldRenderOverflowIndicators()
        || pShouldRenderContainerDropTarget() || pShouldRenderPageDropTarget();
}

void KRRPageOverlayRenderable::prepareToDraw()
{
    if (willDrawAnything()) {
        KRRRenderable::prepareToDraw();
        return;
    }
    // An overlay covers a whole page: holding tiles for nothing would waste a page of pixels.
    flushCompositorLayer();
}

void KRRPageOverlayRenderable::setClipRect(const Rect&)
{
}

void KRRPageOverlayRenderable::drawRect(const Rect& rect)
{
    if (GraphicsContext* context = GraphicsContext::current())
        pRenderRect(rect, *context);
}

void KRRPageOverlayRenderable::renderIntoContext(GraphicsContext& context)
{
    pRenderRect(naturalBounds(), context);
}

// Overflow indicator geometry.

Image* KRRPageOverlayRenderable::pOverflowIndicatorImage()
{
    static const Ref<Image> image = [] {
        Ref<Bundle> bundle = Bundle::forClass(staticClass());
        return bundle ? imageNamedInBundle(QStringLiteral("HeaderFooterOverflow"), bundle.get()) : nullptr;
    }();
    return image.get();
}

Size KRRPageOverlayRenderable::pScaledOverflowIndicatorSize() const
{
    Image* image = pOverflowIndicatorImage();
    if (!image)
        return Size{};
    const float factor = 1.0f / viewScale();
    return Size{image->size().width * factor, image->size().height * factor};
}

Rect KRRPageOverlayRenderable::pOverflowIndicatorBoundsForContainerFrame(const Rect& frame) const
{
    const Size size = pScaledOverflowIndicatorSize();
    return Rect::makeXYWH(frame.midX() - size.width / 2, frame.maxY() - size.height / 2, size.width, size.height);
}

// Tests of the six layers.

bool KRRPageOverlayRenderable::pShouldRenderNonPrintableBounds() const
{
    return !m_printableBounds.isEmpty();
}

bool KRRPageOverlayRenderable::pShouldRenderContainerBorders() const
{
    return overlayPathShows(m_containerBordersPath.get());
}

bool KRRPageOverlayRenderable::pShouldRenderAnimatingContainerBorders() const
{
    return m_containerBorderAnimations && m_containerBorderAnimations->count() > 0;
}

bool KRRPageOverlayRenderable::pShouldRenderOverflowIndicators() const
{
    return m_overflowingContainerFramesByContainer && m_overflowingContainerFramesByContainer->count() > 0
        && pOverflowIndicatorImage();
}

bool KRRPageOverlayRenderable::pShouldRenderContainerDropTarget() const
{
    return overlayPathShows(m_containerDropTargetPath.get());
}

bool KRRPageOverlayRenderable::pShouldRenderPageDropTarget() const
{
    return !m_pageDropTargetBounds.isEmpty();
}

// Drawing.

void KRRPageOverlayRenderable::pRenderRect(const Rect& dirty, GraphicsContext& context)
{
    context.saveGState();
    context.concatCTM(transform()->transformStruct());
    // The layers draw with the toolkit's operations, which paint into the current context.
    const bool isCurrent = GraphicsContext::current() == &context;
    if (!isCurrent)
        GraphicsContext::pushCurrent(&context, true);
    if (pShouldRenderNonPrintableBounds())
        pRenderNonPrintableBoundsInRect(dirty, context);
    if (pShouldRenderContainerBorders())
        pRenderContainerBordersInRect(dirty, context);
    if (pShouldRenderAnimatingContainerBorders())
        pRenderAnimatingContainerBordersInRect(dirty, context);
    if (pShouldRenderOverflowIndicators())
        pRenderOverflowIndicatorsInRect(dirty, context);
    if (pShouldRenderContainerDropTarget())
        pRenderContainerDropTargetInRect(dirty, context);
    if (pShouldRenderPageDropTarget())
        pRenderPageDropTargetInRect(dirty, context);
    if (!isCurrent)
        GraphicsContext::popCurrent();
    context.restoreGState();
}

void KRRPageOverlayRenderable::pRenderNonPrintableBoundsInRect(const Rect& dirty, GraphicsContext& context)
{
    const float s = viewScale();
    const Rect printable = offsetRect(m_printableBounds, -0.5f / s, -0.5f / s);
    Ref<BezierPath> veil = BezierPath::bezierPathWithRect(naturalBounds());
    veil->appendBezierPathWithRect(printable);
    veil->setWindingRule(BezierPath::WindingRule::EvenOdd);
    context.setFillColor(*Color::calibratedWhite(0.9f, 0.85f));
    context.fillPath(*veil);
    // The level is the 32-bit float written here, not 179/255.
    pStrokeOnePtRect(printable, *Color::calibratedWhite(0.70196f, 0.5f), dirty, context);
}

void KRRPageOverlayRenderable::pRenderContainerBordersInRect(const Rect& dirty, GraphicsContext& context)
{
    pStrokeOnePtPath(*m_containerBordersPath, *Color::calibratedWhite(0.0f, 0.5f), dirty, context);
}

void KRRPageOverlayRenderable::pRenderAnimatingContainerBordersInRect(const Rect& dirty, GraphicsContext& context)
{
    for (const Ref<Object>& entry : *m_containerBorderAnimations) {
        auto* animation = objectCast<KRRContainerBorderAnimation>(entry.get());
        if (!animation)
            continue;
        pStrokeOnePtRect(animation->borderRect(), *Color::calibratedWhite(0.0f, animation->intensity() * 0.5f), dirty,
                         context);
    }
}

void KRRPageOverlayRenderable::pRenderOverflowIndicatorsInRect(const Rect&, GraphicsContext& context)
{
    Image* image = pOverflowIndicatorImage();
    if (!image)
        return;
    const Size size = pScaledOverflowIndicatorSize();
    const float scale = viewScale();
    context.saveGState();
    context.setInterpolationQuality(InterpolationQuality::None);
    Ref<Array> frames = m_overflowingContainerFramesByContainer->allValues();
    for (const Ref<Object>& entry : *frames) {
        auto* value = objectCast<Value>(entry.get());
        if (!value)
            continue;
        const Rect frame = value->rectValue();
        // Composited upright with its lower-left corner here, which on the flipped page is the
        // bottom of the indicator area; one image pixel a device pixel, whatever the zoom.
        const Point point = KRRIntegralPoint(Point{frame.midX() - size.width / 2, frame.maxY() + size.height / 2});
        context.saveGState();
        context.translateCTM(point.x, point.y);
        context.scaleCTM(1.0f / scale, 1.0f / scale);
        compositeImageToPoint(*image, Point::zero(), Rect::zero(), CompositingOperation::SourceOver, 1.0f);
        context.restoreGState();
    }
    context.restoreGState();
}

void KRRPageOverlayRenderable::pRenderContainerDropTargetInRect(const Rect& dirty, GraphicsContext& context)
{
    pStrokeOnePtPath(*m_containerDropTargetPath, overlayDropTargetBlue(), dirty, context);
}

void KRRPageOverlayRenderable::pRenderPageDropTargetInRect(const Rect&, GraphicsContext& context)
{
    const float width = 2.0f / viewScale();
    Ref<BezierPath> path
        = BezierPath::bezierPathWithRect(insetRect(m_pageDropTargetBounds, width / 2, width / 2));
    path->setLineWidth(width);
    path->setLineCapStyle(BezierPath::LineCap::Butt);
    path->setLineJoinStyle(BezierPath::LineJoin::Miter);
    context.setStrokeColor(overlayDropTargetBlue());
    context.setLineAttributes(*path);
    context.strokePath(*path);
}

void KRRPageOverlayRenderable::pStrokeOnePtPath(BezierPath& path, const Color& color, const Rect& dirty,
                                                GraphicsContext& context)
{
    if (!::intersectsRect(path.bounds(), dirty))
        return;
    path.setLineWidth(1.0f / viewScale());
    path.setLineCapStyle(BezierPath::LineCap::Butt);
    path.setLineJoinStyle(BezierPath::LineJoin::Miter);
    context.setStrokeColor(color);
    context.saveGState();
    context.setLineAttributes(path);
    context.strokePath(path);
    context.restoreGState();
}

void KRRPageOverlayRenderable::pStrokeOnePtRect(const Rect& rect, const Color& color, const Rect& dirty,
                                                GraphicsContext& context)
{
    Ref<BezierPath> path = BezierPath::bezierPathWithRect(rect);
    pStrokeOnePtPath(*path, color, dirty, context);
}
