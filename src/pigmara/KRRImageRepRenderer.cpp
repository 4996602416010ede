#include "KRRImageRepRenderer.h"

#include "BitmapImageRep.h"
#include "GraphicsContext.h"

TV_DEFINE_CLASS(KRRImageRepRenderer, KRRImageRenderer)

KRRImageRepRenderer::KRRImageRepRenderer(BitmapImageRep* rep) : m_rep(Ref<BitmapImageRep>::retain(rep)) {}

KRRImageRepRenderer::~KRRImageRepRenderer() = default;

Ref<KRRImageRepRenderer> KRRImageRepRenderer::imageRendererWithImageRep(BitmapImageRep* rep)
{
    if (!rep)
        return nullptr;
    return Ref<KRRImageRepRenderer>::adopt(new KRRImageRepRenderer(rep));
}

Size KRRImageRepRenderer::naturalSize() const
{
    return m_rep->size();
}

QImage KRRImageRepRenderer::imageRef() const
{
    if (m_image.isNull())
        m_image = m_rep->toImage();
    return m_image;
}

bool KRRImageRepRenderer::hasAlpha() const
{
    return m_rep->hasAlpha();
}

void KRRImageRepRenderer::drawInRect(const Rect& rect)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    context->saveGState();
    applyDrawingQuality(*context);
    context->drawImage(rect, imageRef());
    context->restoreGState();
}
