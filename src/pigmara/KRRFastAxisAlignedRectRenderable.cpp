#include "KRRFastAxisAlignedRectRenderable.h"

#include "KRRCanvas.h"
#include "KRRColorAdditions.h"
#include "KRRGLUtility.h"
#include "KRRShadowUtility.h"
#include "KRRUtility.h"

#include "KRUAssert.h"

#include "Color.h"
#include "GraphicsColor.h"
#include "GraphicsContext.h"

TV_DEFINE_CLASS(KRRFastAxisAlignedRectRenderable, KRRRenderable)

Ref<KRRFastAxisAlignedRectRenderable> KRRFastAxisAlignedRectRenderable::create(Ref<Color> color)
{
    return Ref<KRRFastAxisAlignedRectRenderable>::adopt(new KRRFastAxisAlignedRectRenderable(std::move(color)));
}

KRRFastAxisAlignedRectRenderable::KRRFastAxisAlignedRectRenderable(Ref<Color> color) : m_color(std::move(color))
{
    KRU_PARAMETER_ASSERT(m_color);
}

KRRFastAxisAlignedRectRenderable::~KRRFastAxisAlignedRectRenderable() = default;

void KRRFastAxisAlignedRectRenderable::prepareToDraw()
{
    KRRCanvas* owner = canvas();
    if (owner && owner->usesCompositor() && owner->isAccelerated())
        return;
    KRRRenderable::prepareToDraw();
}

void KRRFastAxisAlignedRectRenderable::blit()
{
    prepareToDraw();
    KRRCanvas* canvas = this->canvas();
    KRU_PARAMETER_ASSERT(canvas);
    if (!canvas || !m_color)
        return;
    const Rect bounds = geometricBounds();
    const Rect quad = Rect::make(KRRSubtractPoints(bounds.origin, canvas->visibleRect().origin), bounds.size);
    KRRGLSetColor(*m_color);
    KRRGLFillRect(quad);
}

void KRRFastAxisAlignedRectRenderable::subcompositeBehindRect(const Rect&, GraphicsContext& context)
{
    KRRCanvas* canvas = this->canvas();
    KRU_PARAMETER_ASSERT(canvas);
    if (!m_color)
        return;
    const Rect scaled = KRRMultiplyRectScalar(geometricBounds(), canvas ? canvas->viewScale() : 1.0f);
    context.saveGState();
    context.setFillColor(*KRRCGColorWithNSColor(*m_color));
    context.fillRect(scaled);
    context.restoreGState();
}

void KRRFastAxisAlignedRectRenderable::renderIntoContext(GraphicsContext& context)
{
    if (!m_color)
        return;
    context.saveGState();
    context.concatCTM(transform()->transformStruct());
    // The colour paints into the current context; make sure that is the one drawn into.
    if (GraphicsContext::current() == &context) {
        paintRect(*m_color, naturalBounds());
    } else {
        CurrentGraphicsContextScope current(&context, false);
        paintRect(*m_color, naturalBounds());
    }
    context.restoreGState();
}
