#pragma once

#include "KRAXMLCoding.h"

#include "Coding.h"
#include "Color.h"
#include "Geometry.h"
#include "Object.h"

class Coder;
class Shadow;

/// The largest offset and radius read from a document.
extern const float KRRShadowMaximumOffset; // 50
extern const float KRRShadowMaximumRadius; // 100

/// The drop shadow of a renderable, used as a value: holders copy it, editors change a copy.
///
/// The shadow falls at `angle` degrees (0 to the right, 90 downwards on the canvas, whose y grows
/// downwards) at `offset` canvas units, blurred by `radius`, in `color` at `opacity`. In canvas
/// space it is moved by (offset × cos θ, offset × sin θ); handed to a 2-D context, whose device y
/// grows upwards, by (offset × cos θ, −offset × sin θ).
///
/// Every shadow whose angle, offset, radius and opacity are 0 and whose colour is none or the
/// platform's own black object is the one shared null shadow (disabled, no colour), which nobody
/// may change.
class KRRShadow : public Object, public KRAXMLCoding, public Coding {
    TV_OBJECT(KRRShadow)
public:
    static Ref<KRRShadow> nullShadow();
    /// The designated initialiser; a colour of none becomes black (see the class comment for the
    /// null shadow).
    static Ref<KRRShadow> create(float angle, float offset, int radius, float opacity, const Color* color,
                                 bool enabled);
    /// Enabled.
    static Ref<KRRShadow> create(float angle, float offset, int radius, float opacity, const Color* color);
    static Ref<KRRShadow> shadowWithAngle(float angle, float offset, int radius, float opacity, const Color* color,
                                          bool enabled);
    static Ref<KRRShadow> shadowWithAngle(float angle, float offset, int radius, float opacity, const Color* color);
    /// From the toolkit's shadow: its y-up offset turned into angle and distance, the blur radius
    /// rounded to the nearest integer (halves to even), the colour's alpha as the opacity.
    static Ref<KRRShadow> createWithNSShadow(const Shadow& shadow);
    /// Registers the decoder of the sequential coder (class version 1); runs at load time.
    static void registerCoding();

    float angle() const noexcept { return m_angle; }
    /// Kept in [0, 360): −90 is stored as 270, 725 as 5.
    void setAngle(float angle);
    float offset() const noexcept { return m_offset; }
    void setOffset(float offset) { m_offset = offset; }
    int radius() const noexcept { return m_radius; }
    void setRadius(int radius) { m_radius = radius; }
    float opacity() const noexcept { return m_opacity; }
    void setOpacity(float opacity) { m_opacity = opacity; }
    const Ref<Color>& color() const noexcept { return m_color; }
    void setColor(Ref<Color> color) { m_color = std::move(color); }
    bool enabled() const noexcept { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    /// Whether the blurred shadow must be made again for the other one: a change of angle or
    /// offset only moves it. Missing colours count as different.
    bool differenceRequiresRebuilding(const KRRShadow* other) const;
    /// A copy whose colour is the receiver's in grey.
    Ref<KRRShadow> desaturatedShadow() const;
    /// The toolkit's shadow, or null when disabled; the colour takes the opacity as its alpha.
    Ref<Shadow> nsShadow() const;
    /// The rectangle united with itself grown by the radius and moved by the offset for the angle
    /// plus `extraDegrees`. The enabled flag is not consulted.
    Rect shadowBoundsForRect(const Rect& rect, float extraDegrees = 0) const;

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    QString description() const override;
    /// Through the designated initialiser (so a copy of an all-zero shadow is the null shadow).
    Ref<Object> copy() const override;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    bool kraCanBeCanonicalized() const override { return true; }
    void encodeWithCoder(Coder& coder) const override;
    static Ref<KRRShadow> createWithCoder(Coder& coder);

protected:
    KRRShadow() = default;

private:
    float m_angle = 0;
    float m_offset = 0;
    std::int32_t m_radius = 0;
    float m_opacity = 0;
    bool m_enabled = false;
    Ref<Color> m_color;

protected:
    ~KRRShadow() override = default;
};

/// Sets the shadow on the current graphics context: device offset (k × offset × cos(−θ),
/// k × offset × sin(−θ)), blur k × radius, and the colour with its alpha times the opacity.
/// Nothing without a current context.
void KRRSetupShadow(const KRRShadow& shadow, float scale);
