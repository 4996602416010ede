#include "KRRCanvas.h"

#include "KRRBitmapRenderingQualityInfo.h"
#include "KRRCompositorLayer.h"
#include "KRRCoverageArea.h"
#include "KRRLabel.h"
#include "KRRObjectsToRender.h"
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
#include "BitmapImageRep.h"
#include "Color.h"
#include "DisplayLink.h"
#include "Exception.h"
#include "GLContext.h"
#include "GLPixelFormat.h"
#include "GLSurface.h"
#include "ImageFilterContext.h"
#include "RunLoop.h"
#include "Screen.h"
#include "Timer.h"
#include "Format.h"
#include "GraphicsContext.h"
#include "Image.h"
#include "Notification.h"
#include "Thread.h"
#include "Window.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "PointerValue.h"
#include "UserDefaults.h"

#include <QApplication>
#include <QGuiApplication>
#include <QOpenGLFunctions_2_1>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <unordered_set>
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

void krrCanvasPrepareMember(Object* member)
{
    if (auto* ref = objectCast<KRRRenderableRef>(member))
        ref->prepareToDraw();
    else if (auto* plain = objectCast<KRRRenderable>(member))
        plain->prepareToDraw();
}

void krrCanvasBlitMember(Object* member)
{
    if (auto* ref = objectCast<KRRRenderableRef>(member))
        ref->blit();
    else if (auto* plain = objectCast<KRRRenderable>(member))
        plain->blit();
}

double krrCanvasSteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// The windows whose updates the canvases hold, and whether they hold them.
struct KRRCanvasScreenUpdates {
    bool disabled = false;
    std::vector<QPointer<QWidget>> held;
};
KRRCanvasScreenUpdates& krrCanvasScreenUpdates()
{
    static KRRCanvasScreenUpdates updates;
    return updates;
}

/// The display number of the screen a window stands on; 0 when the display link knows no such
/// display.
int krrCanvasDisplayIDOfWindow(const Window& window)
{
    const Screen* screen = window.screen();
    const std::vector<Ref<Screen>> screens = Screen::screens();
    for (std::size_t index = 0; index < screens.size(); ++index) {
        if (screens[index].get() == screen)
            return DisplayLink::displayIDForScreenIndex(int(index));
    }
    return 0;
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
    // The display link first: its thread must not find a canvas being taken apart.
    p_cleanUpDisplayLink();
    // The renderables outlive the canvas; they must not keep pointing at it.
    Ref<Array> registered;
    {
        std::lock_guard lock(m_displayLinkLock);
        registered = m_registeredRenderables->allObjects();
        m_registeredRenderables->removeAllObjects();
    }
    for (KRRRenderable* renderable : krrCanvasRenderables(*registered))
        renderable->setCanvas(nullptr);
    if (m_sharedTilePool)
        m_sharedTilePool->forgetCanvas();
    m_sharedTilePool = nullptr;
    if (m_glSurface) {
        m_glSurface->setPaintHandler({});
        m_glSurface->setContextGoingAwayHandler({});
    }
    clearGLContext();
    m_glSurface = nullptr;
    m_session = nullptr;
    m_fpsDisplayEnabled = false;
    p_updateFPSTimerAndRenderable();
    m_contentImage = nullptr;
    m_windowObservations.clear();
    m_frameObservations.clear();
    m_screenObservation.reset();
    NotificationCenter::defaultCenter().removeObserver(this);
}

// GL context and session.

GLContext* KRRCanvas::openGLContext()
{
    if (!m_openGLContext) {
        // On screen the frames go into the view's surface; elsewhere into a framebuffer of the
        // visible size.
        if (m_glSurface && m_glSurface->isShown() && m_glSurface->isInitialized())
            m_openGLContext = Ref<GLContext>::retain(m_glSurface->context());
        if (!m_openGLContext)
            m_openGLContext = GLContext::createOffscreen(pixelFormat().get(), _sessionDisplaySize());
    }
    return m_openGLContext.get();
}

ImageFilterContext* KRRCanvas::IXContext()
{
    if (!isAccelerated())
        return nullptr;
    if (!m_ixContext) {
        GLContext* context = openGLContext();
        if (!context)
            return nullptr;
        // The filter context keeps plain pointers: the context's own pixel format lives as long.
        m_ixContext = ImageFilterContext::make(context, context->pixelFormat(), Color::Space::DeviceRGB,
                                               m_forcesIXSoftwareRendering);
    }
    return m_ixContext.get();
}

void KRRCanvas::setForcesIXSoftwareRendering(bool forces)
{
    if (forces == m_forcesIXSoftwareRendering)
        return;
    m_forcesIXSoftwareRendering = forces;
    m_ixContext = nullptr;
    setNeedsDisplay(true);
    flushRenderableCompositorLayers();
}

