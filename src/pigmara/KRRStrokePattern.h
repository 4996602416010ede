#pragma once

#include "KRAXMLCoding.h"

#include "Object.h"

#include <bit>
#include <cstdint>

class BezierPath;
class GraphicsContext;

inline constexpr int KRRStrokePatternTypePattern = 0;
inline constexpr int KRRStrokePatternTypeSolid = 1;
inline constexpr int KRRStrokePatternTypeEmpty = 2;

/// One step of the hashes of strokes and patterns: the value exclusive-or'ed in, then rotated
/// left by 11 bits.
constexpr std::uint32_t KRRStrokeHashFold(std::uint32_t hash, std::uint32_t value) noexcept
{
    return std::rotl(hash ^ value, 11);
}
/// A float folded in by its bit pattern.
inline std::uint32_t KRRStrokeHashFold(std::uint32_t hash, float value) noexcept
{
    return KRRStrokeHashFold(hash, std::bit_cast<std::uint32_t>(value));
}

/// The dash pattern of a stroke: solid, empty (no line at all) or up to six dash lengths (on,
/// off, on, …) with a phase, all in multiples of the line width, so that a pattern keeps its look
/// whatever the width.
///
/// A dotted line is the pattern {0.001, gap} drawn with round caps: each almost empty dash becomes
/// a round dot one width across. Applying such a "round dash" widens the gap by one width, so the
/// space between the dots' edges is the gap times the width.
///
/// Slots at and after `count()` hold 0. Mutable, but held by strokes as a value: editors copy.
class KRRStrokePattern : public Object, public KRAXMLCoding {
    TV_OBJECT(KRRStrokePattern)
public:
    static constexpr int MaximumCount = 6;

    /// An ordinary pattern of the lengths; a count above six keeps the first six. A negative count
    /// is a programming error, reported and taken as 0.
    static Ref<KRRStrokePattern> create(const float* pattern, int count, float phase);
    static Ref<KRRStrokePattern> strokePatternWithPattern(const float* pattern, int count, float phase)
    {
        return create(pattern, count, phase);
    }
    static Ref<KRRStrokePattern> solidPattern();
    static Ref<KRRStrokePattern> emptyPattern();
    /// 1, 1.
    static Ref<KRRStrokePattern> shortDashPattern();
    /// 3, 3.
    static Ref<KRRStrokePattern> mediumDashPattern();
    /// 6, 6.
    static Ref<KRRStrokePattern> longDashPattern();
    /// 0.001, 2: dots two widths apart.
    static Ref<KRRStrokePattern> roundDashPattern();
    static Ref<KRRStrokePattern> dashPatternWithSpacing(float spacing);
    static Ref<KRRStrokePattern> roundDashPatternWithSpacing(float spacing);

    const float* pattern() const noexcept { return m_pattern; }
    int count() const noexcept { return m_count; }
    float phase() const noexcept { return m_phase; }
    int patternType() const noexcept { return m_type; }
    void _setPattern(const float* pattern, int count);
    void _setPatternType(int type) noexcept { m_type = type; }

    /// Two lengths that differ (within 0.0001), the first 0.001.
    bool isRoundDash() const noexcept;
    /// Two equal lengths (within 0.0001), the first not 0.001.
    bool isDash() const noexcept;

    /// Sets the path's dash: each length times the width (a round dash's gap one width more), the
    /// phase times the width. No lengths clear any dash.
    void applyToBezierPath(BezierPath& path, float lineWidth) const;
    /// The same for the context's line dash.
    void applyToCGContext(GraphicsContext& context, float lineWidth) const;

    /// Of the receiver's class or a subclass; a receiver of an ordinary pattern does not compare
    /// types; phases, counts and lengths compare exactly.
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    QString description() const override;
    Ref<Object> copy() const override;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRRStrokePattern() = default;
    ~KRRStrokePattern() override = default;

private:
    /// The lengths as a path or context takes them, in user units.
    int scaledLengths(float lineWidth, float* lengths) const noexcept;

    float m_pattern[MaximumCount] = {};
    int m_count = 0;
    float m_phase = 0;
    int m_type = KRRStrokePatternTypePattern;
};
