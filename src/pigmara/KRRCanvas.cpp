#include "KRRCanvas.h"

#include "KRRBitmapRenderingQualityInfo.h"
#include "KRRCompositorLayer.h"
#include "KRRCoverageArea.h"
#include "KRRRenderable.h"
#include "KRRRenderableRef.h"
#include "KRRSharedTileBlock.h"
#include "KRRSharedTilePool.h"
#include "KRRShadowUtility.h"
#include "KRRUtility.h"

#include "KRXSessionContext.h"

#include "KRUAssert.h"
#include "KRULog.h"
#include "KRUMutablePointerSet.h"

#include "AffineTransformObject.h"
#include "BezierPath.h"
#include "Array.h"
#include "Color.h"
#include "Exception.h"
#include "GLContext.h"
#include "GLPixelFormat.h"
#include "GraphicsContext.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "PointerValue.h"
#include "UserDefaults.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <vector>

TV_DEFINE_CLASS(KRRCanvas, KRRSubviewAbsolverView)

namespace {

bool krrCanvasDefaultBool(const char* key)
{
    return UserDefaults::standard().boolForKey(QString::fromLatin1(key));
}

std::vector<KRRRenderable*> krrCanvasRenderables(const Array& array)
{
    std::vector<KRRRenderable*> renderables;
    renderables.reserve(array.count());
    for (const Ref<Object>& object : array) {
        if (auto* renderable = dynamic_cast<KRRRenderable*>(object.get()))
            renderables.push_back(renderable);
    }
    return renderables;
}

/// A member of a canvas's list is a renderable or a reference; these answer for either.
bool krrCanvasMemberIsRefFor(Object* member, const KRRRenderable* renderable)
{
    if (auto* ref = objectCast<KRRRenderableRef>(member))
        return ref->isRefForRenderable(renderable);
    auto* plain = objectCast<KRRRenderable>(member);
    return plain && plain->isRefForRenderable(renderable);
}

Rect krrCanvasMemberErasableBounds(Object* member)
{
    if (auto* ref = objectCast<KRRRenderableRef>(member))
        return ref->erasableBounds();
    auto* plain = objectCast<KRRRenderable>(member);
    return plain ? plain->erasableBounds() : Rect::zero();
}

bool krrCanvasMemberHasBlend(Object* member)
{
    if (auto* ref = objectCast<KRRRenderableRef>(member))
        return ref->hasBlend();
    auto* plain = objectCast<KRRRenderable>(member);
    return plain && plain->hasBlend();
}

Ref<Array> krrCanvasMemberSiblings(Object* member)
{
    KRRRenderable* renderable = KRRRenderableOfMember(member);
    return renderable ? renderable->siblingRenderablesInGroup() : nullptr;
}

bool krrCanvasArrayHoldsIdentical(const Array* array, const Object* object)
{
    if (!array)
        return false;
    for (const Ref<Object>& member : *array) {
        if (member.get() == object)
            return true;
    }
    return false;
}

// The shut-off threshold is cached once it is positive; until then every call reads the default.
std::atomic<double> gKRRCanvasShutOffThreshold{0.0};

} // namespace

Ref<KRRCanvas> KRRCanvas::create(const Rect& frame)
{
    return Ref<KRRCanvas>::adopt(new KRRCanvas(frame));
}

KRRCanvas::KRRCanvas(const Rect& frame)
    : KRRSubviewAbsolverView(frame)
    , m_registeredRenderables(KRUMutablePointerSet::make())
{
    setUsesCompositor(true);
    if (krrCanvasDefaultBool("KRRAcceleratedCanvas"))
        setAccelerated(true);
    if (krrCanvasDefaultBool("KRRFilterForShadow"))
        m_wantsFilterForShadow = true;
    if (krrCanvasDefaultBool("KRRFilterForReflection"))
        m_wantsFilterForReflection = true;
    if (krrCanvasDefaultBool("KRRDisplayFrameRate"))
        setFrameRateDisplayEnabled(true);
    m_backgroundColor = Color::white();
}