Ref<GLPixelFormat> KRRCanvas::pixelFormat() const
{
    GLPixelFormat::Attributes attributes;
    attributes.doubleBuffered = wantsDoubleBufferedOpenGLContext();
    attributes.accelerated = true;
    attributes.colorBits = 32;
    attributes.depthBits = 0;
    attributes.stencilBits = 0;
    attributes.swapInterval = m_swapInterval;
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
    m_ixContext = nullptr;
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
    // The display link's thread reads the set; it changes only under the lock.
    std::lock_guard lock(m_displayLinkLock);
    if (renderable)
        m_registeredRenderables->addObject(Ref<Object>::retain(renderable));
}

void KRRCanvas::unregisterRenderable(KRRRenderable* renderable)
{
    std::lock_guard lock(m_displayLinkLock);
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
        return m_currentObjectsToRender ? m_currentObjectsToRender->objectsToRender() : Array::make();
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
        const Ref<Array> toRender = p_internalObjectsToRender();
        for (KRRRenderable* renderable : krrCanvasRenderables(*toRender))
            renderable->invalidate();
        return;
    }
    if (m_destination == KRRRenderingDestinationCompositor)
        setRenderingDestination(KRRRenderingDestinationDirect);
    setAccelerated(false);
    p_updateGLSurface();
}

void KRRCanvas::setAccelerated(bool accelerated)
{
    if (accelerated == m_accelerated)
        return;
    m_accelerated = accelerated;
    m_frameObservations.clear();
    if (accelerated) {
        setVBLSynch(true);
        setPostsFrameChangedNotifications(true);
        // The surface stays over the visible rect as the frame changes.
        m_frameObservations.push_back(NotificationCenter::defaultCenter().addObserver(
            ViewNotification::FrameDidChange, this, [this](Notification&) { p_updateGLSurface(); }));
    }
    p_registerForWindowNotifications(accelerated ? window() : nullptr);
    p_updateGLSurface();
}

void KRRCanvas::setFrameRateDisplayEnabled(bool enabled)
{
    if (enabled == m_fpsDisplayEnabled)
        return;
    m_fpsDisplayEnabled = enabled;
    p_updateFPSTimerAndRenderable();
}

double KRRCanvas::p_now() const
{
    return m_preparationClock ? m_preparationClock() : krrCanvasSteadySeconds();
}

void KRRCanvas::p_updateFPSTimerAndRenderable()
{
    if (m_fpsDisplayEnabled && window()) {
        if (m_fpsTimer)
            return;
        m_fpsDate = p_now();
        m_frameCount = 0;
        // The run loop holds the timer; it must not keep the canvas alive.
        WeakRef<KRRCanvas> weak(this);
        m_fpsTimer = Timer::create(1.0, true, [weak](Timer&) {
            if (Ref<KRRCanvas> canvas = weak.lock())
                canvas->updateFrameRate();
        });
        RunLoop::current().addTimer(m_fpsTimer, RunLoopMode::Default);
        RunLoop::current().addTimer(m_fpsTimer, RunLoopMode::EventTracking);
        if (!m_fpsRenderable) {
            m_fpsRenderable = KRRLabel::make();
            m_fpsRenderable->setCanvas(this);
            m_fpsRenderable->setOpacity(0.5f);
        }
        return;
    }
    if (m_fpsTimer) {
        m_fpsTimer->invalidate();
        m_fpsTimer = nullptr;
    }
    if (m_fpsRenderable) {
        m_fpsRenderable->setCanvas(nullptr);
        m_fpsRenderable = nullptr;
    }
}

void KRRCanvas::updateFrameRate()
{
    const double now = p_now();
    // The frame that began the interval was drawn before it.
    const int frames = std::max(m_frameCount - 1, 0);
    const double elapsed = now - m_fpsDate;
    const double rate = elapsed > 0 ? double(frames) / elapsed : 0.0;
    if (m_fpsRenderable)
        m_fpsRenderable->setString(formatted("%.2f FPS", rate));
    m_frameCount = 0;
    m_fpsDate = now;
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
    const Ref<Array> toRender = p_internalObjectsToRender();
    for (KRRRenderable* renderable : krrCanvasRenderables(*toRender))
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
    // A zoom of an accelerated canvas lays out anew; the window shows nothing of it until its
    // next flush.
    if (isAccelerated() && window() && window()->isVisible())
        disableScreenUpdates();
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
    if (!m_currentObjectsToRender || !m_currentObjectsToRender->invalidateSubcompositedRenderablesAbove(renderable, rect))
        failedToInvalidateSubcompositedRenderablesAbove(renderable, rect);
}

