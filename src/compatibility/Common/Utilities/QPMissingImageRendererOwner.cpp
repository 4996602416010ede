#include "QPMissingImageRendererOwner.h"

#include "KRRCanvas.h"

#include "Color.h"

TV_DEFINE_CLASS(QPMissingImageRendererOwner, Object)

QPMissingImageRendererOwner::~QPMissingImageRendererOwner() = default;

Ref<QPMissingImageRendererOwner> QPMissingImageRendererOwner::initWithFrame(const Rect& frame)
{
    Ref<QPMissingImageRendererOwner> owner = Ref<QPMissingImageRendererOwner>::adopt(new QPMissingImageRendererOwner);
    owner->m_canvas = KRRCanvas::create(frame);
    return owner;
}

KRRCanvas* QPMissingImageRendererOwner::canvas() const
{
    return m_canvas.get();
}
