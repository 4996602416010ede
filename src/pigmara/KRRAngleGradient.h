#pragma once

#include "KRRGradient.h"

/// A gradient laid across a rectangle or a shape at an angle (radians): its colour line crosses
/// the whole extent of the area in that direction.
class KRRAngleGradient : public KRRGradient {
    TV_OBJECT(KRRAngleGradient)
public:
    static Ref<KRRAngleGradient> make();
    static Ref<KRRAngleGradient> linearGradientWithStartColor(const Color* start, const Color* end)
    {
        return withStartColor<KRRAngleGradient>(start, end, KRRGradientTypeLinear);
    }
    static Ref<KRRAngleGradient> radialGradientWithStartColor(const Color* start, const Color* end)
    {
        return withStartColor<KRRAngleGradient>(start, end, KRRGradientTypeRadial);
    }
    static Ref<KRRAngleGradient> linearGradientWithColors(const std::vector<Ref<KRRGradientStop>>& stops)
    {
        return withColors<KRRAngleGradient>(stops, KRRGradientTypeLinear);
    }
    static Ref<KRRAngleGradient> radialGradientWithColors(const std::vector<Ref<KRRGradientStop>>& stops)
    {
        return withColors<KRRAngleGradient>(stops, KRRGradientTypeRadial);
    }

    float gradientAngle() const noexcept { return m_angle; }
    void setGradientAngle(float radians) noexcept { m_angle = radians; }
    float gradientAngleInDegrees() const noexcept { return float(double(m_angle) * 57.29577951308232); }
    void setGradientAngleInDegrees(float degrees) noexcept { m_angle = float(double(degrees) * 0.017453292519943295); }

    /// Fraction 0 at one side of the rectangle and 1 at the other along the angle, through its
    /// centre.
    void paintRect(const Rect& rect) override;
    /// Across the shape's natural bounds grown by 1, under its transform, clipped to its outline;
    /// white on a black-and-white canvas.
    void paintShape(KRRShape& shape) override;
    /// Half the extent of a rectangle of that size along the direction of the angle.
    static float _bestGradientLengthForRect(const Rect& rect, float angle);

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    QString description() const override;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRRAngleGradient() = default;
    ~KRRAngleGradient() override = default;

    Ref<KRRGradient> makeBlank() const override;
    void copyFieldsInto(KRRGradient& copy) const override;

private:
    float m_angle = 0;
};