void KRRCanvas::immediateInvalidateSubcompositedRenderablesAbove(KRRRenderable* renderable, const Rect& rect)
{
    KRU_ASSERT(supportsSubcompositing(), "canvas got -immediateInvalidateSubcompositedRenderablesAbove but subcompositing is off");
    Rect area = rect;
    bool found = false;
    std::unordered_set<const KRRRenderable*> below;
    const Ref<Array> toRender = p_internalObjectsToRender();
    for (const Ref<Object>& object : *toRender) {
        Object* member = object.get();
        auto* ref = objectCast<KRRRenderableRef>(member);
        if (member == renderable) {
            found = true;
            continue;
        }
        if (ref && ref->isRefForRenderable(renderable)) {
            area = unionRect(area, offsetRect(area, ref->offset().x, ref->offset().y));
            found = true;
            continue;
        }
        KRRRenderable* shown = KRRRenderableOfMember(member);
        if (!shown)
            continue;
        if (!found) {
            below.insert(shown);
            continue;
        }
        // The same renderable shown underneath too has the change in its background already.
        if (below.contains(shown) || !intersectsRect(krrCanvasMemberErasableBounds(member), area))
            continue;
        if (ref) {
            if (ref->needsSubcomposite())
                area = ref->setNeedsDisplayForSubcompositingInCanvasRect(area);
        } else if (shown->needsSubcomposite()) {
            area = shown->setNeedsDisplayForSubcompositingInCanvasRect(area);
        }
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
        if (!isAccelerated()) {
            compositeRect(rect);
            return;
        }
        if (m_contentImage) {
            if (GraphicsContext* context = GraphicsContext::current()) {
                // The picture is opaque: it replaces what lies there.
                context->drawImage(visibleRect(), m_contentImage->bitmap());
            }
            return;
        }
        // On screen the surface over the visible rect shows the frames; it draws them as it paints.
        // Widgets are not made, shown or moved while one paints: that waits for the paint's end.
        if (GraphicsContext::current() && GraphicsContext::current()->kind() == GraphicsContext::Kind::Widget) {
            if (QWidget* own = existingWidget()) {
                WeakRef<KRRCanvas> weak(this);
                QMetaObject::invokeMethod(own, [weak] {
                    if (Ref<KRRCanvas> canvas = weak.lock())
                        canvas->p_updateGLSurface();
                }, Qt::QueuedConnection);
            }
            // Until the surface has GL (or where it gets none) the frame is read back below.
            if (m_glSurface && m_glSurface->isShown() && m_glSurface->isInitialized())
                return;
        }
        acceleratedCompositeRect(rect);
        // Anywhere else the frame reaches the current 2-D context read back.
        if (usesCompositor() && isAccelerated() && m_openGLContext) {
            if (GraphicsContext* context = GraphicsContext::current()) {
                const Size size = _sessionDisplaySize();
                if (Ref<BitmapImageRep> frame = imageRepFromFrame(Rect::make(Point::zero(), size)))
                    context->drawImage(visibleRect(), frame->toImage());
            }
            return;
        }
        // The compositor went off for want of GL: the direct path below draws.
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
    if (m_optimizesForResponsiveness && allowsFontSmoothing()
        && m_lastPrepareToDrawDuration > fontSmoothingShutOffThreshold())
        setFontSmoothingTemporarilyDisabled(true);
    Ref<Array> objects = objectsToRender();
    p_updateIsAboveNonSubcompositableFlagsForRenderables(*objects);
    Ref<KRRObjectsToRender> next = KRRObjectsToRender::create(objects.get());
    Ref<KRRObjectsToRender> outgoing = std::move(m_currentObjectsToRender);
    if (outgoing)
        outgoing->processDirtyRectsWithNewObjectsToRender(*next);
    m_currentObjectsToRender = std::move(next);
}

void KRRCanvas::p_updateIsAboveNonSubcompositableFlagsForRenderables(const Array& array)
{
    const std::size_t count = array.count();
    std::vector<std::size_t> cannotSubcomposite;
    std::vector<std::size_t> blends;
    std::vector<std::size_t> smoothable;
    for (std::size_t index = 0; index < count; ++index) {
        Object* member = array.objectAtIndex(index).get();
        auto* ref = objectCast<KRRRenderableRef>(member);
        KRRRenderable* shown = KRRRenderableOfMember(member);
        if (!shown)
            continue;
        if (!(ref ? ref->canSubcomposite() : shown->canSubcomposite()))
            cannotSubcomposite.push_back(index);
        if (ref ? ref->hasBlend() : shown->hasBlend())
            blends.push_back(index);
        if (ref ? ref->isSmoothable() : shown->isSmoothable())
            smoothable.push_back(index);
    }
    // Composited bounds are asked at most once an object.
    std::unordered_map<std::size_t, Rect> bounds;
    const auto boundsAt = [&](std::size_t index) -> const Rect& {
        auto found = bounds.find(index);
        if (found == bounds.end()) {
            Object* member = array.objectAtIndex(index).get();
            auto* ref = objectCast<KRRRenderableRef>(member);
            const Rect value = ref ? ref->compositedBoundsInScaledCanvas() : KRRRenderableOfMember(member)->compositedBoundsInScaledCanvas();
            found = bounds.emplace(index, value).first;
        }
        return found->second;
    };
    // A renderable shown through several references takes YES when any of them qualifies.
    std::vector<KRRRenderable*> aboveYes, aboveNo, belowYes, belowNo;
    const auto holds = [](const std::vector<KRRRenderable*>& set, KRRRenderable* renderable) {
        return std::find(set.begin(), set.end(), renderable) != set.end();
    };
    const auto record = [&](std::vector<KRRRenderable*>& yes, std::vector<KRRRenderable*>& no, KRRRenderable* target,
                            bool answer) {
        if (answer) {
            if (!holds(yes, target))
                yes.push_back(target);
            std::erase(no, target);
        } else if (!holds(no, target)) {
            no.push_back(target);
        }
    };
    for (std::size_t index : smoothable) {
        Object* member = array.objectAtIndex(index).get();
        auto* ref = objectCast<KRRRenderableRef>(member);
        KRRRenderable* shown = KRRRenderableOfMember(member);
        KRRRenderable* target = ref ? shown : nullptr;
        if (!(target && holds(aboveYes, target))) {
            bool above = false;
            if (!(ref ? ref->isOpaqueForSmoothing() : shown->isOpaqueForSmoothing())) {
                for (std::size_t other : cannotSubcomposite) {
                    if (other >= index)
                        break;
                    if (::intersectsRect(boundsAt(other), boundsAt(index))) {
                        above = true;
                        break;
                    }
                }
            }
            if (target)
                record(aboveYes, aboveNo, target, above);
            else
                shown->setIsAboveNonSubcompositableRenderable(above);
        }
        if (target && holds(belowYes, target))
            continue;
        bool belowBlend = false;
        for (auto other = blends.rbegin(); other != blends.rend(); ++other) {
            if (*other <= index)
                break;
            if (::intersectsRect(boundsAt(*other), boundsAt(index))) {
                belowBlend = true;
                break;
            }
        }
        if (target)
            record(belowYes, belowNo, target, belowBlend);
        else
            shown->setIsBelowBlendingRenderable(belowBlend);
    }
    for (KRRRenderable* renderable : aboveYes)
        renderable->setIsAboveNonSubcompositableRenderable(true);
    for (KRRRenderable* renderable : aboveNo)
        renderable->setIsAboveNonSubcompositableRenderable(false);
    for (KRRRenderable* renderable : belowYes)
        renderable->setIsBelowBlendingRenderable(true);
    for (KRRRenderable* renderable : belowNo)
        renderable->setIsBelowBlendingRenderable(false);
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

// Composited frames through GL.

Point KRRCanvas::scrollOffsetInWindowCoordinates() const
{
    return KRRMultiplyPointScalar(visibleRect().origin, viewScale());
}

void KRRCanvas::setVBLSynch(bool synch)
{
    m_swapInterval = synch ? 1 : 0;
}

void KRRCanvas::acceleratedCompositeRect(const Rect& rect)
{
    const float scale = viewScale();
    const Rect visible = visibleRect();
    const float userScale = userSpaceScaleFactor();
    const Size displaySize = _sessionDisplaySize();

    // The frame buffer follows the visible size: a context of another size is made anew.
    if (m_openGLContext && m_openGLContext->isOffscreen() && !(m_openGLContext->drawableSize() == displaySize)) {
        clearGLContext();
        m_session = nullptr;
    }
    GLContext* context = openGLContext();
    if (!context || !context->makeCurrent()) {
        // No GL here: draw straight instead of showing nothing.
        if (!m_loggedMissingGL) {
            m_loggedMissingGL = true;
            KRULog(1, "no GL context for the canvas %@; drawing without the compositor", description());
        }
        setUsesCompositor(false);
        return;
    }
    QOpenGLFunctions_2_1* gl = context->functions();
    if (m_session && !(m_session->displaySize() == displaySize))
        m_session->setDisplaySize(displaySize);
    const Rect frame = superview() ? superview()->frame() : this->frame();
    gl->glViewport(0, 0, int(userScale * frame.width()), int(userScale * frame.height()));
    ensureSessionContextExists();
    KRXSessionContext* session = m_session.get();
    if (!session)
        return;

    float red = 0, green = 0, blue = 0, alpha = 0;
    if (m_backgroundColor) {
        if (Ref<Color> device = m_backgroundColor->usingColorSpace(Color::Space::DeviceRGB)) {
            red = device->redComponent();
            green = device->greenComponent();
            blue = device->blueComponent();
            alpha = device->alphaComponent();
        }
    }
    gl->glClearColor(red, green, blue, alpha);
    session->applyOrthoProjection();
    gl->glScalef(scale, scale, 1);

    Rect test = visible;
    if (shouldClipToUpdateRect()) {
        View* clip = superview();
        Rect inClip = clip ? convertRectToView(rect, clip) : rect;
        inClip = integralRect(inClip);
        const Point origin = clip ? clip->bounds().origin : bounds().origin;
        session->enableClipping(offsetRect(inClip, -origin.x, -origin.y));
        test = rect;
    } else {
        gl->glDisable(GL_SCISSOR_TEST);
    }
    gl->glClear(GL_COLOR_BUFFER_BIT);

    Ref<MutableArray> drawn = MutableArray::make();
    const Ref<Array> toRender = p_internalObjectsToRender();
    for (const Ref<Object>& member : *toRender) {
        if (::intersectsRect(krrCanvasMemberErasableBounds(member.get()), test))
            drawn->addObject(member);
    }
    if (m_fpsRenderable) {
        // On top of everything, in the visible corner.
        m_fpsRenderable->offsetTo(Point::make(visible.minX() + 1, visible.minY() + 1));
        drawn->addObject(m_fpsRenderable);
    }
    if (m_optimizesForResponsiveness) {
        const std::function<double()>& clock = m_preparationClock ? m_preparationClock : krrCanvasSteadySeconds;
        const double start = clock();
        for (const Ref<Object>& member : *drawn)
            krrCanvasPrepareMember(member.get());
        m_lastPrepareToDrawDuration = clock() - start;
    } else {
        for (const Ref<Object>& member : *drawn)
            krrCanvasPrepareMember(member.get());
        m_lastPrepareToDrawDuration = 0;
    }
    sharedTilePool()->updateTexturesIfNecessary();
    blitRenderables(*drawn, test);
    if (m_fpsRenderable)
        ++m_frameCount;
    if (!subclassWillFlush())
        flushAcceleratedDrawing();
}

void KRRCanvas::blitRenderables(const Array& renderables, const Rect& rect)
{
    if (renderables.count() == 0)
        return;
    std::unordered_map<const Object*, Ref<KRRCoverageArea>> coverages;
    const bool blending = allowsBlending();
    if (blending)
        coverages = coveragesForRenderables(renderables, rect, nullptr);
    const Rect device = integralRect(KRRMultiplyRectScalar(rect, viewScale()));
    const Point offset = scrollOffsetInWindowCoordinates();
    KRXSessionContext* session = m_session.get();
    for (const Ref<Object>& object : renderables) {
        Object* member = object.get();
        const auto coverage = coverages.find(member);
        if (coverage == coverages.end() || !session) {
            krrCanvasBlitMember(member);
            continue;
        }
        // The coverage answers for the whole frame, as every member sharing it asks; a member is
        // blitted only in the pieces where it lies, so a wholly covered one is not blitted at all.
        const Rect where = integralRect(KRRMultiplyRectScalar(krrCanvasMemberErasableBounds(member), viewScale()));
        unsigned count = 0;
        const Rect* pieces = coverage->second->rectsNotCoveredInRect(device, &count);
        for (unsigned piece = 0; piece < count; ++piece) {
            const Rect shown = intersectionRect(pieces[piece], where);
            if (shown.isEmpty())
                continue;
            session->enableClipping(offsetRect(shown, -offset.x, -offset.y));
            krrCanvasBlitMember(member);
            session->disableClipping();
        }
    }
}

void KRRCanvas::flushAcceleratedDrawing()
{
    if (!m_contentImage && m_session)
        m_session->flushFrame();
    if (shouldClipToUpdateRect() && m_session)
        m_session->disableClipping();
}

Ref<BitmapImageRep> KRRCanvas::imageRepFromFrame(const Rect& rect)
{
    if (!m_openGLContext)
        return nullptr;
    const int x = int(rect.minX());
    const int y = int(rect.minY());
    const int width = int(rect.width());
    const int height = int(rect.height());
    BitmapImageRep::Layout layout;
    layout.width = width;
    layout.height = height;
    layout.bitsPerSample = 8;
    layout.samplesPerPixel = 4;
    layout.hasAlpha = true;
    layout.isPlanar = false;
    layout.colorSpaceName = QStringLiteral("NSDeviceRGBColorSpace");
    layout.bytesPerRow = width * 4;
    layout.bitsPerPixel = 32;
    Ref<BitmapImageRep> rep = BitmapImageRep::make(layout);
    if (!rep)
        return nullptr;
    GLContext* previous = GLContext::current();
    if (!m_openGLContext->makeCurrent())
        return nullptr;
    QOpenGLFunctions_2_1* gl = m_openGLContext->functions();
    std::vector<std::uint32_t> words(std::size_t(width) * std::size_t(height));
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glReadPixels(x, y, width, height, 0x80E1 /* GL_BGRA */, 0x8367 /* GL_UNSIGNED_INT_8_8_8_8_REV */, words.data());
    // GL rows run bottom-up; the representation's top-down, as red, green, blue, alpha bytes.
    std::uint8_t* bytes = rep->bitmapData();
    for (int row = 0; row < height; ++row) {
        const std::uint32_t* source = words.data() + std::size_t(height - 1 - row) * std::size_t(width);
        std::uint8_t* target = bytes + std::size_t(row) * std::size_t(layout.bytesPerRow);
        for (int column = 0; column < width; ++column) {
            const std::uint32_t word = source[column];
            target[4 * column + 0] = std::uint8_t(word >> 16);
            target[4 * column + 1] = std::uint8_t(word >> 8);
            target[4 * column + 2] = std::uint8_t(word);
            target[4 * column + 3] = 255;
        }
    }
    if (previous)
        previous->makeCurrent();
    else
        GLContext::clearCurrent();
    return rep;
}

// Holding screen updates.

void KRRCanvas::disableScreenUpdates()
{
    KRRCanvasScreenUpdates& updates = krrCanvasScreenUpdates();
    if (updates.disabled)
        return;
    updates.disabled = true;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && widget->updatesEnabled()) {
                widget->setUpdatesEnabled(false);
                updates.held.emplace_back(widget);
            }
        }
    }
}

