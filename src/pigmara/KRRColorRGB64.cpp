#include "KRRColorRGB64.h"

#include "Color.h"
#include "Format.h"

TV_DEFINE_CLASS(KRRColorRGB64, Object)

namespace {

std::uint16_t colorRGB64Channel(float unit)
{
    const float value = unit * 65535.0f;
    if (!(value > 0))
        return 0;
    if (value >= 65535.0f)
        return 65535;
    return std::uint16_t(value);
}

} // namespace

Ref<KRRColorRGB64> KRRColorRGB64::create(std::uint16_t red, std::uint16_t green, std::uint16_t blue,
                                         std::uint16_t alpha)
{
    return Ref<KRRColorRGB64>::adopt(new KRRColorRGB64(red, green, blue, alpha));
}

Ref<KRRColorRGB64> KRRColorRGB64::colorWithNSColor(const Color& color)
{
    Ref<Color> rgb = color.usingColorSpace(Color::Space::CalibratedRGB);
    if (!rgb)
        return create(0, 0, 0, 65535);
    return create(colorRGB64Channel(rgb->redComponent()), colorRGB64Channel(rgb->greenComponent()),
                  colorRGB64Channel(rgb->blueComponent()), colorRGB64Channel(rgb->alphaComponent()));
}

void KRRColorRGB64::getRed(std::uint16_t* red, std::uint16_t* green, std::uint16_t* blue,
                           std::uint16_t* alpha) const noexcept
{
    if (red)
        *red = m_red;
    if (green)
        *green = m_green;
    if (blue)
        *blue = m_blue;
    if (alpha)
        *alpha = m_alpha;
}

Ref<KRRColorRGB64> KRRColorRGB64::blendedColorWithFraction(float t, const KRRColorRGB64& other) const
{
    auto mix = [t](std::uint16_t a, std::uint16_t b) {
        const float value = (1.0f - t) * float(a) + t * float(b);
        return value <= 0 ? std::uint16_t(0) : value >= 65535.0f ? std::uint16_t(65535) : std::uint16_t(value);
    };
    return create(mix(m_red, other.m_red), mix(m_green, other.m_green), mix(m_blue, other.m_blue),
                  mix(m_alpha, other.m_alpha));
}

bool KRRColorRGB64::isEqual(const Object* other) const
{
    const auto* color = dynamic_cast<const KRRColorRGB64*>(other);
    return color && color->m_red == m_red && color->m_green == m_green && color->m_blue == m_blue
        && color->m_alpha == m_alpha;
}

std::size_t KRRColorRGB64::hash() const
{
    return (std::size_t(m_red) << 48) ^ (std::size_t(m_green) << 32) ^ (std::size_t(m_blue) << 16) ^ m_alpha;
}

QString KRRColorRGB64::description() const
{
    return formatted("KRRColorRGB64<%p>: red=%u green=%u blue=%u alpha=%u", static_cast<const void*>(this),
                     unsigned(m_red), unsigned(m_green), unsigned(m_blue), unsigned(m_alpha));
}
