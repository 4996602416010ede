#pragma once

#include "ColorSpace.h"
#include "Object.h"

#include <QString>

#include <optional>
#include <vector>

/// The names of the colour spaces, as colours report them and as callers compare them.
namespace ColorSpaceName {
extern const QString CalibratedRGB;   // "NSCalibratedRGBColorSpace"
extern const QString DeviceRGB;       // "NSDeviceRGBColorSpace"
extern const QString CalibratedWhite; // "NSCalibratedWhiteColorSpace"
extern const QString DeviceWhite;     // "NSDeviceWhiteColorSpace"
extern const QString CalibratedBlack; // "NSCalibratedBlackColorSpace" (a name only: no colour is made in it)
extern const QString DeviceBlack;     // "NSDeviceBlackColorSpace" (a name only)
extern const QString DeviceCMYK;      // "NSDeviceCMYKColorSpace"
extern const QString Named;           // "NSNamedColorSpace"
extern const QString Pattern;         // "NSPatternColorSpace"
extern const QString Custom;          // "NSCustomColorSpace": a space described by an ICC profile
} // namespace ColorSpaceName

/// An immutable colour: a colour space and its components as 32-bit floats, alpha last.
///
/// Component spaces (RGB, white, CMYK) hold their numbers as given, unclamped, so that a colour
/// read from a document writes back the same. Calibrated and device spaces differ in name only:
/// nothing here is colour-managed, and converting between them keeps the numbers. A named colour
/// is a catalog name and a colour name together with the colour they stood for when it was made,
/// which answers its conversions. A pattern colour holds an image owned by the drawing layer and
/// converts to nothing but itself.
///
/// A custom colour is in a space described by an ICC profile (`ColorSpace`), with as many
/// components as that space has plus alpha. It is the one colour-managed kind: it converts to the
/// RGB spaces as sRGB, to the white spaces as gray on the sRGB tone curve and to CMYK through that
/// RGB, by the profile; a profile that gives no conversion converts to nothing. Nothing converts
/// to a custom space.
///
/// Equality is by space and exact components (named colours by catalog and name, pattern colours
/// by their image, custom colours also by their profile), and hashing agrees with it.
class Color : public Object {
    TV_OBJECT(Color)
public:
    enum class Space { CalibratedRGB, DeviceRGB, CalibratedWhite, DeviceWhite, DeviceCMYK, Named, Pattern, Custom };

    static Ref<Color> calibratedRGB(float red, float green, float blue, float alpha = 1);
    static Ref<Color> deviceRGB(float red, float green, float blue, float alpha = 1);
    /// An RGB colour from hue, saturation and brightness, each 0 to 1 (a hue of 1 is a hue of 0).
    static Ref<Color> calibratedHSB(float hue, float saturation, float brightness, float alpha = 1);
    static Ref<Color> deviceHSB(float hue, float saturation, float brightness, float alpha = 1);
    static Ref<Color> calibratedWhite(float white, float alpha = 1);
    static Ref<Color> deviceWhite(float white, float alpha = 1);
    static Ref<Color> deviceCMYK(float cyan, float magenta, float yellow, float black, float alpha = 1);
    /// A catalog colour. `resolved` is the component colour it stands for (null when unknown, in
    /// which case it converts to nothing).
    static Ref<Color> named(const QString& catalogName, const QString& colorName, Ref<Color> resolved);
    /// A colour that paints with an image; the image belongs to the drawing layer.
    static Ref<Color> pattern(Ref<Object> image);
    /// A colour of the space: the space's components, then alpha. Null without a space or when
    /// the count is not the space's number of components plus one.
    static Ref<Color> withColorSpace(Ref<ColorSpace> space, const std::vector<float>& components);

    /// Calibrated white 0, 1, and 0 with alpha 0. `black()` answers the same object every time.
    static Ref<Color> black();
    static Ref<Color> white();
    static Ref<Color> clear();

    /// The space of a colour-space name, or none for a name no colour is made in.
    static std::optional<Space> spaceNamed(const QString& name);
    static QString nameOfSpace(Space space);

    Space space() const noexcept { return m_space; }
    QString colorSpaceName() const { return nameOfSpace(m_space); }
    bool isRGB() const noexcept { return m_space == Space::CalibratedRGB || m_space == Space::DeviceRGB; }
    bool isWhite() const noexcept { return m_space == Space::CalibratedWhite || m_space == Space::DeviceWhite; }

    /// The components in the space's order with alpha last: 4 for RGB, 2 for white, 5 for CMYK,
    /// the space's count plus one for a custom colour; none for named and pattern colours.
    std::vector<float> components() const;
    int numberOfComponents() const noexcept { return int(m_components.size()); }

    // Component accessors raise NSInvalidArgumentException outside their spaces, as reading a
    // red component of a CMYK colour is a programming error; convert first.
    float redComponent() const;
    float greenComponent() const;
    float blueComponent() const;
    float hueComponent() const;
    float saturationComponent() const;
    float brightnessComponent() const;
    float whiteComponent() const;
    float cyanComponent() const;
    float magentaComponent() const;
    float yellowComponent() const;
    float blackComponent() const;
    /// Every colour has an alpha; a pattern colour's is 1, a named colour's that of its resolved colour.
    float alphaComponent() const noexcept;

    QString catalogName() const { return m_catalogName; }
    QString colorName() const { return m_colorName; }
    /// The component colour a named colour stands for, or null.
    Ref<Color> resolvedColor() const { return m_resolved; }
    Ref<Object> patternImage() const { return m_image; }
    /// The profile space of a custom colour; null for the other spaces.
    Ref<ColorSpace> colorSpace() const { return m_colorSpace; }

    /// The colour converted to another space, or null when it cannot be: nothing converts to a
    /// named or pattern colour but itself, and a pattern colour converts to nothing else.
    Ref<Color> usingColorSpace(Space space) const;
    /// The same by name; an unknown name answers null.
    Ref<Color> usingColorSpaceName(const QString& name) const;
    /// The colour with another alpha, in the same space; named colours answer their resolved
    /// colour with that alpha, pattern colours answer themselves.
    Ref<Color> withAlphaComponent(float alpha) const;
    /// The mix of this colour with `fraction` (0 to 1) of the other, component by component with
    /// alpha, both converted to calibrated RGB; null when either does not convert.
    Ref<Color> blendedColor(float fraction, const Color& other) const;

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    /// "NSCalibratedRGBColorSpace 0.2 0.4 0.6 1": the space name and the components, as %g.
    QString description() const override;
    Ref<Object> copy() const override;

private:
    Color(Space space, std::vector<float> components);
    float component(int index, bool valid, const char* accessor) const;
    void hsb(float& hue, float& saturation, float& brightness) const;

    Space m_space;
    std::vector<float> m_components;
    QString m_catalogName;
    QString m_colorName;
    Ref<Color> m_resolved;
    Ref<Object> m_image;
    Ref<ColorSpace> m_colorSpace;
protected:
    ~Color() override = default;
};