void KRRCanvas::enableScreenUpdatesIfNeeded()
{
    KRRCanvasScreenUpdates& updates = krrCanvasScreenUpdates();
    if (!updates.disabled)
        return;
    updates.disabled = false;
    for (const QPointer<QWidget>& widget : updates.held) {
        if (widget)
            widget->setUpdatesEnabled(true);
    }
    updates.held.clear();
}

bool KRRCanvas::screenUpdatesDisabled()
{
    return krrCanvasScreenUpdates().disabled;
}

// The captured content image.

void KRRCanvas::beginCapturingContentImage()
{
    ++m_beginCapturingContentCount;
    if (m_beginCapturingContentCount != 1 || !isAccelerated() || m_contentImage)
        return;
    const Rect visible = visibleRect();
    const float scale = viewScale();
    const Rect frame = Rect::makeXYWH(0, 0, KRRRound(visible.width() * scale), KRRRound(visible.height() * scale));
    if (Ref<BitmapImageRep> rep = imageRepFromFrame(frame))
        m_contentImage = Image::make(rep->toImage());
    // The ordinary drawing shows the picture while the surface is out of the way.
    p_updateGLSurface();
}

void KRRCanvas::endCapturingContentImage()
{
    if (m_beginCapturingContentCount == 0) {
        KRU_FAIL("Imbalanced call to -[KRRCanvas endCapturingContentImage]");
        return;
    }
    if (--m_beginCapturingContentCount == 0 && m_contentImage) {
        m_contentImage = nullptr;
        p_updateGLSurface();
    }
}

