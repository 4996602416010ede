#include "KRCCGImageView.h"

#include "GraphicsContext.h"

#include "Color.h"

TV_DEFINE_CLASS(KRCCGImageView, View)

Ref<KRCCGImageView> KRCCGImageView::create(const Rect& frame)
{
    return makeRef<KRCCGImageView>(frame);
}

KRCCGImageView::KRCCGImageView(const Rect& frame) : View(frame)
{
}

KRCCGImageView::~KRCCGImageView() = default;

void KRCCGImageView::setTint(Color* tint)
{
    m_tint = Ref<Color>::retain(tint);
}

void KRCCGImageView::drawRect(const Rect& dirtyRect)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    if (!m_image.isNull())
        context->drawImage(bounds(), m_image);
    if (m_tint) {
        context->saveGState();
        context->setBlendMode(BlendMode::Normal);
        context->setFillColor(*m_tint);
        context->fillRect(dirtyRect);
        context->restoreGState();
    }
}