KRRCanvas::~KRRCanvas()
{
    // The renderables outlive the canvas; they must not keep pointing at it.
    Ref<Array> registered = m_registeredRenderables->allObjects();
    m_registeredRenderables->removeAllObjects();
    for (KRRRenderable* renderable : krrCanvasRenderables(*registered))
        renderable->setCanvas(nullptr);
    if (m_sharedTilePool)
        m_sharedTilePool->forgetCanvas();
    m_sharedTilePool = nullptr;
    clearGLContext();
    m_session = nullptr;
}

// GL context and session.

GLContext* KRRCanvas::openGLContext()
{
    if (!m_openGLContext)
        m_openGLContext = GLContext::createOffscreen(pixelFormat().get(), _sessionDisplaySize());
    return m_openGLContext.get();
}

Ref<GLPixelFormat> KRRCanvas::pixelFormat() const
{
    GLPixelFormat::Attributes attributes;
    attributes.doubleBuffered = wantsDoubleBufferedOpenGLContext();
    attributes.accelerated = true;
    attributes.colorBits = 32;
    attributes.depthBits = 0;
    attributes.stencilBits = 0;
    return GLPixelFormat::make(attributes);
}

void KRRCanvas::setOpenGLContext(GLContext* context)
{
    clearGLContext();
    m_openGLContext = Ref<GLContext>::retain(context);
}

void KRRCanvas::clearGLContext()
{
    if (!m_openGLContext)
        return;
    NotificationCenter::defaultCenter().postNotificationName(KRXGLContextIsGoingAwayNotification,
                                                             PointerValue::make(m_openGLContext.get()).get());
    // Textures and the session bound to the context would outlive it; they go with it, and the
    // renderables render again into textures of the next context.
    for (KRRRenderable* renderable : krrCanvasRenderables(*m_registeredRenderables->allObjects()))
        renderable->layer()->clearTextures();
    if (m_sharedTilePool) {
        for (const auto* blocks : {&m_sharedTilePool->colorBlocks(), &m_sharedTilePool->alphaBlocks()}) {
            for (const auto& block : *blocks)
                block->clearTexture();
        }
    }
    m_session = nullptr;
    m_openGLContext = nullptr;
}

Size KRRCanvas::_sessionDisplaySize() const
{
    const Rect visible = convertRectToView(visibleRect(), nullptr);
    const Size size = KRRIntegralSize(visible.size);
    return Size::make(std::max(size.width, 1.0f), std::max(size.height, 1.0f));
}

void KRRCanvas::ensureSessionContextExists()
{
    if (m_session || renderingDestination() != KRRRenderingDestinationCompositor || !isAccelerated())
        return;
    GLContext* context = openGLContext();
    if (!context || !context->makeCurrent())
        return;
    m_session = KRXSessionContext::create(visibleRect(), _sessionDisplaySize(), 32, context, context,
                                          context->pixelFormat());
    m_session->setViewScale(viewScale());
}

KRRSharedTilePool* KRRCanvas::sharedTilePool()
{
    if (!m_sharedTilePool)
        m_sharedTilePool = KRRSharedTilePool::create(this);
    return m_sharedTilePool.get();
}

// Registration.

void KRRCanvas::registerRenderable(KRRRenderable* renderable)
{
    if (renderable)
        m_registeredRenderables->addObject(Ref<Object>::retain(renderable));
}

void KRRCanvas::unregisterRenderable(KRRRenderable* renderable)
{
    m_registeredRenderables->removeObject(renderable);
}

Ref<Array> KRRCanvas::objectsToRender() const
{
    return Array::make();
}

Ref<Array> KRRCanvas::p_internalObjectsToRender() const
{
    // While subcompositing is supported the drawing paths draw the snapshot of the last layout,
    // which the frame snapshot keeps; until one exists they draw nothing but the background.
    if (supportsSubcompositing())
        return Array::make();
    return objectsToRender();
}

// Destination and compositor.

