#include "NSColorWithColorRef.h"

#include "Color.h"
#include "GraphicsColor.h"
#include "Null.h"

Ref<Object> NSColorWithColorRef(const GraphicsColor* color)
{
    if (!color)
        return Null::ref();
    const std::vector<float>& c = color->components();
    if (c.size() != 3 && c.size() != 4)
        return Null::ref();
    return Color::calibratedRGB(c[0], c[1], c[2], c.size() == 4 ? c[3] : 1.0f);
}
