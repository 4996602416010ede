#include "QPColorAdditions.h"

#include "QPCommonMessages.h"
#include "QPMessageContext.h"

#include "BitmapImageRep.h"
#include "Color.h"
#include "Dictionary.h"
#include "Number.h"

#include <algorithm>
#include <cmath>

namespace {

std::uint8_t colorAdditionsByte(float component)
{
    const float scaled = std::trunc(component * 255.0f);
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= 255.0f ? 255 : std::uint8_t(scaled);
}

struct SystemColorEntry {
    const char* name;
    std::uint8_t red, green, blue;
};

constexpr SystemColorEntry systemColorTable[] = {
    {"none", 0, 0, 0},
    {"scrollBar", 192, 192, 192},
    {"scrollBarInvert", 63, 63, 63},
    {"background", 0, 0, 0},
    {"activeCaption", 0, 0, 128},
    {"inactiveCaption", 128, 128, 128},
    {"menu", 192, 192, 192},
    {"window", 255, 255, 255},
    {"windowInvert", 0, 0, 0},
    {"windowFrame", 0, 0, 0},
    {"menuText", 192, 192, 192},
    {"windowText", 0, 0, 0},
    {"captionText", 255, 255, 255},
    {"activeBorder", 0, 0, 0},
    {"inactiveBorder", 0, 0, 0},
    {"appWorkspace", 0, 0, 0},
    {"highlight", 0, 0, 128},
    {"highlightText", 255, 255, 255},
    {"buttonFace", 192, 192, 192},
    {"buttonShadow", 128, 128, 128},
    {"grayText", 128, 128, 128},
    {"buttonText", 0, 0, 0},
    {"inactiveCaptionText", 192, 192, 192},
    {"buttonHighlight", 255, 255, 255},
    {"3dDarkShadow", 0, 0, 0},
    {"3dLightShadow", 192, 192, 192},
    {"infoText", 0, 0, 0},
    {"infoBk", 255, 255, 0},
    {"hotLight", 0, 0, 0},
    {"gradientActiveCaption", 0, 0, 0},
    {"gradientInactiveCaption", 0, 0, 0},
    {"menuHighlight", 0, 0, 0},
    {"menuBar", 0, 0, 0},
    {"patternBackground", 255, 255, 255},
    {"dialogueBackground", 255, 255, 255},
    {"chartBorderLines", 0, 0, 0},
    {"chartBackgroundArea", 255, 255, 255},
};
constexpr std::int32_t systemColorCount = std::int32_t(std::size(systemColorTable));
// The one identifier with a name but no colour of its own.
constexpr const char* automaticChartBorderLinesName = "automaticChartBorderLines";

} // namespace

Ref<Color> rgbColor(const Color& color)
{
    return color.usingColorSpace(Color::Space::CalibratedRGB);
}

ttColor ttColorOfColor(const Color& color)
{
    const Ref<Color> rgb = rgbColor(color);
    if (!rgb) {
        QPEnsureCommonMessages();
        QPMessageContext::reportWarning(kQPMessageColorReplacedWithWhite);
        return {255, 255, 255, 255};
    }
    return {colorAdditionsByte(rgb->redComponent()), colorAdditionsByte(rgb->greenComponent()),
            colorAdditionsByte(rgb->blueComponent()), colorAdditionsByte(rgb->alphaComponent())};
}

Ref<BitmapImageRep> solidColoredBitmap(const Color& color, Size size)
{
    const long width = std::lround(size.width);
    const long height = std::lround(size.height);
    if (width <= 0 || height <= 0 || width > 0x8000 || height > 0x8000)
        return nullptr;
    BitmapImageRep::Layout layout;
    layout.width = int(width);
    layout.height = int(height);
    layout.colorSpaceName = ColorSpaceName::CalibratedRGB;
    layout.bytesPerRow = 4 * layout.width;
    layout.bitsPerPixel = 32;
    Ref<BitmapImageRep> bitmap = BitmapImageRep::make(layout);
    if (!bitmap)
        return nullptr;
    const ttColor record = ttColorOfColor(color);
    const float alpha = std::clamp(color.alphaComponent(), 0.0f, 1.0f);
    const std::uint8_t pixel[4] = {std::uint8_t(std::trunc(float(record.red) * alpha)),
                                   std::uint8_t(std::trunc(float(record.green) * alpha)),
                                   std::uint8_t(std::trunc(float(record.blue) * alpha)), record.alpha};
    std::uint8_t* bytes = bitmap->bitmapData();
    const qsizetype count = qsizetype(layout.width) * layout.height;
    for (qsizetype i = 0; i < count; ++i)
        std::copy(pixel, pixel + 4, bytes + 4 * i);
    return bitmap;
}

QByteArray solidColoredPngImage(const Color& color)
{
    const Ref<BitmapImageRep> bitmap = solidColoredBitmap(color, Size{8, 8});
    if (!bitmap)
        return QByteArray();
    const Ref<Dictionary> properties = Dictionary::make({{ImageProperty::Interlaced, Number::fromBool(false)}});
    return bitmap->representationUsingType(BitmapImageRep::PNG, properties.get());
}

Ref<Color> colorWithBinaryRed(int red, int green, int blue)
{
    return Color::calibratedRGB(float(red / 255.0), float(green / 255.0), float(blue / 255.0), 1.0f);
}

Ref<Color> colorWithBinaryRed(int red, int green, int blue, int alpha)
{
    return Color::calibratedRGB(float(red / 255.0), float(green / 255.0), float(blue / 255.0), float(alpha / 255.0));
}

std::uint32_t toBGR(const Color& color)
{
    const ttColor record = ttColorOfColor(color);
    return std::uint32_t(record.red) | std::uint32_t(record.green) << 8 | std::uint32_t(record.blue) << 16;
}

Ref<Color> colorWithBGR(std::uint32_t bgr)
{
    return Color::calibratedRGB(float((bgr & 0xFF) / 255.0), float(((bgr >> 8) & 0xFF) / 255.0),
                                float(((bgr >> 16) & 0xFF) / 255.0), 1.0f);
}

Ref<Color> colorWithSystemColorID(std::int32_t identifier)
{
    if (identifier < 0 || identifier >= systemColorCount)
        return Color::calibratedRGB(0, 0, 0, 1);
    const SystemColorEntry& entry = systemColorTable[identifier];
    return Color::calibratedRGB(float(entry.red / 255.0), float(entry.green / 255.0), float(entry.blue / 255.0), 1.0f);
}

QString stringForSystemColorID(std::int32_t identifier)
{
    if (identifier >= 0 && identifier < systemColorCount)
        return QString::fromLatin1(systemColorTable[identifier].name);
    if (identifier == systemColorCount)
        return QString::fromLatin1(automaticChartBorderLinesName);
    return QStringLiteral("unknown");
}

Ref<Color> colorWithTintValue(const Color& color, double tint)
{
    return color.blendedColor(float(1.0 - tint), *Color::calibratedRGB(1, 1, 1, 1));
}

Ref<Color> colorWithShadeValue(const Color& color, double shade)
{
    return color.blendedColor(float(1.0 - shade), *Color::calibratedRGB(0, 0, 0, 1));
}