int KRRCanvas::renderingDestination() const
{
    const GraphicsContext* current = GraphicsContext::current();
    if (current && !current->drawsToScreen())
        return KRRRenderingDestinationNonScreen;
    return m_destination;
}

void KRRCanvas::setUsesCompositor(bool uses)
{
    m_usesCompositor = uses;
    if (uses) {
        setRenderingDestination(KRRRenderingDestinationCompositor);
        for (KRRRenderable* renderable : krrCanvasRenderables(*p_internalObjectsToRender()))
            renderable->invalidate();
        return;
    }
    if (m_destination == KRRRenderingDestinationCompositor)
        setRenderingDestination(KRRRenderingDestinationDirect);
    setAccelerated(false);
}

// What renderables consult.

bool KRRCanvas::allowsBlending()
{
    static const bool allows = krrCanvasDefaultBool("KRRBlending");
    return allows;
}

bool KRRCanvas::allowsFontSmoothing()
{
    static const bool allows = [] {
        const QString key = QStringLiteral("KRRFontSmoothing");
        if (!UserDefaults::standard().objectForKey(key))
            return true;
        return UserDefaults::standard().boolForKey(key);
    }();
    return allows;
}

bool KRRCanvas::supportsSubcompositing() const
{
    return (allowsBlending() || allowsFontSmoothing()) && usesCompositor() && isAccelerated();
}

void KRRCanvas::setOptimizesForResponsiveness(bool optimizes)
{
    if (optimizes == m_optimizesForResponsiveness)
        return;
    m_optimizesForResponsiveness = optimizes;
    if (!optimizes && m_fontSmoothingTemporarilyDisabled)
        setFontSmoothingTemporarilyDisabled(false);
}

void KRRCanvas::p_invalidateRenderablesNeedingSubcomposite()
{
    for (KRRRenderable* renderable : krrCanvasRenderables(*p_internalObjectsToRender()))
        renderable->invalidateIfNeedsSubcomposite();
}

void KRRCanvas::setFontSmoothingTemporarilyDisabled(bool disabled)
{
    if (disabled == m_fontSmoothingTemporarilyDisabled)
        return;
    // Asked while smoothing is still on, so the renderables that smooth now are the ones redrawn.
    if (disabled)
        p_invalidateRenderablesNeedingSubcomposite();
    m_fontSmoothingTemporarilyDisabled = disabled;
    if (!disabled)
        p_invalidateRenderablesNeedingSubcomposite();
}

double KRRCanvas::fontSmoothingShutOffThreshold()
{
    const double cached = gKRRCanvasShutOffThreshold.load(std::memory_order_relaxed);
    if (cached > 0)
        return cached;
    double threshold = UserDefaults::standard().doubleForKey(QStringLiteral("KRRFontSmoothingShutOffThreshold"));
    if (!(threshold > 0))
        threshold = 0.1;
    gKRRCanvasShutOffThreshold.store(threshold, std::memory_order_relaxed);
    return threshold;
}

Ref<AffineTransformObject> KRRCanvas::additionalShadowTransform() const
{
    return {};
}

// Zoom.

void KRRCanvas::setScale(float scale, bool keepCenter)
{
    const float k = 1.0f / m_scale;
    const Point center = keepCenter ? KRRCenterOfRect(visibleRect()) : Point::zero();
    m_scale = scale;
    p_scaleUnitSquareToSize(Size{k * scale, k * scale});
    if (keepCenter) {
        const Rect frame = this->frame();
        const Rect scaled = Rect::make(frame.origin, Size{frame.size.width * k * scale, frame.size.height * k * scale});
        if (!(scaled == frame))
            setFrame(scaled);
        const Rect visible = visibleRect();
        p_scrollPoint(Point{center.x - visible.size.width / 2, center.y - visible.size.height / 2});
    }
    setNeedsDisplay(true);
    flushRenderableCompositorLayers();
    // A copy: a renderable may leave the canvas while it hears of the change.
    Ref<Array> registered = m_registeredRenderables->allObjects();
    for (KRRRenderable* renderable : krrCanvasRenderables(*registered))
        renderable->viewScaleDidChange();
}

