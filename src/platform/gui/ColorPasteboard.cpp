#include "ColorPasteboard.h"

#include "DraggingSource.h"

#include "Array.h"
#include "Color.h"
#include "Number.h"
#include "Pasteboard.h"
#include "String.h"

#include <cmath>
#include <vector>

namespace {

Ref<Color> colorPasteboardComponentColor(const Color& color)
{
    switch (color.space()) {
    case Color::Space::CalibratedRGB:
    case Color::Space::DeviceRGB:
    case Color::Space::CalibratedWhite:
    case Color::Space::DeviceWhite:
    case Color::Space::DeviceCMYK:
        return Ref<Color>::retain(const_cast<Color*>(&color));
    default:
        return color.usingColorSpace(Color::Space::CalibratedRGB);
    }
}

} // namespace

bool writeColorToPasteboard(const Color& color, Pasteboard& pasteboard)
{
    Ref<Color> plain = colorPasteboardComponentColor(color);
    if (!plain)
        return false;
    std::vector<Ref<Object>> items{String::make(plain->colorSpaceName())};
    for (float component : plain->components())
        items.push_back(Number::fromDouble(component));
    Ref<Array> list = Array::make(std::move(items));
    pasteboard.declareTypes({PasteboardType::Color}, nullptr);
    return pasteboard.setPropertyList(list.get(), PasteboardType::Color);
}

Ref<Color> colorFromPasteboard(Pasteboard& pasteboard)
{
    if (pasteboard.availableTypeFromArray({PasteboardType::Color}).isNull())
        return nullptr;
    Ref<Array> list = objectCast<Array>(pasteboard.propertyListForType(PasteboardType::Color));
    if (!list || list->count() < 2)
        return nullptr;
    Ref<String> name = list->objectAtIndexAs<String>(0);
    if (!name)
        return nullptr;
    std::vector<float> c;
    for (std::size_t i = 1; i < list->count(); ++i) {
        Ref<Number> number = list->objectAtIndexAs<Number>(i);
        if (!number || !std::isfinite(number->doubleValue()))
            return nullptr;
        c.push_back(number->floatValue());
    }
    const std::optional<Color::Space> space = Color::spaceNamed(name->string());
    if (!space)
        return nullptr;
    switch (*space) {
    case Color::Space::CalibratedRGB:
        return c.size() == 4 ? Color::calibratedRGB(c[0], c[1], c[2], c[3]) : nullptr;
    case Color::Space::DeviceRGB:
        return c.size() == 4 ? Color::deviceRGB(c[0], c[1], c[2], c[3]) : nullptr;
    case Color::Space::CalibratedWhite:
        return c.size() == 2 ? Color::calibratedWhite(c[0], c[1]) : nullptr;
    case Color::Space::DeviceWhite:
        return c.size() == 2 ? Color::deviceWhite(c[0], c[1]) : nullptr;
    case Color::Space::DeviceCMYK:
        return c.size() == 5 ? Color::deviceCMYK(c[0], c[1], c[2], c[3], c[4]) : nullptr;
    default:
        return nullptr;
    }
}
