#pragma once

#include "Object.h"

#include <cstdint>

class Color;

/// An RGBA colour of 16 bits a channel, 0 to 65535, not premultiplied: what the bitmap pictures
/// of gradients are built from before they are dithered to 8 bits. Immutable.
class KRRColorRGB64 : public Object {
    TV_OBJECT(KRRColorRGB64)
public:
    /// Each calibrated RGB component of the colour times 65535 (single precision), truncated;
    /// black for a colour without an RGB form.
    static Ref<KRRColorRGB64> colorWithNSColor(const Color& color);
    static Ref<KRRColorRGB64> create(std::uint16_t red, std::uint16_t green, std::uint16_t blue, std::uint16_t alpha);

    std::uint16_t red() const noexcept { return m_red; }
    std::uint16_t green() const noexcept { return m_green; }
    std::uint16_t blue() const noexcept { return m_blue; }
    std::uint16_t alpha() const noexcept { return m_alpha; }
    void getRed(std::uint16_t* red, std::uint16_t* green, std::uint16_t* blue, std::uint16_t* alpha) const noexcept;
    /// (1 − t) × self + t × other per channel, single precision, truncated.
    Ref<KRRColorRGB64> blendedColorWithFraction(float t, const KRRColorRGB64& other) const;

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    QString description() const override;

protected:
    KRRColorRGB64(std::uint16_t red, std::uint16_t green, std::uint16_t blue, std::uint16_t alpha)
        : m_red(red), m_green(green), m_blue(blue), m_alpha(alpha)
    {
    }
    ~KRRColorRGB64() override = default;

private:
    std::uint16_t m_red;
    std::uint16_t m_green;
    std::uint16_t m_blue;
    std::uint16_t m_alpha;
};