float KRRCanvas::viewScale() const
{
    return m_scale * userSpaceScaleFactor();
}

float KRRCanvas::userSpaceScaleFactor() const
{
    // A canvas shown in a window takes that window's device pixel ratio, one without a window the
    // main screen's.
    if (const QWidget* own = existingWidget()) {
        if (const QWidget* top = own->window(); top && top->isVisible())
            return float(top->devicePixelRatioF());
    }
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return float(screen->devicePixelRatio());
    }
    return 1.0f;
}

void KRRCanvas::p_scaleUnitSquareToSize(Size factor)
{
    // One unit of the bounds then covers `factor` units of the frame; the origin scales with it.
    const Rect b = bounds();
    setBounds(Rect::makeXYWH(b.minX() / factor.width, b.minY() / factor.height, b.width() / factor.width,
                             b.height() / factor.height));
}

void KRRCanvas::p_scrollPoint(Point point)
{
    // The superview is the clip view the canvas scrolls in: its bounds origin moves so that the
    // point comes to the upper-left corner of what it shows.
    View* clip = superview();
    if (!clip)
        return;
    const Point inClip = convertPointToView(point, clip);
    const Rect clipBounds = clip->bounds();
    clip->setBoundsOrigin(clip->isFlipped() ? inClip : Point{inClip.x, inClip.y - clipBounds.height()});
}

// Invalidation.

void KRRCanvas::invalidateSubcompositedRenderablesAbove(KRRRenderable* renderable, const Rect& rect)
{
    // Without a snapshot of the last layout there is nothing to refresh from.
    failedToInvalidateSubcompositedRenderablesAbove(renderable, rect);
}

void KRRCanvas::immediateInvalidateSubcompositedRenderablesAbove(KRRRenderable* renderable, const Rect& rect)
{
    KRU_ASSERT(supportsSubcompositing(), "canvas got -immediateInvalidateSubcompositedRenderablesAbove but subcompositing is off");
    Rect area = rect;
    bool found = false;
    std::vector<KRRRenderable*> below;
    for (KRRRenderable* member : krrCanvasRenderables(*p_internalObjectsToRender())) {
        if (member == renderable || member->isRefForRenderable(renderable)) {
            found = true;
            continue;
        }
        if (!found) {
            below.push_back(member);
            continue;
        }
        if (std::find(below.begin(), below.end(), member) != below.end())
            continue;
        if (!intersectsRect(member->erasableBounds(), area) || !member->needsSubcomposite())
            continue;
        area = member->setNeedsDisplayForSubcompositingInCanvasRect(area);
    }
}

void KRRCanvas::failedToInvalidateSubcompositedRenderablesAbove(KRRRenderable* renderable, const Rect&)
{
    if (renderable)
        renderable->invalidateForSubcompositingOnNextDraw();
}

void KRRCanvas::flushRenderableCompositorLayers()
{
    for (KRRRenderable* renderable : krrCanvasRenderables(*objectsToRender()))
        renderable->flushCompositorLayer();
}

// Drawing.

void KRRCanvas::compositeRect(const Rect&)
{
    KRU_ASSERT(false, "Canvas no longer works in non-accelerated composited mode.");
}

void KRRCanvas::_adjustBitmapRenderingQualityInRenderables(const Array& renderables, const Rect& updateRect)
{
    m_bitmapRenderingQualityInfo = KRRBitmapRenderingQualityInfo::create(m_bitmapImageQuality, m_scale);
    for (KRRRenderable* renderable : krrCanvasRenderables(renderables)) {
        if (::intersectsRect(renderable->erasableBounds(), updateRect))
            renderable->addBitmapsToRenderingQualityInfo(*m_bitmapRenderingQualityInfo);
    }
}