void KRRCanvas::fillWindowBackingStore()
{
    if (!isAccelerated())
        return;
    beginCapturingContentImage();
    display();
    endCapturingContentImage();
}

void KRRCanvas::windowWillClose(Notification& notification)
{
    Window* window = this->window();
    if (window && window->isVisible() && notification.sender() == window)
        fillWindowBackingStore();
    p_cleanUpDisplayLink();
}

void KRRCanvas::windowWillMiniaturize(Notification& notification)
{
    if (m_isStatic || !window() || notification.sender() != window())
        return;
    disableScreenUpdates();
    beginCapturingContentImage();
    display();
    enableScreenUpdatesIfNeeded();
}

void KRRCanvas::windowDidDeminiaturize(Notification& notification)
{
    if (m_isStatic || !window() || notification.sender() != window())
        return;
    disableScreenUpdates();
    endCapturingContentImage();
    enableScreenUpdatesIfNeeded();
}

// The display link.

DisplayLink* KRRCanvas::displayLink()
{
    if (m_isStatic)
        return nullptr;
    std::lock_guard lock(m_displayLinkLock);
    if (!m_displayLink) {
        int error = 0;
        m_displayID = DisplayLink::mainDisplayID();
        m_displayLink = DisplayLink::createWithDisplay(m_displayID, &error);
        if (!m_displayLink) {
            KRULog(1, "DisplayLink created with error: %d", error);
            return nullptr;
        }
        // A new link animates again, also after an earlier one was cleaned up with its window.
        m_deallocating = false;
        // A window that moves may come to another screen; without a window any window may be ours.
        m_screenObservation = NotificationCenter::defaultCenter().addObserver(
            WindowNotification::DidMove, window(), [this](Notification& notification) { windowChangedScreen(notification); });
        m_displayLink->setOutputCallback([this](const DisplayLinkTime&, const DisplayLinkTime& output) {
            return p_renderTime(output);
        });
    }
    if (!m_displayLink->isRunning()) {
        const int error = m_displayLink->start();
        if (error != DisplayLink::NoError)
            KRULog(1, "Could not start display link: %d", error);
    }
    return m_displayLink.get();
}

