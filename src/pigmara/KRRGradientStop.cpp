#include "KRRGradientStop.h"

#include "KRRUtility.h"

#include "Color.h"
#include "Format.h"

#include <cstring>

TV_DEFINE_CLASS(KRRGradientStop, Object)

Ref<KRRGradientStop> KRRGradientStop::create(const Color* color, float fraction, float inflection)
{
    Ref<KRRGradientStop> stop = Ref<KRRGradientStop>::adopt(new KRRGradientStop);
    stop->_setColor(color);
    stop->_setFraction(fraction);
    stop->_setInflection(inflection);
    return stop;
}

void KRRGradientStop::_setColor(const Color* color)
{
    m_color = Ref<Color>::retain(const_cast<Color*>(color));
}

void KRRGradientStop::_setFraction(float fraction) noexcept
{
    m_fraction = KRRClamp(fraction, 0, 1);
}

void KRRGradientStop::_setInflection(float inflection) noexcept
{
    m_inflection = KRRClamp(inflection, 0, 1);
}

Ref<KRRGradientStop> KRRGradientStop::cloneWithFraction(float fraction) const
{
    return create(m_color.get(), fraction, m_inflection);
}

Ref<KRRGradientStop> KRRGradientStop::cloneWithColor(const Color* color) const
{
    return create(color, m_fraction, m_inflection);
}

bool KRRGradientStop::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    const auto* stop = dynamic_cast<const KRRGradientStop*>(other);
    if (!stop || stop->m_fraction != m_fraction || stop->m_inflection != m_inflection)
        return false;
    if (!m_color || !stop->m_color)
        return !m_color && !stop->m_color;
    return m_color->isEqual(stop->m_color.get());
}

std::size_t KRRGradientStop::hash() const
{
    auto fold = [](std::uint32_t hash, float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        hash ^= bits;
        return (hash << 11) | (hash >> 21);
    };
    std::uint32_t hash = m_color ? std::uint32_t(m_color->hash()) : 0;
    hash = fold(hash, m_fraction);
    return fold(hash, m_inflection);
}

QString KRRGradientStop::description() const
{
    return formatted("KRRGradientStop<%p>: fraction=%g inflection=%g color=%@", static_cast<const void*>(this),
                     double(m_fraction), double(m_inflection),
                     m_color ? m_color->description() : QStringLiteral("(null)"));
}

Ref<Object> KRRGradientStop::copy() const
{
    Ref<KRRGradientStop> stop = Ref<KRRGradientStop>::adopt(new KRRGradientStop);
    stop->m_color = m_color;
    stop->m_fraction = m_fraction;
    stop->m_inflection = m_inflection;
    return stop;
}
