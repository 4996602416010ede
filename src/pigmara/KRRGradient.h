#pragma once

#include "KRRGradientStop.h"
#include "KRRShapePainter.h"

#include "KRAXMLCoding.h"

#include "Geometry.h"
#include "Object.h"

#include <functional>
#include <memory>
#include <vector>

class Color;
class GraphicsContext;
class KRRColorRGB64;
class KRRShape;

inline constexpr int KRRGradientTypeLinear = 0;
inline constexpr int KRRGradientTypeRadial = 1;

/// A gradient fill: an ordered list of colour stops, a type (linear or radial) and an opacity.
/// It answers the colour at any fraction from 0 to 1 and paints shapes through the shape-painter
/// protocol; the base class paints nothing itself (`KRRAngleGradient` and `KRRTransformGradient`
/// do).
///
/// Between two stops the colour runs from the earlier stop's colour to the later one's, half-way
/// at the earlier stop's inflection and linearly on either side of it. Painting uses a shading of
/// the 2-D library built once in a 100-unit frame (an axial one from (0, 0) to (100, 0), not
/// extended; a radial one from radius 0 to 100 about the origin, extended), with a colour stop at
/// every stop and every inflection point so that it is exact; where shadings do not serve
/// (transparency off screen, radial gradients on screen, PDF) the bitmap picture of
/// `KRRShadingRep` stands in.
///
/// A value: holders copy it, editors change a copy. Every change of the stops or the type drops
/// the shading; opacity does not take part in it.
class KRRGradient : public Object, public KRRShapePainter, public KRAXMLCoding {
    TV_OBJECT(KRRGradient)
public:
    /// The shading of a gradient: its colour function (over a copy of the gradient, so that later
    /// changes cannot alter a shading in use), the inputs between which it runs linearly, and
    /// whether it is axial.
    struct Shading {
        bool axial = true;
        std::function<void(float, float*)> function;
        std::vector<float> breaks;
    };

    /// The plain initialiser: no stops, linear, opacity 0 (the archive readers and copies fill it).
    static Ref<KRRGradient> make();
    static Ref<KRRGradient> linearGradientWithStartColor(const Color* start, const Color* end)
    {
        return withStartColor<KRRGradient>(start, end, KRRGradientTypeLinear);
    }
    static Ref<KRRGradient> radialGradientWithStartColor(const Color* start, const Color* end)
    {
        return withStartColor<KRRGradient>(start, end, KRRGradientTypeRadial);
    }
    static Ref<KRRGradient> linearGradientWithColors(const std::vector<Ref<KRRGradientStop>>& stops)
    {
        return withColors<KRRGradient>(stops, KRRGradientTypeLinear);
    }
    static Ref<KRRGradient> radialGradientWithColors(const std::vector<Ref<KRRGradientStop>>& stops)
    {
        return withColors<KRRGradient>(stops, KRRGradientTypeRadial);
    }

    /// The start colour at 0 and the end colour at 1 (inflection 0.5), the type, opacity 1.
    virtual void initWithStartColor(const Color* start, const Color* end, int type);
    /// Copies of the stops in their order, the type, opacity 1.
    virtual void initWithColors(const std::vector<Ref<KRRGradientStop>>& stops, int type);

    // Stops.
    /// The stop objects themselves, in order.
    std::vector<Ref<KRRGradientStop>> gradientStops() const { return m_stops; }
    std::size_t stopCount() const noexcept { return m_stops.size(); }
    /// Copies of the stops, in the given order (no sorting).
    void setGradientStops(const std::vector<Ref<KRRGradientStop>>& stops);
    /// Before the first stop of a greater fraction, else at the end.
    void insertGradientStop(KRRGradientStop* stop);
    KRRGradientStop* stopAtIndex(std::size_t index) const;
    /// A stop of the present colour there, inflection 0.5.
    void insertStopAtFraction(float fraction);
    /// Removes every stop equal to it. Raises a generic exception, changing nothing, when only two
    /// stops are left.
    void removeStop(const KRRGradientStop* stop);
    /// The removed stop; raises as `removeStop` does.
    Ref<KRRGradientStop> removeStopAtIndex(std::size_t index);
    /// Mirrors the gradient end for end, inflections included.
    void reverseStopOrder();
    void evenlyDistributeStops();
    /// The last stop whose fraction is at most the (clamped) fraction, else the first stop.
    KRRGradientStop* stopBeforeFraction(float fraction) const;
    /// The last stop for exactly 1; else the first stop of a greater fraction, else the last.
    KRRGradientStop* stopAfterFraction(float fraction) const;