int KRRCanvas::p_renderTime(const DisplayLinkTime& outputTime)
{
    // Never wait for the lock: the main thread stops the link while holding it.
    while (!m_displayLinkLock.try_lock()) {
        if (m_deallocating)
            return 0;
        std::this_thread::yield();
    }
    std::unique_lock lock(m_displayLinkLock, std::adopt_lock);
    if (m_deallocating)
        return 0;
    std::vector<Ref<KRRRenderable>> fresh;
    for (KRRRenderable* renderable : krrCanvasRenderables(*m_registeredRenderables->allObjects())) {
        if (renderable->respondsToGetFrameForTime() && renderable->getFrameForTime(outputTime))
            fresh.push_back(Ref<KRRRenderable>::retain(renderable));
    }
    if (fresh.empty())
        return 0;
    // The queued call holds the renderables and only a weak hold of the canvas, which may be gone
    // by the time it runs.
    WeakRef<KRRCanvas> canvas(this);
    performOnMainThread([canvas, fresh = std::move(fresh)] {
        if (Ref<KRRCanvas> strong = canvas.lock())
            strong->p_newTickwellFrame(fresh);
    }, false);
    return 0;
}

void KRRCanvas::p_newTickwellFrame(const std::vector<Ref<KRRRenderable>>& renderables)
{
    for (const Ref<KRRRenderable>& renderable : renderables)
        renderable->invalidate();
    if (window() && window()->isVisible())
        return;
    for (KRRRenderable* renderable : krrCanvasRenderables(*m_registeredRenderables->allObjects())) {
        if (renderable->respondsToVisualContextTask())
            renderable->visualContextTask();
    }
}

