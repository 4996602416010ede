#pragma once

#include "KRAXMLCoding.h"

#include "Geometry.h"
#include "Object.h"

class Color;

/// One colour stop of a gradient: a colour, a fraction (its place along the gradient, 0 to 1) and
/// an inflection (where between this stop and the next the colour is half-way, 0 to 1; 0.5 gives
/// a linear blend). Stops are values: editors make new ones (`cloneWithFraction`,
/// `cloneWithColor`); only the stop's gradient and the archive's repair change one.
class KRRGradientStop : public Object, public KRAXMLCoding {
    TV_OBJECT(KRRGradientStop)
public:
    /// Fraction and inflection clamped to [0, 1].
    static Ref<KRRGradientStop> create(const Color* color, float fraction, float inflection = 0.5f);
    static Ref<KRRGradientStop> gradientStopWithColor(const Color* color, float fraction, float inflection = 0.5f)
    {
        return create(color, fraction, inflection);
    }

    Color* color() const noexcept { return m_color.get(); }
    float fraction() const noexcept { return m_fraction; }
    float inflection() const noexcept { return m_inflection; }

    Ref<KRRGradientStop> cloneWithFraction(float fraction) const;
    Ref<KRRGradientStop> cloneWithColor(const Color* color) const;

    // Changed only by the stop's gradient.
    void _setColor(const Color* color);
    void _setFraction(float fraction) noexcept;
    void _setInflection(float inflection) noexcept;
    /// Stores the fraction unclamped: only the archive's repair of stops out of order does.
    void p_setFractionForUnarchivingFixup(float fraction) noexcept { m_fraction = fraction; }

    /// The same object, or a stop (of any subclass) with exactly the same fraction and
    /// inflection and an equal colour.
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    QString description() const override;
    /// Always a plain stop, sharing the colour.
    Ref<Object> copy() const override;
    void drawSwatchInRect(const Rect& rect) const { (void)rect; }

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRRGradientStop() = default;
    ~KRRGradientStop() override = default;

private:
    friend class KRRGradient;

    Ref<Color> m_color;
    float m_fraction = 0;
    float m_inflection = 0.5f;
};
