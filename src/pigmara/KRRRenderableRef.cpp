#include "KRRRenderableRef.h"

#include "KRRCanvas.h"
#include "KRRCompositorLayer.h"
#include "KRRRenderable.h"
#include "KRRSharedTilePool.h"
#include "KRRUtility.h"

#include "KRXSessionContext.h"

#include "KRUAssert.h"

#include "GraphicsContext.h"
#include "Invocation.h"
#include "Value.h"

#include <array>

TV_DEFINE_CLASS(KRRRenderableRef, Object)

namespace {

/// The messages a reference answers itself; every other one goes on to its renderable.
bool krrRefImplements(Selector selector)
{
    static const std::array<Selector, 21> own = {
        Selector("renderable"), Selector("offset"), Selector("setOffset:"), Selector("pageOffset"),
        Selector("setPageOffset:"), Selector("glClipRect"), Selector("setGLClipRect:"),
        Selector("isRefForRenderable:"), Selector("isFirstRef"), Selector("erasableBounds"),
        Selector("p_unclippedErasableBounds"), Selector("containsPoint:"), Selector("intersectsRect:"),
        Selector("setNeedsDisplayForSubcompositingInCanvasRect:"), Selector("renderLayeredIntoContext:"),
        Selector("shouldSubcompositeBehindRect:"), Selector("subcompositePageOffset"), Selector("prepareToDraw"),
        Selector("blit"), Selector("description"), Selector("isEqual:"),
    };
    return std::find(own.begin(), own.end(), selector) != own.end();
}

Rect krrRefMoved(const Rect& rect, Point by)
{
    return offsetRect(rect, by.x, by.y);
}

} // namespace

Ref<KRRRenderableRef> KRRRenderableRef::create(KRRRenderable* renderable)
{
    return Ref<KRRRenderableRef>::adopt(new KRRRenderableRef(renderable));
}

KRRRenderableRef::KRRRenderableRef(KRRRenderable* renderable) : m_renderable(Ref<KRRRenderable>::retain(renderable))
{
    KRU_PARAMETER_ASSERT(renderable);
}

KRRRenderableRef::~KRRRenderableRef() = default;

bool KRRRenderableRef::isRefForRenderable(const KRRRenderable* renderable) const noexcept
{
    return renderable && m_renderable.get() == renderable;
}

Rect KRRRenderableRef::p_unclippedErasableBounds() const
{
    if (!m_renderable)
        return Rect::zero();
    return krrRefMoved(m_renderable->erasableBounds(), m_offset);
}

Rect KRRRenderableRef::erasableBounds() const
{
    return intersectionRect(p_unclippedErasableBounds(), m_glClipRect);
}

bool KRRRenderableRef::containsPoint(Point point) const
{
    // The clip is tested where the renderable lies (the point less the offset): the shapes hit
    // there are the renderable's own.
    const Point moved = KRRSubtractPoints(point, m_offset);
    return m_renderable && pointInRect(moved, m_glClipRect) && m_renderable->containsPoint(moved);
}

bool KRRRenderableRef::intersectsRect(const Rect& rect) const
{
    const Rect moved = krrRefMoved(rect, Point::make(-m_offset.x, -m_offset.y));
    return m_renderable && ::intersectsRect(moved, m_glClipRect) && m_renderable->intersectsRect(moved);
}

Rect KRRRenderableRef::setNeedsDisplayForSubcompositingInCanvasRect(const Rect& rect)
{
    const Rect clipped = intersectionRect(rect, m_glClipRect);
    if (clipped == Rect::zero() || !m_renderable)
        return rect;
    const Rect answer = m_renderable->setNeedsDisplayForSubcompositingInCanvasRect(
        krrRefMoved(clipped, Point::make(-m_offset.x, -m_offset.y)));
    return intersectionRect(krrRefMoved(answer, m_offset), m_glClipRect);
}

void KRRRenderableRef::renderLayeredIntoContext(GraphicsContext& context)
{
    if (!m_renderable)
        return;
    KRRCompositorLayer* layer = m_renderable->layer();
    context.saveGState();
    context.clipToRect(m_glClipRect);
    context.translateCTM(m_offset.x, m_offset.y);
    const auto pass = [&](int mode) {
        layer->setRenderingMode(mode);
        m_renderable->beginLayer(context);
        m_renderable->renderIntoContext(context);
        m_renderable->endLayer(context);
    };
    if (!m_renderable->shadow() || !layer->hasMixedContent()) {
        pass(KRRCompositorLayer::WholeRenderable);
    } else {
        pass(KRRCompositorLayer::ShadowlessPass);
        pass(KRRCompositorLayer::ShadowedPass);
    }
    layer->setRenderingMode(KRRCompositorLayer::NoPass);
    context.restoreGState();
}

