#include "QPRectWrapper.h"

#include "Format.h"

TV_DEFINE_CLASS(QPRectWrapper, Object)

Ref<QPRectWrapper> QPRectWrapper::createWithRect(Rect rect)
{
    return Ref<QPRectWrapper>::adopt(new QPRectWrapper(rect));
}

QString QPRectWrapper::description() const
{
    return formatted("(%f,%f,%f,%f)", m_rect.origin.x, m_rect.origin.y, m_rect.size.width, m_rect.size.height);
}

Rect QPMakeRect(float x, float y, float width, float height)
{
    return Rect::makeXYWH(x, y, width, height);
}

Point QPRectCenter(float x, float y, float width, float height)
{
    return Point{x + width * 0.5f, y + height * 0.5f};
}