void KRRCanvas::drawRect(const Rect& rect)
{
    if (renderingDestination() == KRRRenderingDestinationCompositor) {
        // An accelerated canvas composites through GL, which the GL canvas does.
        if (!isAccelerated())
            compositeRect(rect);
        return;
    }
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    Ref<Array> renderables = p_internalObjectsToRender();
    if (m_bitmapImageQuality != 2)
        _adjustBitmapRenderingQualityInRenderables(*renderables, rect);
    if (m_backgroundColor) {
        context->setFillColor(*m_backgroundColor);
        context->fillRect(rect);
    }
    for (KRRRenderable* renderable : krrCanvasRenderables(*renderables)) {
        if (::intersectsRect(renderable->erasableBounds(), rect))
            renderable->renderLayeredIntoContext(*context);
    }
}

void KRRCanvas::layoutIfNeeded()
{
    if (!supportsSubcompositing())
        return;
    p_updateIsAboveNonSubcompositableFlagsForRenderables(*objectsToRender());
}

void KRRCanvas::p_updateIsAboveNonSubcompositableFlagsForRenderables(const Array& array)
{
    // Walking bottom up, a renderable lies above a non-subcompositable one when their composited
    // areas overlap.
    std::vector<Rect> blockers;
    for (KRRRenderable* renderable : krrCanvasRenderables(array)) {
        const Rect bounds = renderable->compositedBoundsInScaledCanvas();
        bool above = false;
        for (const Rect& blocker : blockers) {
            if (::intersectsRect(blocker, bounds)) {
                above = true;
                break;
            }
        }
        renderable->setIsAboveNonSubcompositableRenderable(above);
        if (!renderable->canSubcomposite())
            blockers.push_back(bounds);
    }
}

// Subcompositing.

void KRRCanvas::popPageOffsetOfUpdatingRenderable()
{
    KRU_ASSERT(!m_pageOffsetsOfUpdatingRenderables.empty(), "popPageOffsetOfUpdatingRenderable without a push");
    if (!m_pageOffsetsOfUpdatingRenderables.empty())
        m_pageOffsetsOfUpdatingRenderables.pop_back();
}

Point KRRCanvas::pageOffsetOfUpdatingRenderable() const noexcept
{
    return m_pageOffsetsOfUpdatingRenderables.empty() ? Point::zero() : m_pageOffsetsOfUpdatingRenderables.back();
}

std::unordered_map<const Object*, Ref<KRRCoverageArea>>
KRRCanvas::coveragesForRenderables(const Array& members, const Rect& rect, const KRRRenderable* below)
{
    std::unordered_map<const Object*, Ref<KRRCoverageArea>> coverages;
    const float scale = viewScale();
    const Rect device = integralRect(KRRMultiplyRectScalar(rect, scale));
    Ref<KRRCoverageArea> current = KRRCoverageArea::create();
    std::vector<Ref<Array>> groups;
    std::vector<Object*> owners;
    Array* group = nullptr;
    bool passedBelow = below == nullptr;
    for (std::size_t index = members.count(); index-- > 0;) {
        Object* member = members.objectAtIndex(index).get();
        if (!passedBelow) {
            passedBelow = member == below;
            continue;
        }
        if (isRenderableInBackgroundForBlendSubcompositing(KRRRenderableOfMember(member)))
            continue;
        if (group && !krrCanvasArrayHoldsIdentical(group, member)) {
            // Leaving the group: what lies below it is covered as it was above the group's owner.
            auto owner = owners.empty() ? coverages.end() : coverages.find(owners.back());
            Ref<KRRCoverageArea> coverage = owner == coverages.end() ? Ref<KRRCoverageArea>() : owner->second;
            KRU_PARAMETER_ASSERT(coverage);
            if (coverage)
                current = coverage;
            if (!owners.empty()) {
                owners.pop_back();
                groups.pop_back();
            }
            group = groups.empty() ? nullptr : groups.back().get();
        }
        coverages[member] = current;
        if (index > 0 && krrCanvasMemberHasBlend(member)) {
            const Rect covered
                = intersectionRect(integralRect(KRRMultiplyRectScalar(krrCanvasMemberErasableBounds(member), scale)), device);
            if (covered.width() > 0 && covered.height() > 0) {
                if (!krrCanvasArrayHoldsIdentical(group, member)) {
                    if (Ref<Array> siblings = krrCanvasMemberSiblings(member)) {
                        groups.push_back(siblings);
                        owners.push_back(member);
                        group = siblings.get();
                    }
                }
                Ref<KRRCoverageArea> next = objectCast<KRRCoverageArea>(current->copy());
                next->addRect(covered);
                current = next;
            }
        }
    }
    return coverages;
}

