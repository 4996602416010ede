#include "KRXRectWrapper.h"

#include "Format.h"

TV_DEFINE_CLASS(KRXRectWrapper, Object)

Ref<KRXRectWrapper> KRXRectWrapper::createWithRect(Rect rect)
{
    return Ref<KRXRectWrapper>::adopt(new KRXRectWrapper(rect));
}

QString KRXRectWrapper::description() const
{
    return formatted("(%f,%f,%f,%f)", m_rect.origin.x, m_rect.origin.y, m_rect.size.width, m_rect.size.height);
}
