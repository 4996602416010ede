#include "Color.h"

#include "Exception.h"
#include "Format.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ColorSpaceName {
const QString CalibratedRGB = QStringLiteral("NSCalibratedRGBColorSpace");
const QString DeviceRGB = QStringLiteral("NSDeviceRGBColorSpace");
const QString CalibratedWhite = QStringLiteral("NSCalibratedWhiteColorSpace");
const QString DeviceWhite = QStringLiteral("NSDeviceWhiteColorSpace");
const QString CalibratedBlack = QStringLiteral("NSCalibratedBlackColorSpace");
const QString DeviceBlack = QStringLiteral("NSDeviceBlackColorSpace");
const QString DeviceCMYK = QStringLiteral("NSDeviceCMYKColorSpace");
const QString Named = QStringLiteral("NSNamedColorSpace");
const QString Pattern = QStringLiteral("NSPatternColorSpace");
const QString Custom = QStringLiteral("NSCustomColorSpace");
} // namespace ColorSpaceName

TV_DEFINE_CLASS(Color, Object)

namespace {

/// Grey of an RGB colour: the weights of the usual television luma.
float greyOf(float red, float green, float blue)
{
    return float(0.3 * red + 0.59 * green + 0.11 * blue);
}

void rgbOfHSB(float hue, float saturation, float brightness, float& red, float& green, float& blue)
{
    if (saturation <= 0) {
        red = green = blue = brightness;
        return;
    }
    float h = (hue - std::floor(hue)) * 6; // a hue of 1 wraps to 0
    const int sector = std::min(5, int(h));
    const float f = h - float(sector);
    const float p = brightness * (1 - saturation);
    const float q = brightness * (1 - saturation * f);
    const float t = brightness * (1 - saturation * (1 - f));
    switch (sector) {
    case 0: red = brightness, green = t, blue = p; break;
    case 1: red = q, green = brightness, blue = p; break;
    case 2: red = p, green = brightness, blue = t; break;
    case 3: red = p, green = q, blue = brightness; break;
    case 4: red = t, green = p, blue = brightness; break;
    default: red = brightness, green = p, blue = q; break;
    }
}

std::uint32_t bitsOf(float value)
{
    if (value == 0)
        value = 0; // -0 equals 0, so it must hash alike
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

Color::Color(Space space, std::vector<float> components) : m_space(space), m_components(std::move(components))
{
}

Ref<Color> Color::calibratedRGB(float red, float green, float blue, float alpha)
{
    return Ref<Color>::adopt(new Color(Space::CalibratedRGB, {red, green, blue, alpha}));
}

Ref<Color> Color::deviceRGB(float red, float green, float blue, float alpha)
{
    return Ref<Color>::adopt(new Color(Space::DeviceRGB, {red, green, blue, alpha}));
}

Ref<Color> Color::calibratedHSB(float hue, float saturation, float brightness, float alpha)
{
    float r, g, b;
    rgbOfHSB(hue, saturation, brightness, r, g, b);
    return calibratedRGB(r, g, b, alpha);
}

Ref<Color> Color::deviceHSB(float hue, float saturation, float brightness, float alpha)
{
    float r, g, b;
    rgbOfHSB(hue, saturation, brightness, r, g, b);
    return deviceRGB(r, g, b, alpha);
}

Ref<Color> Color::calibratedWhite(float white, float alpha)
{
    return Ref<Color>::adopt(new Color(Space::CalibratedWhite, {white, alpha}));
}

Ref<Color> Color::deviceWhite(float white, float alpha)
{
    return Ref<Color>::adopt(new Color(Space::DeviceWhite, {white, alpha}));
}

Ref<Color> Color::deviceCMYK(float cyan, float magenta, float yellow, float black, float alpha)
{
    return Ref<Color>::adopt(new Color(Space::DeviceCMYK, {cyan, magenta, yellow, black, alpha}));
}

Ref<Color> Color::named(const QString& catalogName, const QString& colorName, Ref<Color> resolved)
{
    Ref<Color> color = Ref<Color>::adopt(new Color(Space::Named, {}));
    color->m_catalogName = catalogName;
    color->m_colorName = colorName;
    // A named colour stands for a component colour, never for another named one.
    while (resolved && resolved->m_space == Space::Named)
        resolved = resolved->m_resolved;
    if (resolved && resolved->m_space != Space::Pattern)
        color->m_resolved = std::move(resolved);
    return color;
}

Ref<Color> Color::pattern(Ref<Object> image)
{
    Ref<Color> color = Ref<Color>::adopt(new Color(Space::Pattern, {}));
    color->m_image = std::move(image);
    return color;
}

Ref<Color> Color::withColorSpace(Ref<ColorSpace> space, const std::vector<float>& components)
{
    if (!space || components.size() != std::size_t(space->numberOfColorComponents()) + 1)
        return nullptr;
    Ref<Color> color = Ref<Color>::adopt(new Color(Space::Custom, components));
    color->m_colorSpace = std::move(space);
    return color;
}

Ref<Color> Color::black()
{
    // One shared object, so that code can tell the platform's black from a colour that merely
    // converts to black.
    static Color* const shared = calibratedWhite(0, 1).leak();
    return Ref<Color>::retain(shared);
}

Ref<Color> Color::white()
{
    return calibratedWhite(1, 1);
}

Ref<Color> Color::clear()
{
    return calibratedWhite(0, 0);
}

std::optional<Color::Space> Color::spaceNamed(const QString& name)
{
    for (Space space : {Space::CalibratedRGB, Space::DeviceRGB, Space::CalibratedWhite, Space::DeviceWhite,
             Space::DeviceCMYK, Space::Named, Space::Pattern, Space::Custom}) {
        if (nameOfSpace(space) == name)
            return space;
    }
    return std::nullopt;
}

QString Color::nameOfSpace(Space space)
{
    switch (space) {
    case Space::CalibratedRGB: return ColorSpaceName::CalibratedRGB;
    case Space::DeviceRGB: return ColorSpaceName::DeviceRGB;
    case Space::CalibratedWhite: return ColorSpaceName::CalibratedWhite;
    case Space::DeviceWhite: return ColorSpaceName::DeviceWhite;
    case Space::DeviceCMYK: return ColorSpaceName::DeviceCMYK;
    case Space::Named: return ColorSpaceName::Named;
    case Space::Pattern: return ColorSpaceName::Pattern;
    case Space::Custom: return ColorSpaceName::Custom;
    }
    return {};
}

std::vector<float> Color::components() const
{
    return m_components;
}

float Color::component(int index, bool valid, const char* accessor) const
{
    if (!valid)
        raiseException(ExceptionName::InvalidArgument,
            formatted("*** -%s not valid for the colour %@; convert it to a space that has it first", accessor, this));
    return m_components[index];
}

float Color::redComponent() const { return component(0, isRGB(), "redComponent"); }
float Color::greenComponent() const { return component(1, isRGB(), "greenComponent"); }
float Color::blueComponent() const { return component(2, isRGB(), "blueComponent"); }
float Color::whiteComponent() const { return component(0, isWhite(), "whiteComponent"); }
float Color::cyanComponent() const { return component(0, m_space == Space::DeviceCMYK, "cyanComponent"); }
float Color::magentaComponent() const { return component(1, m_space == Space::DeviceCMYK, "magentaComponent"); }
float Color::yellowComponent() const { return component(2, m_space == Space::DeviceCMYK, "yellowComponent"); }
float Color::blackComponent() const { return component(3, m_space == Space::DeviceCMYK, "blackComponent"); }

void Color::hsb(float& hue, float& saturation, float& brightness) const
{
    const float r = redComponent(), g = greenComponent(), b = blueComponent();
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    const float delta = max - min;
    brightness = max;
    saturation = max > 0 ? delta / max : 0;
    if (delta <= 0) {
        hue = 0;
        return;
    }
    float h;
    if (max == r)
        h = (g - b) / delta;
    else if (max == g)
        h = 2 + (b - r) / delta;
    else
        h = 4 + (r - g) / delta;
    h /= 6;
    hue = h < 0 ? h + 1 : h;
}

float Color::hueComponent() const
{
    float h, s, b;
    hsb(h, s, b);
    return h;
}

float Color::saturationComponent() const
{
    float h, s, b;
    hsb(h, s, b);
    return s;
}

float Color::brightnessComponent() const
{
    float h, s, b;
    hsb(h, s, b);
    return b;
}

float Color::alphaComponent() const noexcept
{
    if (m_space == Space::Named)
        return m_resolved ? m_resolved->alphaComponent() : 1;
    if (m_space == Space::Pattern)
        return 1;
    return m_components.back();
}

Ref<Color> Color::usingColorSpace(Space target) const
{
    if (target == m_space)
        return Ref<Color>::retain(const_cast<Color*>(this));
    if (m_space == Space::Named)
        return m_resolved ? m_resolved->usingColorSpace(target) : nullptr;
    if (m_space == Space::Pattern || target == Space::Named || target == Space::Pattern || target == Space::Custom)
        return nullptr;

    // Everything goes through RGB, which each component space reaches exactly; a custom colour
    // reaches it (and its gray) through its profile.
    const float a = alphaComponent();
    float r, g, b;
    if (m_space == Space::Custom) {
        if (target == Space::CalibratedWhite || target == Space::DeviceWhite) {
            float gray;
            if (!m_colorSpace->convertToGray(m_components.data(), &gray))
                return nullptr;
            return target == Space::CalibratedWhite ? calibratedWhite(gray, a) : deviceWhite(gray, a);
        }
        float rgb[3];
        if (!m_colorSpace->convertToSRGB(m_components.data(), rgb))
            return nullptr;
        return calibratedRGB(rgb[0], rgb[1], rgb[2], a)->usingColorSpace(target);
    }
    if (isRGB()) {
        r = m_components[0], g = m_components[1], b = m_components[2];
    } else if (isWhite()) {
        r = g = b = m_components[0];
    } else {
        const float k = m_components[3];
        r = (1 - m_components[0]) * (1 - k);
        g = (1 - m_components[1]) * (1 - k);
        b = (1 - m_components[2]) * (1 - k);
    }

    switch (target) {
    case Space::CalibratedRGB: return calibratedRGB(r, g, b, a);
    case Space::DeviceRGB: return deviceRGB(r, g, b, a);
    case Space::CalibratedWhite:
        return calibratedWhite(isWhite() ? m_components[0] : greyOf(r, g, b), a);
    case Space::DeviceWhite: return deviceWhite(isWhite() ? m_components[0] : greyOf(r, g, b), a);
    case Space::DeviceCMYK: {
        if (isWhite())
            return deviceCMYK(0, 0, 0, 1 - m_components[0], a);
        const float k = 1 - std::max({r, g, b});
        if (k >= 1)
            return deviceCMYK(0, 0, 0, 1, a);
        return deviceCMYK((1 - r - k) / (1 - k), (1 - g - k) / (1 - k), (1 - b - k) / (1 - k), k, a);
    }
    default: return nullptr;
    }
}

Ref<Color> Color::usingColorSpaceName(const QString& name) const
{
    const std::optional<Space> space = spaceNamed(name);
    return space ? usingColorSpace(*space) : nullptr;
}

Ref<Color> Color::withAlphaComponent(float alpha) const
{
    if (m_space == Space::Named)
        return m_resolved ? m_resolved->withAlphaComponent(alpha) : nullptr;
    if (m_space == Space::Pattern)
        return Ref<Color>::retain(const_cast<Color*>(this));
    Ref<Color> color = Ref<Color>::adopt(new Color(m_space, m_components));
    color->m_components.back() = alpha;
    color->m_colorSpace = m_colorSpace;
    return color;
}

Ref<Color> Color::blendedColor(float fraction, const Color& other) const
{
    const Ref<Color> mine = usingColorSpace(Space::CalibratedRGB);
    const Ref<Color> theirs = other.usingColorSpace(Space::CalibratedRGB);
    if (!mine || !theirs)
        return nullptr;
    const float keep = 1.0f - fraction;
    std::vector<float> mixed(4);
    for (std::size_t i = 0; i < 4; ++i)
        mixed[i] = mine->m_components[i] * keep + theirs->m_components[i] * fraction;
    return calibratedRGB(mixed[0], mixed[1], mixed[2], mixed[3]);
}

bool Color::isEqual(const Object* other) const
{
    const auto* color = objectCast<const Color>(other);
    if (!color)
        return false;
    if (color == this)
        return true;
    if (color->m_space != m_space)
        return false;
    switch (m_space) {
    case Space::Named: return m_catalogName == color->m_catalogName && m_colorName == color->m_colorName;
    case Space::Pattern: return objectsEqual(m_image.get(), color->m_image.get());
    case Space::Custom:
        return m_components == color->m_components && objectsEqual(m_colorSpace.get(), color->m_colorSpace.get());
    default: return m_components == color->m_components;
    }
}

std::size_t Color::hash() const
{
    std::size_t h = std::size_t(m_space) * 0x9E3779B97F4A7C15ULL;
    auto mix = [&h](std::size_t value) { h ^= value + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2); };
    switch (m_space) {
    case Space::Named:
        mix(qHash(m_catalogName));
        mix(qHash(m_colorName));
        break;
    case Space::Pattern: mix(m_image ? m_image->hash() : 0); break;
    default:
        if (m_colorSpace)
            mix(m_colorSpace->hash());
        for (float component : m_components)
            mix(bitsOf(component));
    }
    return h;
}

QString Color::description() const
{
    QString text = colorSpaceName();
    switch (m_space) {
    case Space::Named: return text + u' ' + m_catalogName + u' ' + m_colorName;
    case Space::Pattern: return formatted("%@ %@", text, m_image);
    default:
        for (float component : m_components)
            text += formatted(" %g", component);
        return text;
    }
}

Ref<Object> Color::copy() const
{
    return Ref<Object>::retain(const_cast<Color*>(this));
}