void KRRCanvas::subcompositeRenderablesBehind(KRRRenderable* renderable, const Rect& rect, GraphicsContext& context)
{
    KRU_ASSERT(supportsSubcompositing(), "don't use -subcompositeRenderablesBehind:inRect:intoContext: in this canvas");
    if (!renderable)
        return;
    std::size_t depth = 0;
    try {
        const float scale = viewScale();
        const Rect device = intersectionRect(integralRect(KRRMultiplyRectScalar(rect, scale)),
                                             renderable->compositedBoundsInScaledCanvas());
        const Rect area = KRRMultiplyRectScalar(device, 1.0f / scale);
        context.saveGState();
        ++depth;
        context.scaleCTM(1.0f / scale, 1.0f / scale);
        context.clipToRect(device);
        const bool blends = renderable->hasBlend();
        if (!blends && m_backgroundColor) {
            context.setFillColor(*KRRCGColorWithNSColor(*m_backgroundColor));
            context.fillRect(device);
        }
        Ref<Array> candidates = p_internalObjectsToRender();
        if (blends) {
            if (Ref<Array> siblings = renderable->siblingRenderablesInGroup())
                candidates = siblings;
        }
        std::unordered_map<const Object*, Ref<KRRCoverageArea>> coverages;
        if (allowsBlending())
            coverages = coveragesForRenderables(*candidates, area, renderable);
        bool met = false;
        for (const Ref<Object>& object : *candidates) {
            Object* member = object.get();
            if (member == renderable || krrCanvasMemberIsRefFor(member, renderable)) {
                met = true;
                break;
            }
            // A reference paints behind others through its renderable, at the renderable's place.
            KRRRenderable* painter = KRRRenderableOfMember(member);
            if (!painter)
                continue;
            if (blends && isRenderableInBackgroundForBlendSubcompositing(painter))
                continue;
            auto* ref = objectCast<KRRRenderableRef>(member);
            const Point shift = KRRSubtractPoints(ref ? ref->subcompositePageOffset() : painter->subcompositePageOffset(),
                                                  pageOffsetOfUpdatingRenderable());
            const Rect moved = offsetRect(area, shift.x, shift.y);
            if (!(ref ? ref->shouldSubcompositeBehindRect(moved) : painter->shouldSubcompositeBehindRect(moved)))
                continue;
            context.saveGState();
            const auto coverage = coverages.find(member);
            if (coverage != coverages.end()) {
                unsigned count = 0;
                const Rect* pieces = coverage->second->rectsNotCoveredInRect(device, &count);
                if (count == 0) {
                    context.restoreGState();
                    continue;
                }
                Ref<BezierPath> uncovered = BezierPath::make();
                for (unsigned piece = 0; piece < count; ++piece)
                    uncovered->appendBezierPathWithRect(pieces[piece]);
                context.clipToPath(*uncovered, BezierPath::WindingRule::NonZero);
            }
            const Point translation = KRRIntegralPoint(KRRMultiplyPointScalar(shift, scale));
            context.translateCTM(-translation.x, -translation.y);
            painter->subcompositeBehindRect(moved, context);
            context.restoreGState();
        }
        if (!met)
            KRU_FAIL("tried to subcomposite behind a renderable which isn't in objectsToRender: %@", renderable->description());
        context.restoreGState();
        --depth;
    } catch (const Exception& exception) {
        if (depth)
            context.restoreGState();
        KRULog(1, "subcompositeRenderablesBehind:inRect:intoContext: caught exception: %@", QString::fromUtf8(exception.what()));
    }
}