void KRRCanvas::p_cleanUpDisplayLink()
{
    std::lock_guard lock(m_displayLinkLock);
    if (!m_displayLink)
        return;
    m_deallocating = true;
    m_displayLink->stop();
    m_displayLink = nullptr;
}

void KRRCanvas::windowChangedScreen(Notification& notification)
{
    if (auto* moved = objectCast<Window>(notification.sender()))
        windowChangedScreen(krrCanvasDisplayIDOfWindow(*moved));
}

void KRRCanvas::windowChangedScreen(int displayID)
{
    if (displayID == 0 || displayID == m_displayID || !m_displayLink)
        return;
    if (m_displayLink->setCurrentDisplay(displayID) == DisplayLink::NoError)
        m_displayID = displayID;
}

void KRRCanvas::viewWillMoveToWindow(Window* window)
{
    KRRSubviewAbsolverView::viewWillMoveToWindow(window);
    p_registerForWindowNotifications(window);
}

void KRRCanvas::viewDidMoveToWindow()
{
    KRRSubviewAbsolverView::viewDidMoveToWindow();
    p_updateFPSTimerAndRenderable();
    p_updateGLSurface();
}

QWidget* KRRCanvas::makeWidget(QWidget* parent)
{
    QWidget* own = KRRSubviewAbsolverView::makeWidget(parent);
    // The surface is made on the first paint, when the widget knows its window.
    return own;
}

void KRRCanvas::setNeedsDisplayInRect(const Rect& rect)
{
    KRRSubviewAbsolverView::setNeedsDisplayInRect(rect);
    // A mark made while the surface draws is drawn with it.
    if (m_glSurface && m_glSurface->isShown() && !m_drawingGLSurfaceFrame)
        m_glSurface->update();
}

void KRRCanvas::p_updateGLSurface()
{
    QWidget* own = existingWidget();
    const bool onScreen = own && window() && isAccelerated() && usesCompositor()
                          && m_destination == KRRRenderingDestinationCompositor && GLSurface::isSupported();
    if (!onScreen) {
        if (m_glSurface) {
            if (m_openGLContext && m_openGLContext.get() == m_glSurface->existingContext())
                clearGLContext();
            m_glSurface->setShown(false);
        }
        return;
    }
    if (!m_glSurface) {
        m_glSurface = GLSurface::create(own, pixelFormat().get());
        m_glSurface->setPaintHandler([this] { p_drawGLSurfaceFrame(); });
        m_glSurface->setContextGoingAwayHandler([this] { p_dropGLSurfaceContext(); });
    }
    // The visible rect in the widget's pixels, grown to whole pixels: the widget stands on whole
    // window pixels, so the surface does too.
    const Rect b = bounds();
    const Rect visible = visibleRect();
    const float unitsX = b.width() > 0 ? float(own->width()) / b.width() : 1.0f;
    const float unitsY = b.height() > 0 ? float(own->height()) / b.height() : 1.0f;
    const int left = int(std::floor((visible.minX() - b.minX()) * unitsX + 0.001f));
    const int top = int(std::floor((visible.minY() - b.minY()) * unitsY + 0.001f));
    const int right = int(std::ceil((visible.maxX() - b.minX()) * unitsX - 0.001f));
    const int bottom = int(std::ceil((visible.maxY() - b.minY()) * unitsY - 0.001f));
    m_glSurface->setFrame(QRect(left, top, std::max(0, right - left), std::max(0, bottom - top)));
    m_glSurface->setShown(!m_contentImage && right > left && bottom > top);
    m_glSurface->update();
}

void KRRCanvas::p_drawGLSurfaceFrame()
{
    if (!m_glSurface)
        return;
    GLContext* surfaceContext = m_glSurface->context();
    if (!surfaceContext)
        return;
    if (m_openGLContext.get() != surfaceContext) {
        // What was made on the off-screen context goes with it; the surface's gets it anew.
        clearGLContext();
        m_openGLContext = Ref<GLContext>::retain(surfaceContext);
    }
    m_drawingGLSurfaceFrame = true;
    if (!subviewsSetAside())
        pLayoutIfNeededInRect(visibleRect(), false);
    acceleratedCompositeRect(visibleRect());
    m_drawingGLSurfaceFrame = false;
    // What the frame drew is on screen now.
    setNeedsDisplay(false);
}

void KRRCanvas::p_dropGLSurfaceContext()
{
    if (m_glSurface && m_openGLContext && m_openGLContext.get() == m_glSurface->existingContext())
        clearGLContext();
}

