#include "KRRStrokePattern.h"

#include "KRUAssert.h"

#include "BezierPath.h"
#include "GraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <vector>

TV_DEFINE_CLASS(KRRStrokePattern, Object)

namespace {

/// The float nearest 0.001, which a dot's length is stored as; the tests compare against the
/// double 0.001 within 0.0001.
constexpr float kStrokePatternDotLength = 0.001f;
constexpr double kStrokePatternTolerance = 0.0001;

Ref<KRRStrokePattern> strokePatternOfTwo(float on, float off)
{
    const float lengths[2] = {on, off};
    return KRRStrokePattern::create(lengths, 2, 0);
}

Ref<KRRStrokePattern> strokePatternOfType(int type)
{
    Ref<KRRStrokePattern> pattern = KRRStrokePattern::create(nullptr, 0, 0);
    pattern->_setPatternType(type);
    return pattern;
}

} // namespace

Ref<KRRStrokePattern> KRRStrokePattern::create(const float* pattern, int count, float phase)
{
    Ref<KRRStrokePattern> result = Ref<KRRStrokePattern>::adopt(new KRRStrokePattern);
    result->_setPattern(pattern, count);
    result->m_type = KRRStrokePatternTypePattern;
    result->m_phase = phase;
    return result;
}

Ref<KRRStrokePattern> KRRStrokePattern::solidPattern()
{
    return strokePatternOfType(KRRStrokePatternTypeSolid);
}

Ref<KRRStrokePattern> KRRStrokePattern::emptyPattern()
{
    return strokePatternOfType(KRRStrokePatternTypeEmpty);
}

Ref<KRRStrokePattern> KRRStrokePattern::shortDashPattern()
{
    return strokePatternOfTwo(1, 1);
}

Ref<KRRStrokePattern> KRRStrokePattern::mediumDashPattern()
{
    return strokePatternOfTwo(3, 3);
}

Ref<KRRStrokePattern> KRRStrokePattern::longDashPattern()
{
    return strokePatternOfTwo(6, 6);
}

Ref<KRRStrokePattern> KRRStrokePattern::roundDashPattern()
{
    return strokePatternOfTwo(kStrokePatternDotLength, 2);
}

Ref<KRRStrokePattern> KRRStrokePattern::dashPatternWithSpacing(float spacing)
{
    return strokePatternOfTwo(spacing, spacing);
}

Ref<KRRStrokePattern> KRRStrokePattern::roundDashPatternWithSpacing(float spacing)
{
    return strokePatternOfTwo(kStrokePatternDotLength, spacing);
}

void KRRStrokePattern::_setPattern(const float* pattern, int count)
{
    KRU_ASSERT(count >= 0, "stroke pattern count %d is negative", count);
    count = std::clamp(count, 0, MaximumCount);
    if (!pattern)
        count = 0;
    for (int i = 0; i < MaximumCount; ++i)
        m_pattern[i] = i < count ? pattern[i] : 0.0f;
    m_count = count;
}

bool KRRStrokePattern::isRoundDash() const noexcept
{
    return m_count == 2 && std::abs(double(m_pattern[0]) - double(m_pattern[1])) >= kStrokePatternTolerance
        && std::abs(double(m_pattern[0]) - 0.001) < kStrokePatternTolerance;
}

bool KRRStrokePattern::isDash() const noexcept
{
    return m_count == 2 && std::abs(double(m_pattern[0]) - double(m_pattern[1])) < kStrokePatternTolerance
        && !(std::abs(double(m_pattern[0]) - 0.001) < kStrokePatternTolerance);
}

int KRRStrokePattern::scaledLengths(float lineWidth, float* lengths) const noexcept
{
    for (int i = 0; i < m_count; ++i)
        lengths[i] = m_pattern[i] * lineWidth;
    // The round caps of the near-empty dashes reach half a width into the gap on each side.
    if (isRoundDash())
        lengths[1] += lineWidth;
    return m_count;
}

void KRRStrokePattern::applyToBezierPath(BezierPath& path, float lineWidth) const
{
    float lengths[MaximumCount];
    const int count = scaledLengths(lineWidth, lengths);
    path.setLineDash(std::vector<float>(lengths, lengths + count), m_phase * lineWidth);
}

void KRRStrokePattern::applyToCGContext(GraphicsContext& context, float lineWidth) const
{
    float lengths[MaximumCount];
    const int count = scaledLengths(lineWidth, lengths);
    context.setLineDash(m_phase * lineWidth, std::vector<float>(lengths, lengths + count));
}

bool KRRStrokePattern::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    if (!other || !other->objectClass().isSubclassOf(objectClass()))
        return false;
    const auto& pattern = static_cast<const KRRStrokePattern&>(*other);
    if (m_type != KRRStrokePatternTypePattern && m_type != pattern.m_type)
        return false;
    if (m_phase != pattern.m_phase || m_count != pattern.m_count)
        return false;
    return std::equal(m_pattern, m_pattern + m_count, pattern.m_pattern);
}

std::size_t KRRStrokePattern::hash() const
{
    std::uint32_t h = std::rotl(std::uint32_t(m_count), 11);
    h = KRRStrokeHashFold(h, std::uint32_t(m_type));
    h = KRRStrokeHashFold(h, m_phase);
    for (int i = 0; i < m_count; ++i)
        h = KRRStrokeHashFold(h, m_pattern[i]);
    return h;
}

QString KRRStrokePattern::description() const
{
    QString elements;
    for (int i = 0; i < m_count; ++i)
        elements = i == 0 ? formatted("%f", double(m_pattern[i])) : formatted("%@, %f", elements, double(m_pattern[i]));
    if (m_count == 0)
        elements = QStringLiteral("none");
    QString type;
    switch (m_type) {
    case KRRStrokePatternTypePattern:
        type = QStringLiteral("pattern");
        break;
    case KRRStrokePatternTypeSolid:
        type = QStringLiteral("solid");
        break;
    case KRRStrokePatternTypeEmpty:
        type = QStringLiteral("empty");
        break;
    default:
        type = QStringLiteral("unknown");
        break;
    }
    return formatted("%@ (%p) pattern: %@ count: %d phase: %f type: %@", objectClass().name(),
                     static_cast<const void*>(this), elements, m_count, double(m_phase), type);
}

Ref<Object> KRRStrokePattern::copy() const
{
    Ref<KRRStrokePattern> result = Ref<KRRStrokePattern>::adopt(new KRRStrokePattern);
    result->_setPattern(m_pattern, m_count);
    result->m_phase = m_phase;
    result->_setPatternType(m_type);
    return result;
}
