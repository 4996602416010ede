#pragma once

#include "Object.h"

#include <QByteArray>

#include <memory>

/// A colour space described by an ICC profile, for colours that are not in one of the named
/// spaces (Color::Space::Custom). The profile's bytes are kept as given, so that a document writes
/// back the profile it read.
///
/// Components are in the units of the profile's colour space: 0 to 1 for gray, RGB, CMYK and
/// device-N channels; L from 0 to 100 and a, b from about -128 to 127 for Lab; the XYZ, YCbCr and
/// other encodings as the profile's colour management takes them.
///
/// Equality and hashing are by the profile's bytes. Immutable; any thread.
class ColorSpace : public Object {
    TV_OBJECT(ColorSpace)
public:
    /// The kinds of colour space, as colours are converted by them. Profiles of an XYZ, YCbCr, Luv
    /// or other encoding are of the unknown model.
    enum class Model { Unknown = -1, Gray = 0, RGB, CMYK, Lab, DeviceN, Indexed, Patterned };

    /// The space of an ICC profile, or null when the bytes are no profile or the profile describes
    /// no colour space of colours (device links and named-colour profiles).
    static Ref<ColorSpace> withICCProfileData(const QByteArray& bytes);

    QByteArray iccProfileData() const { return m_bytes; }
    Model colorSpaceModel() const noexcept { return m_model; }
    /// The number of colour components, alpha not counted.
    int numberOfColorComponents() const noexcept { return m_channels; }

    /// The colour of `numberOfColorComponents` components in sRGB, written into `rgb`; false when
    /// the profile gives no conversion. Values outside the sRGB gamut are not clipped.
    bool convertToSRGB(const float* components, float rgb[3]) const;
    /// The colour as a gray value on the sRGB tone curve; false when the profile gives no
    /// conversion.
    bool convertToGray(const float* components, float* gray) const;

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    QString description() const override;

protected:
    ~ColorSpace() override;

private:
    struct Private;
    ColorSpace(const QByteArray& bytes, std::unique_ptr<Private> d, Model model, int channels);

    QByteArray m_bytes;
    std::unique_ptr<Private> d;
    Model m_model;
    int m_channels;
};
