#include "KRROffscreenCanvas.h"

#include "KRRRenderable.h"

#include "Array.h"

TV_DEFINE_CLASS(KRROffscreenCanvas, KRRCanvas)

Ref<KRROffscreenCanvas> KRROffscreenCanvas::create(const Rect& frame)
{
    return Ref<KRROffscreenCanvas>::adopt(new KRROffscreenCanvas(frame));
}

KRROffscreenCanvas::KRROffscreenCanvas(const Rect& frame) : KRRCanvas(frame) {}

KRROffscreenCanvas::~KRROffscreenCanvas() = default;

void KRROffscreenCanvas::setRenderable(KRRRenderable* renderable)
{
    m_renderable = Ref<KRRRenderable>::retain(renderable);
}

Ref<Array> KRROffscreenCanvas::objectsToRender() const
{
    if (!m_renderable)
        return Array::make();
    return Array::make({Ref<Object>::retain(m_renderable.get())});
}
