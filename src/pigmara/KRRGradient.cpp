#include "KRRGradient.h"

#include "KRRColorRGB64.h"
#include "KRRUtility.h"

#include "KRUSystem.h"

#include "Color.h"
#include "Exception.h"
#include "Format.h"
#include "GraphicsContext.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

TV_DEFINE_CLASS(KRRGradient, Object)

namespace {

std::atomic<bool> sUseVarnisShading{true};
std::atomic<bool> sUseInflections{true};

const QString kGradientTooFewStops = QStringLiteral("Attempted to remove too many gradient stops. Must have at least 2.");

std::uint32_t gradientHashFold(std::uint32_t hash, std::uint32_t bits)
{
    hash ^= bits;
    return (hash << 11) | (hash >> 21);
}

std::uint32_t gradientFloatBits(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

Ref<KRRGradient> KRRGradient::make()
{
    return Ref<KRRGradient>::adopt(new KRRGradient);
}

Ref<KRRGradient> KRRGradient::makeBlank() const
{
    return make();
}

void KRRGradient::initWithStartColor(const Color* start, const Color* end, int type)
{
    m_stops.clear();
    insertGradientStop(KRRGradientStop::create(start, 0, 0.5f).get());
    insertGradientStop(KRRGradientStop::create(end, 1, 0.5f).get());
    setGradientType(type);
    setOpacity(1);
}

void KRRGradient::initWithColors(const std::vector<Ref<KRRGradientStop>>& stops, int type)
{
    setGradientStops(stops);
    setGradientType(type);
    setOpacity(1);
}

void KRRGradient::setGradientStops(const std::vector<Ref<KRRGradientStop>>& stops)
{
    if (&stops == &m_stops)
        return;
    std::vector<Ref<KRRGradientStop>> copies;
    copies.reserve(stops.size());
    for (const Ref<KRRGradientStop>& stop : stops)
        if (stop)
            copies.push_back(objectCast<KRRGradientStop>(stop->copy()));
    m_stops = std::move(copies);
    releaseShadingRef();
}

void KRRGradient::insertGradientStop(KRRGradientStop* stop)
{
    if (!stop)
        return;
    auto place = std::find_if(m_stops.begin(), m_stops.end(),
                              [stop](const Ref<KRRGradientStop>& s) { return s->fraction() > stop->fraction(); });
    m_stops.insert(place, Ref<KRRGradientStop>::retain(stop));
    releaseShadingRef();
}

KRRGradientStop* KRRGradient::stopAtIndex(std::size_t index) const
{
    if (index >= m_stops.size())
        raiseException(ExceptionName::Range, formatted("-[KRRGradient stopAtIndex:]: index %zu beyond bounds [0 .. %zu]",
                                                       index, m_stops.size()));
    return m_stops[index].get();
}

void KRRGradient::insertStopAtFraction(float fraction)
{
    Ref<Color> color = colorAtFraction(fraction);
    insertGradientStop(KRRGradientStop::create(color.get(), fraction, 0.5f).get());
    releaseShadingRef();
}

void KRRGradient::removeStop(const KRRGradientStop* stop)
{
    if (m_stops.size() <= 2)
        raiseException(ExceptionName::Generic, kGradientTooFewStops);
    // Several stops may equal the one given; removing them must still leave a gradient.
    const auto equal = [stop](const Ref<KRRGradientStop>& s) { return s->isEqual(stop); };
    const auto matches = std::count_if(m_stops.begin(), m_stops.end(), equal);
    if (m_stops.size() - std::size_t(matches) < 2)
        raiseException(ExceptionName::Generic, kGradientTooFewStops);
    m_stops.erase(std::remove_if(m_stops.begin(), m_stops.end(), equal), m_stops.end());
    releaseShadingRef();
}

Ref<KRRGradientStop> KRRGradient::removeStopAtIndex(std::size_t index)
{
    if (m_stops.size() <= 2)
        raiseException(ExceptionName::Generic, kGradientTooFewStops);
    Ref<KRRGradientStop> removed = Ref<KRRGradientStop>::retain(stopAtIndex(index));
    m_stops.erase(m_stops.begin() + std::ptrdiff_t(index));
    releaseShadingRef();
    return removed;
}

void KRRGradient::reverseStopOrder()
{
    if (m_stops.empty())
        return;
    const std::vector<Ref<KRRGradientStop>> snapshot = m_stops;
    const std::size_t last = m_stops.size() - 1;
    for (std::size_t i = 0, j = last; i <= j; ++i, --j) {
        m_stops[i]->_setFraction(1 - m_stops[i]->fraction());
        if (i != j)
            m_stops[j]->_setFraction(1 - m_stops[j]->fraction());
        std::swap(m_stops[i], m_stops[j]);
        if (j == 0)
            break;
    }
    // Stop k now begins the segment that ran, the other way, from old stop L − 1 − k.
    for (std::size_t k = 0; k < last; ++k)
        m_stops[k]->_setInflection(1 - snapshot[last - 1 - k]->inflection());
    m_stops[last]->_setInflection(0.5f);
    releaseShadingRef();
}

void KRRGradient::evenlyDistributeStops()
{
    if (m_stops.size() >= 2) {
        const float step = float(1.0 / double(m_stops.size() - 1));
        float fraction = 0;
        for (const Ref<KRRGradientStop>& stop : m_stops) {
            stop->_setFraction(fraction);
            fraction += step;
        }
    }
    releaseShadingRef();
}

KRRGradientStop* KRRGradient::stopBeforeFraction(float fraction) const
{
    if (m_stops.empty())
        return nullptr;
    fraction = KRRClamp(fraction, 0, 1);
    for (auto it = m_stops.rbegin(); it != m_stops.rend(); ++it)
        if ((*it)->fraction() <= fraction)
            return it->get();
    return m_stops.front().get();
}

KRRGradientStop* KRRGradient::stopAfterFraction(float fraction) const
{
    if (m_stops.empty())
        return nullptr;
    fraction = KRRClamp(fraction, 0, 1);
    if (fraction == 1.0f)
        return m_stops.back().get();
    for (const Ref<KRRGradientStop>& stop : m_stops)
        if (stop->fraction() > fraction)
            return stop.get();
    return m_stops.back().get();
}

void KRRGradient::setGradientType(int type)
{
    m_type = type;
    releaseShadingRef();
}

bool KRRGradient::isAdvancedGradientIgnoringFlag() const
{
    if (m_type != KRRGradientTypeLinear || m_stops.size() != 2)
        return true;
    const KRRGradientStop& first = *m_stops.front();
    const KRRGradientStop& last = *m_stops.back();
    const bool plain = first.fraction() == 0.0f && std::fabs(first.inflection() - 0.5f) <= 5e-7f
        && std::fabs(last.fraction() - 1.0f) <= 1e-6f;
    return !plain;
}

KRRGradient::Blend KRRGradient::blendAtFraction(float fraction) const
{
    Blend blend;
    blend.before = stopBeforeFraction(fraction);
    blend.after = stopAfterFraction(fraction);
    if (!blend.before || blend.before == blend.after)
        return blend;
    const float gap = blend.after->fraction() - blend.before->fraction();
    if (gap <= 0.001f)
        return blend;
    float t = KRRClamp((fraction - blend.before->fraction()) / gap, 0, 1);
    if (useInflections()) {
        const float inflection = KRRClamp(blend.before->inflection(), 0, 1);
        if (t < inflection)
            t = t / inflection * 0.5f;
        else if (inflection == 1.0f)
            t = 0.5f;
        else
            t = float((double(t) - inflection) / (1.0 - inflection) * 0.5 + 0.5);
    }
    blend.t = t;
    return blend;
}

Ref<Color> KRRGradient::colorAtFraction(float fraction) const
{
    if (m_stops.empty())
        return {};
    if (fraction == 0.0f)
        return Ref<Color>::retain(firstColor());
    if (fraction == 1.0f)
        return Ref<Color>::retain(lastColor());
    const Blend blend = blendAtFraction(fraction);
    Color* before = blend.before->color();
    if (blend.before == blend.after || !before || !blend.after->color())
        return Ref<Color>::retain(before);
    Ref<Color> mixed = before->blendedColor(blend.t, *blend.after->color());
    return mixed ? mixed : Ref<Color>::retain(before);
}

Ref<KRRColorRGB64> KRRGradient::colorRGB64AtFraction(float fraction) const
{
    auto of = [](const Color* color) {
        return color ? KRRColorRGB64::colorWithNSColor(*color) : KRRColorRGB64::create(0, 0, 0, 65535);
    };
    if (m_stops.empty())
        return KRRColorRGB64::create(0, 0, 0, 0);
    if (fraction == 0.0f)
        return of(firstColor());
    if (fraction == 1.0f)
        return of(lastColor());
    const Blend blend = blendAtFraction(fraction);
    Ref<KRRColorRGB64> before = of(blend.before->color());
    if (blend.before == blend.after)
        return before;
    return before->blendedColorWithFraction(blend.t, *of(blend.after->color()));
}

Color* KRRGradient::firstColor() const
{
    return m_stops.empty() ? nullptr : m_stops.front()->color();
}

Color* KRRGradient::lastColor() const
{
    return m_stops.empty() ? nullptr : m_stops.back()->color();
}

bool KRRGradient::hasAlpha() const
{
    for (const Ref<KRRGradientStop>& stop : m_stops) {
        const float alpha = stop->color() ? stop->color()->alphaComponent() : 1.0f;
        if (alpha != 1.0f && std::fabs(alpha - 1.0f) > 1e-6f)
            return true;
    }
    return false;
}

bool KRRGradient::isOpaque() const
{
    if (m_opacity != 1.0f)
        return false;
    for (const Ref<KRRGradientStop>& stop : m_stops)
        if (!stop->color() || stop->color()->alphaComponent() != 1.0f)
            return false;
    return true;
}

bool KRRGradient::useVarnisShadings()
{
    return sUseVarnisShading.load(std::memory_order_relaxed);
}

void KRRGradient::enableVarnisShader()
{
    sUseVarnisShading = true;
}

void KRRGradient::disableVarnisShader()
{
    sUseVarnisShading = false;
}

bool KRRGradient::useInflections()
{
    return sUseInflections.load(std::memory_order_relaxed);
}

void KRRGradient::enableInflections()
{
    sUseInflections = true;
}

void KRRGradient::disableInflections()
{
    sUseInflections = false;
}

std::shared_ptr<const KRRGradient::Shading> KRRGradient::shadingRef()
{
    if (m_shading)
        return m_shading;
    auto shading = std::make_shared<Shading>();
    shading->axial = m_type == KRRGradientTypeLinear;
    Ref<KRRGradient> frozen = objectCast<KRRGradient>(copy());
    shading->function = [frozen](float t, float* rgba) {
        Ref<Color> color = frozen->colorAtFraction(t);
        Ref<Color> rgb = color ? color->usingColorSpace(Color::Space::CalibratedRGB) : Ref<Color>();
        rgba[0] = rgb ? rgb->redComponent() : 0;
        rgba[1] = rgb ? rgb->greenComponent() : 0;
        rgba[2] = rgb ? rgb->blueComponent() : 0;
        rgba[3] = rgb ? rgb->alphaComponent() : 1;
    };
    // The colour runs linearly between stops and inflection points and may jump at a stop.
    for (const Ref<KRRGradientStop>& stop : m_stops) {
        shading->breaks.push_back(stop->fraction());
        for (const Ref<KRRGradientStop>& later : m_stops) {
            const float gap = later->fraction() - stop->fraction();
            if (gap > 0.001f)
                shading->breaks.push_back(stop->fraction() + KRRClamp(stop->inflection(), 0, 1) * gap);
        }
    }
    m_shading = shading;
    return m_shading;
}

void KRRGradient::drawShading(GraphicsContext& context)
{
    std::shared_ptr<const Shading> shading = shadingRef();
    if (shading->axial)
        context.drawAxialShading({0, 0}, {100, 0}, shading->function, false, false, shading->breaks);
    else
        context.drawRadialShading({0, 0}, 0, {0, 0}, 100, shading->function, true, true, shading->breaks);
}

bool KRRGradient::_useVarnisShadings() const
{
    if (!useVarnisShadings())
        return false;
    if (GetSystemVersion() <= ((10u << 16) | 4u))
        return false;
    const GraphicsContext* context = GraphicsContext::current();
    const bool toScreen = !context || context->drawsToScreen();
    if (!toScreen && hasAlpha())
        return false;
    if (toScreen && m_type == KRRGradientTypeRadial)
        return false;
    return !(context && context->isPDF());
}

void KRRGradient::_setAlpha(GraphicsContext& context) const
{
    context.setAlpha(m_opacity);
}

void KRRGradient::paintShape(KRRShape& shape)
{
    (void)shape;
    raiseException(ExceptionName::Generic, QStringLiteral("Subclass responsibility."));
}

void KRRGradient::paintRect(const Rect& rect)
{
    (void)rect;
    raiseException(ExceptionName::Generic, QStringLiteral("Subclass responsibility."));
}

void KRRGradient::drawSwatchInRect(const Rect& rect)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    const Point start = m_type == KRRGradientTypeLinear ? Point{rect.minX(), rect.midY()} : Point{rect.midX(), rect.midY()};
    const float length = KRRDistance(start, {rect.maxX(), rect.midY()});
    context->saveGState();
    context->clipToRect(rect);
    _setAlpha(*context);
    context->translateCTM(start.x, start.y);
    context->scaleCTM(length / 100, length / 100);
    drawShading(*context);
    context->restoreGState();
}

bool KRRGradient::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    if (!other || !other->isKindOfClass(objectClass()))
        return false;
    const auto& gradient = static_cast<const KRRGradient&>(*other);
    if (gradient.m_type != m_type || gradient.m_opacity != m_opacity || gradient.m_stops.size() != m_stops.size())
        return false;
    for (std::size_t i = 0; i < m_stops.size(); ++i)
        if (!m_stops[i]->isEqual(gradient.m_stops[i].get()))
            return false;
    return true;
}

std::uint32_t KRRGradient::gradientHash() const
{
    std::uint32_t hash = gradientHashFold(0, std::uint32_t(m_type));
    hash = gradientHashFold(hash, gradientFloatBits(m_opacity));
    for (const Ref<KRRGradientStop>& stop : m_stops)
        hash = gradientHashFold(hash, std::uint32_t(stop->hash()));
    return hash;
}

std::size_t KRRGradient::hash() const
{
    return gradientHash();
}

QString KRRGradient::description() const
{
    QStringList stops;
    for (const Ref<KRRGradientStop>& stop : m_stops)
        stops << stop->description();
    return formatted("KRRGradient<%p>: type=%d opacity=%f \n\tstops<%p>=(%@)", static_cast<const void*>(this), m_type,
                     double(m_opacity), static_cast<const void*>(&m_stops), stops.join(QStringLiteral(", ")));
}

Ref<Object> KRRGradient::copy() const
{
    Ref<KRRGradient> gradient = makeBlank();
    gradient->setOpacity(m_opacity);
    gradient->setGradientType(m_type);
    gradient->setGradientStops(m_stops);
    gradient->setAdvancedGradient(m_isAdvancedGradient);
    copyFieldsInto(*gradient);
    return gradient;
}