    int gradientType() const noexcept { return m_type; }
    void setGradientType(int type);
    float opacity() const noexcept { return m_opacity; }
    void setOpacity(float opacity) noexcept { m_opacity = opacity; }
    void setAdvancedGradient(bool advanced) noexcept { m_isAdvancedGradient = advanced; }
    bool isAdvancedGradient() const { return m_isAdvancedGradient || isAdvancedGradientIgnoringFlag(); }
    /// Whether it is more than a plain two-colour linear gradient from 0 to 1.
    virtual bool isAdvancedGradientIgnoringFlag() const;

    // Colours.
    Ref<Color> colorAtFraction(float fraction) const;
    Ref<KRRColorRGB64> colorRGB64AtFraction(float fraction) const;
    Color* firstColor() const;
    Color* lastColor() const;
    /// Whether a stop colour is not opaque (alpha off 1 by more than 10⁻⁶).
    bool hasAlpha() const;
    /// Opacity exactly 1 and every stop colour opaque.
    bool isOpaque() const;

    // Switches of the class, both on at start.
    static bool useVarnisShadings();
    static void enableVarnisShader();
    static void disableVarnisShader();
    static bool useInflections();
    static void enableInflections();
    static void disableInflections();

    // Painting.
    /// The shading, built when missing and kept until the stops or the type change.
    std::shared_ptr<const Shading> shadingRef();
    void releaseShadingRef() noexcept { m_shading.reset(); }
    /// Draws the shading in its 100-unit frame into the context's current space.
    void drawShading(GraphicsContext& context);
    /// Whether painting now uses the shading rather than the bitmap picture: the switch is on, the
    /// system is new enough, the gradient is opaque or the output is the screen, it is not a
    /// radial gradient on screen, and the output is not PDF.
    bool _useVarnisShadings() const;
    void _setAlpha(GraphicsContext& context) const;
    /// Raises "Subclass responsibility." in the base class.
    void paintShape(KRRShape& shape) override;
    void paintRect(const Rect& rect) override;
    virtual void drawSwatchInRect(const Rect& rect);

    bool isEqual(const Object* other) const override;
    /// As `isEqual` but for the placement of a transform gradient.
    virtual bool isEqualIgnoringTransform(const KRRGradient* other) const { return isEqual(other); }
    std::size_t hash() const override;
    QString description() const override;
    /// Of the receiver's class: opacity, type, copies of the stops and the advanced flag.
    Ref<Object> copy() const override;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    /// Gives the gradient, stop, angle and transform gradient classes the factories the
    /// unarchiver makes them with, once however often asked; the element names are registered by
    /// `KRRInitArchivingClassToElementNameMappings`.
    static void registerArchivingFactories();

protected:
    KRRGradient() = default;
    ~KRRGradient() override = default;

    template <class G>
    static Ref<G> withStartColor(const Color* start, const Color* end, int type)
    {
        Ref<G> gradient = G::make();
        gradient->initWithStartColor(start, end, type);
        return gradient;
    }
    template <class G>
    static Ref<G> withColors(const std::vector<Ref<KRRGradientStop>>& stops, int type)
    {
        Ref<G> gradient = G::make();
        gradient->initWithColors(stops, type);
        return gradient;
    }
    /// A new gradient of the receiver's class made by the plain initialiser, for copies.
    virtual Ref<KRRGradient> makeBlank() const;
    /// What a copy takes over besides the gradient's own fields.
    virtual void copyFieldsInto(KRRGradient& copy) const { (void)copy; }
    /// The fields the gradient compares, folded into a hash.
    std::uint32_t gradientHash() const;
    /// Reads the gradient's own part of an element into the receiver.
    void readGradientFromXML(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version);

private:
    /// t between the stops around the fraction, by the inflection rule; none where the colour is
    /// a stop's own.
    struct Blend {
        KRRGradientStop* before = nullptr;
        KRRGradientStop* after = nullptr;
        float t = 0;
    };
    Blend blendAtFraction(float fraction) const;

    std::vector<Ref<KRRGradientStop>> m_stops;
    int m_type = KRRGradientTypeLinear;
    float m_opacity = 0;
    std::shared_ptr<const Shading> m_shading;
    bool m_isAdvancedGradient = false;
};
