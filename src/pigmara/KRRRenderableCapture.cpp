#include "KRRRenderableCapture.h"

#include "KRRCompositorLayer.h"
#include "KRREffectGroupRenderable.h"
#include "KRRRenderable.h"
#include "KRRRenderableRef.h"
#include "KRRShadow.h"

#include "KRUAssert.h"

#include "AffineTransformObject.h"

TV_DEFINE_CLASS(KRRRenderableCapture, Object)

Ref<KRRRenderableCapture> KRRRenderableCapture::create(Object* member)
{
    return Ref<KRRRenderableCapture>::adopt(new KRRRenderableCapture(member));
}

KRRRenderableCapture::KRRRenderableCapture(Object* renderable) : m_member(Ref<Object>::retain(renderable))
{
    KRU_PARAMETER_ASSERT(renderable);
    KRRRenderable* shown = KRRRenderableOfMember(renderable);
    if (!shown)
        return;
    auto* ref = objectCast<KRRRenderableRef>(renderable);
    m_erasableBounds = ref ? ref->erasableBounds() : shown->erasableBounds();
    m_transform = AffineTransformObject::make(shown->transform()->transformStruct());
    if (KRRShadow* shadow = shown->shadow())
        m_shadow = objectCast<KRRShadow>(shadow->copy());
    if (ref)
        m_refOffset = ref->offset();
}

KRRRenderableCapture::~KRRRenderableCapture() = default;

Rect KRRRenderableCapture::setNeedsDisplayForSubcompositingInCanvasRect(const Rect& rect)
{
    KRRRenderable* shown = KRRRenderableOfMember(m_member.get());
    if (!shown || !m_transform)
        return rect;
    const AffineTransform t = m_transform->transformStruct();
    const auto tiny = [](float value) { return value > -0.00001f && value < 0.00001f; };
    if ((tiny(t.m11) && tiny(t.m12)) || (tiny(t.m21) && tiny(t.m22)))
        return rect;
    const Rect moved = offsetRect(rect, -m_refOffset.x, -m_refOffset.y);
    Ref<AffineTransformObject> inverse = AffineTransformObject::make(t);
    inverse->invert();
    shown->layer()->setNeedsDisplayInRect(::transformRect(inverse->transformStruct(), moved));
    Rect grown = moved;
    if (m_shadow)
        grown = m_shadow->shadowBoundsForRect(grown);
    grown = offsetRect(grown, m_refOffset.x, m_refOffset.y);
    if (KRREffectGroupRenderable* group = shown->effectGroupRenderable())
        group->renderable(shown, grown, true);
    return grown;
}