bool KRRRenderableRef::shouldSubcompositeBehindRect(const Rect& rect) const
{
    return isFirstRef() && ::intersectsRect(rect, p_unclippedErasableBounds());
}

void KRRRenderableRef::blit()
{
    KRRCanvas* canvas = m_renderable ? m_renderable->canvas() : nullptr;
    if (!canvas)
        return;
    const Rect visible = canvas->visibleRect();
    if (!::intersectsRect(m_glClipRect, visible))
        return;
    const float scale = canvas->viewScale();
    Rect glClip = KRRMultiplyRectScalar(m_glClipRect, scale);
    glClip.origin = KRRSubtractPoints(glClip.origin, KRRMultiplyPointScalar(visible.origin, scale));

    // Each reference prepares the shared layer for its own placement, with its page offset on the
    // canvas's stack for whatever is subcomposited meanwhile.
    canvas->pushPageOffsetOfUpdatingRenderable(m_pageOffset);
    KRXSessionContext* session = canvas->sessionContext();
    if (session)
        session->enableClipping(glClip);
    m_renderable->temporarilyOffsetBy(m_offset);
    m_renderable->prepareToDraw();
    canvas->sharedTilePool()->updateTexturesIfNecessary();
    m_renderable->blit();
    m_renderable->discardTemporaryOffset();
    if (session)
        session->disableClipping();
    canvas->popPageOffsetOfUpdatingRenderable();
}

KRRCOWAffineTransform* KRRRenderableRef::transform() const
{
    return m_renderable ? m_renderable->transform() : nullptr;
}

KRRShadow* KRRRenderableRef::shadow() const
{
    return m_renderable ? m_renderable->shadow() : nullptr;
}

KRRCompositorLayer* KRRRenderableRef::layer() const
{
    return m_renderable ? m_renderable->layer() : nullptr;
}

KRREffectGroupRenderable* KRRRenderableRef::effectGroupRenderable() const
{
    return m_renderable ? m_renderable->effectGroupRenderable() : nullptr;
}

KRRCanvas* KRRRenderableRef::canvas() const
{
    return m_renderable ? m_renderable->canvas() : nullptr;
}

bool KRRRenderableRef::needsSubcomposite() const
{
    return m_renderable && m_renderable->needsSubcomposite();
}

bool KRRRenderableRef::canSubcomposite() const
{
    return m_renderable && m_renderable->canSubcomposite();
}

bool KRRRenderableRef::hasBlend() const
{
    return m_renderable && m_renderable->hasBlend();
}

bool KRRRenderableRef::isSmoothable() const
{
    return m_renderable && m_renderable->isSmoothable();
}

bool KRRRenderableRef::isOpaqueForSmoothing() const
{
    return m_renderable && m_renderable->isOpaqueForSmoothing();
}

Rect KRRRenderableRef::compositedBoundsInScaledCanvas() const
{
    return m_renderable ? m_renderable->compositedBoundsInScaledCanvas() : Rect::zero();
}

bool KRRRenderableRef::respondsToSelector(Selector selector) const
{
    if (krrRefImplements(selector) || Object::respondsToSelector(selector))
        return true;
    return m_renderable && m_renderable->respondsToSelector(selector);
}

Ref<Object> KRRRenderableRef::perform(Selector selector, const Arguments& arguments)
{
    if (Object::respondsToSelector(selector) || !m_renderable)
        return Object::perform(selector, arguments);
    return forwardInvocation(*Invocation::make(this, selector, arguments));
}

Ref<Object> KRRRenderableRef::forwardInvocation(const Invocation& invocation)
{
    return invocation.invokeWithTarget(m_renderable.get());
}

QString KRRRenderableRef::description() const
{
    // One pass of substitution, so that a percent sign in the renderable's text stays as it is.
    return QStringLiteral("<%1: %2 referring to: %3 offset: %4 pageOffset: %5 clip: %6>")
        .arg(className(), QStringLiteral("0x%1").arg(quintptr(this), 0, 16),
             m_renderable ? m_renderable->description() : QStringLiteral("(null)"),
             Value::fromPoint(m_offset)->description(), Value::fromPoint(m_pageOffset)->description(),
             Value::fromRect(m_glClipRect)->description());
}

KRRRenderable* KRRRenderableOfMember(Object* member)
{
    if (auto* ref = objectCast<KRRRenderableRef>(member))
        return ref->renderable();
    return objectCast<KRRRenderable>(member);
}
