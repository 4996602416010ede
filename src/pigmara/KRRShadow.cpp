#include "KRRShadow.h"

#include "KRRColorAdditions.h"
#include "KRRShadowUtility.h"
#include "KRRUtility.h"

#include "Coder.h"
#include "Format.h"
#include "GraphicsColor.h"
#include "GraphicsContext.h"
#include "Shadow.h"

#include <bit>
#include <cmath>
#include <cstring>

TV_DEFINE_CLASS(KRRShadow, Object)

const float KRRShadowMaximumOffset = 50.0f;
const float KRRShadowMaximumRadius = 100.0f;

namespace {

constexpr double kKRRShadowPi = 3.14159265358979323846;

std::uint32_t krrShadowBits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

[[maybe_unused]] const bool gKRRShadowCodingRegistered = (KRRShadow::registerCoding(), true);

} // namespace

void KRRShadow::registerCoding()
{
    Coding::registerClass(KRRShadow::staticClass(), 1,
                          [](Coder& coder) -> Ref<Object> { return KRRShadow::createWithCoder(coder); });
}

Ref<KRRShadow> KRRShadow::nullShadow()
{
    // Made once, all zero, without a colour and disabled; it lives for the process.
    static KRRShadow* const shared = Ref<KRRShadow>::adopt(new KRRShadow).leak();
    return Ref<KRRShadow>::retain(shared);
}

Ref<KRRShadow> KRRShadow::create(float angle, float offset, int radius, float opacity, const Color* color,
                                 bool enabled)
{
    Ref<Color> black = Color::black();
    if (angle == 0 && offset == 0 && radius == 0 && opacity == 0 && (!color || color == black.get()))
        return nullShadow();
    Ref<KRRShadow> shadow = Ref<KRRShadow>::adopt(new KRRShadow);
    shadow->setAngle(angle);
    shadow->setOffset(offset);
    shadow->setRadius(radius);
    shadow->setOpacity(opacity);
    shadow->setColor(color ? Ref<Color>::retain(const_cast<Color*>(color)) : black);
    shadow->setEnabled(enabled);
    return shadow;
}

Ref<KRRShadow> KRRShadow::create(float angle, float offset, int radius, float opacity, const Color* color)
{
    return create(angle, offset, radius, opacity, color, true);
}

Ref<KRRShadow> KRRShadow::shadowWithAngle(float angle, float offset, int radius, float opacity, const Color* color,
                                          bool enabled)
{
    return create(angle, offset, radius, opacity, color, enabled);
}

Ref<KRRShadow> KRRShadow::shadowWithAngle(float angle, float offset, int radius, float opacity, const Color* color)
{
    return create(angle, offset, radius, opacity, color, true);
}

Ref<KRRShadow> KRRShadow::createWithNSShadow(const Shadow& shadow)
{
    // The toolkit's offset is y-up; the canvas's displacement is y-down.
    const Point delta{shadow.shadowOffset().width, -shadow.shadowOffset().height};
    const float angle = float(double(KRRAngleFromDelta(delta)) * 180.0 / kKRRShadowPi);
    const float offset = KRRDistance(Point{0, 0}, delta);
    const int radius = int(std::lrint(shadow.shadowBlurRadius()));
    const Ref<Color>& color = shadow.shadowColor();
    const float opacity = color ? color->alphaComponent() : 0;
    Ref<Color> opaque = color ? color->withAlphaComponent(1) : Ref<Color>();
    return create(angle, offset, radius, opacity, opaque.get(), true);
}

void KRRShadow::setAngle(float angle)
{
    float stored = float(std::fmod(double(angle), 360.0));
    if (stored < 0)
        stored = float(double(stored) + 360.0);
    m_angle = stored;
}

bool KRRShadow::differenceRequiresRebuilding(const KRRShadow* other) const
{
    if (!other || other->m_radius != m_radius || other->m_opacity != m_opacity || other->m_enabled != m_enabled)
        return true;
    return !(m_color && other->m_color && m_color->isEqual(other->m_color.get()));
}

Ref<KRRShadow> KRRShadow::desaturatedShadow() const
{
    Ref<Color> grey = m_color ? grayscaleColor(*m_color) : Ref<Color>();
    return create(m_angle, m_offset, m_radius, m_opacity, grey.get(), m_enabled);
}