void KRRCanvas::p_registerForWindowNotifications(Window* window)
{
    m_windowObservations.clear();
    if (!window || !isAccelerated())
        return;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    m_windowObservations.push_back(center.addObserver(WindowNotification::WillClose, window,
                                                      [this](Notification& notification) { windowWillClose(notification); }));
    // Qt tells of a miniaturized window only after the fact; the capture is taken then.
    m_windowObservations.push_back(center.addObserver(WindowNotification::DidMiniaturize, window,
                                                      [this](Notification& notification) { windowWillMiniaturize(notification); }));
    m_windowObservations.push_back(center.addObserver(WindowNotification::DidDeminiaturize, window,
                                                      [this](Notification& notification) { windowDidDeminiaturize(notification); }));
}

std::unique_ptr<KRRCanvas::LayerImage> KRRCanvas::layerForCanvasInRect(const Rect& rect, bool alphaBackground)
{
    auto layer = std::make_unique<LayerImage>();
    ensureSessionContextExists();
    const float scale = viewScale();
    const int width = std::max(0, int(scale * rect.width()));
    const int height = std::max(0, int(scale * rect.height()));
    _KRRLayerInfo& info = layer->info;
    info.clipMinX = info.frameMinX = 0;
    info.clipMaxX = info.frameMaxX = width;
    info.clipMinY = info.frameMinY = 0;
    info.clipMaxY = info.frameMaxY = height;
    info.colorBytesPerRow = (4 * (width + 1) + 15) / 16 * 16;
    info.bitmapType = 10;
    info.fade = 1.0f;
    layer->colorData.assign(std::size_t(info.colorBytesPerRow) * std::size_t(height + 1), 0);
    info.colorData = layer->colorData.data();

    layoutIfNeeded();
    Ref<Array> members = p_internalObjectsToRender();
    for (const Ref<Object>& member : *members)
        krrCanvasPrepareMember(member.get());
    sharedTilePool()->updateTexturesIfNecessary();
    Ref<MutableArray> records = MutableArray::make();
    for (std::size_t index = members->count(); index-- > 0;) {
        if (KRRRenderable* renderable = KRRRenderableOfMember(members->objectAtIndex(index).get()))
            renderable->addLayersToArray(records.get());
    }

    QImage target(info.colorData, width + 1, height + 1, info.colorBytesPerRow, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    if (!alphaBackground)
        painter.fillRect(QRect(0, 0, width + 1, height + 1), Qt::white);
    for (std::size_t index = records->count(); index-- > 0;) {
        auto* value = objectCast<PointerValue>(records->objectAtIndex(index).get());
        const auto* record = value ? static_cast<const _KRRLayerInfo*>(value->pointerValue()) : nullptr;
        if (!record)
            continue;
        const int w = record->clipMaxX - record->clipMinX + 1;
        const int h = record->clipMaxY - record->clipMinY + 1;
        const int ox = record->clipMinX - record->frameMinX;
        const int oy = record->clipMinY - record->frameMinY;
        const QPoint destination(record->clipMinX - info.frameMinX, record->clipMinY - info.frameMinY);
        painter.setOpacity(record->fade);
        // Rows of the records run in the canvas's direction, top first, as the target's do.
        if (record->bitmapType == KRRBitmapTypeAlpha) {
            if (!record->alphaData)
                continue;
            const QImage mask(record->alphaData + std::size_t(oy) * std::size_t(record->alphaBytesPerRow) + ox, w, h,
                              record->alphaBytesPerRow, QImage::Format_Alpha8);
            painter.drawImage(destination, mask);
        } else {
            if (!record->colorData)
                continue;
            const QImage image(record->colorData + std::size_t(oy) * std::size_t(record->colorBytesPerRow) + 4 * ox, w, h,
                               record->colorBytesPerRow, QImage::Format_ARGB32_Premultiplied);
            painter.drawImage(destination, image);
        }
    }
    painter.end();
    return layer;
}

QImage KRRCanvas::bitmapImageRefFromRect(const Rect& rect)
{
    const Rect device = integralRect(KRRMultiplyRectScalar(rect, viewScale()));
    const int width = int(device.width());
    const int height = int(device.height());
    if (width <= 0 || height <= 0)
        return QImage();
    const int bytesPerRow = (4 * width + 15) / 16 * 16;
    // The image owns its rows, laid out as asked, so a caller may hand its bytes on.
    auto* bytes = new std::uint8_t[std::size_t(bytesPerRow) * std::size_t(height)]();
    QImage image(bytes, width, height, bytesPerRow, QImage::Format_ARGB32_Premultiplied,
                 [](void* memory) { delete[] static_cast<std::uint8_t*>(memory); }, bytes);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        context->translateCTM(0, float(height));
        context->scaleCTM(1, -1);
        context->translateCTM(-device.minX(), -device.minY());
        const float scale = viewScale();
        context->scaleCTM(scale, scale);
        CurrentGraphicsContextScope current(context.get(), true);
        drawRect(rect);
        context->flush();
    }
    return image;
}
