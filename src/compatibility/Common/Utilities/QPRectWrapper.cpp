#include "QPRectWrapper.h"

Rect QPMakeRect(float x, float y, float width, float height)
{
    return Rect::makeXYWH(x, y, width, height);
}

Point QPRectCenter(float x, float y, float width, float height)
{
    return Point{x + width * 0.5f, y + height * 0.5f};
}