Ref<Shadow> KRRShadow::nsShadow() const
{
    if (!m_enabled)
        return {};
    const float theta = float(double(m_angle) * kKRRShadowPi / 180.0);
    Ref<Shadow> shadow = Shadow::make();
    shadow->setShadowOffset({float(m_offset * std::cos(double(theta))), float(-m_offset * std::sin(double(theta)))});
    shadow->setShadowBlurRadius(float(m_radius));
    Ref<Color> color = m_color ? m_color : Color::black();
    shadow->setShadowColor(color->withAlphaComponent(m_opacity));
    return shadow;
}

Rect KRRShadow::shadowBoundsForRect(const Rect& rect, float extraDegrees) const
{
    Point displacement;
    KRROriginRotate(m_offset, float((double(m_angle) + double(extraDegrees)) * kKRRShadowPi / 180.0), &displacement);
    const float grow = float(m_radius);
    const Rect shadow = offsetRect(insetRect(rect, -grow, -grow), displacement.x, displacement.y);
    return unionRect(rect, shadow);
}

bool KRRShadow::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    auto* shadow = dynamic_cast<const KRRShadow*>(other);
    if (!shadow || !shadow->isKindOfClass(objectClass()))
        return false;
    if (shadow->m_angle != m_angle || shadow->m_offset != m_offset || shadow->m_radius != m_radius
        || shadow->m_opacity != m_opacity || shadow->m_enabled != m_enabled)
        return false;
    if (!m_color || !shadow->m_color)
        return !m_color && !shadow->m_color;
    return m_color->isEqual(shadow->m_color.get());
}

std::size_t KRRShadow::hash() const
{
    std::uint32_t h = m_color ? std::uint32_t(m_color->hash()) : 0;
    const std::uint32_t values[5] = {krrShadowBits(m_angle), krrShadowBits(m_offset), std::uint32_t(m_radius),
                                     krrShadowBits(m_opacity), std::uint32_t(std::int32_t(std::int8_t(m_enabled)))};
    for (std::uint32_t value : values) {
        h ^= value;
        h = std::rotl(h, 11);
    }
    return h;
}

QString KRRShadow::description() const
{
    return formatted("KRRShadow<%p>: angle=%g offset=%g radius=%d opacity=%g color=%@ enabled=%@",
                     static_cast<const void*>(this), double(m_angle), double(m_offset), m_radius, double(m_opacity),
                     m_color, QString::fromLatin1(m_enabled ? "YES" : "NO"));
}

Ref<Object> KRRShadow::copy() const
{
    return create(m_angle, m_offset, m_radius, m_opacity, m_color.get(), m_enabled);
}

void KRRShadow::encodeWithCoder(Coder& coder) const
{
    coder.encodeFloat(m_angle);
    coder.encodeFloat(m_offset);
    coder.encodeInt(m_radius);
    coder.encodeFloat(m_opacity);
    coder.encodeChar(std::int8_t(m_enabled ? 1 : 0));
    coder.encodeObject(m_color.get());
}

Ref<KRRShadow> KRRShadow::createWithCoder(Coder& coder)
{
    const std::int32_t version = coder.versionForClassName(QStringLiteral("KRRShadow"));
    const float angle = coder.decodeFloat();
    const float offset = coder.decodeFloat();
    const std::int32_t radius = coder.decodeInt();
    const float opacity = coder.decodeFloat();
    // Streams of class version 0 have no flag: their shadows are enabled.
    const bool enabled = version == 0 ? true : coder.decodeChar() != 0;
    Ref<Object> object = coder.decodeObject();
    Ref<Color> color = objectCast<Color>(object);
    return create(angle, offset, radius, opacity, color.get(), enabled);
}

void KRRSetupShadow(const KRRShadow& shadow, float scale)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    Ref<Color> base = shadow.color() ? shadow.color() : Color::black();
    Ref<Color> color = base->withAlphaComponent(base->alphaComponent() * shadow.opacity());
    Ref<GraphicsColor> converted = KRRCGColorWithNSColor(*color);
    const double theta = -double(shadow.angle()) * kKRRShadowPi / 180.0;
    const float px = float(shadow.offset() * std::cos(theta));
    const float py = float(shadow.offset() * std::sin(theta));
    context->setShadow({px * scale, py * scale}, float(shadow.radius()) * scale, converted.get());
}
