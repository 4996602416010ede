#pragma once

#include "Object.h"

#include <QColor>
#include <QString>

#include <vector>

/// A colour space of the drawing layer: RGB, grey or CMYK, generic or device. Nothing here is
/// colour-managed; generic and device spaces differ in name only, as the platform's colours do.
/// The generic spaces are shared for the process; every device space asked for is a new object.
class GraphicsColorSpace : public Object {
    TV_OBJECT(GraphicsColorSpace)
public:
    enum class Model { RGB, Gray, CMYK };

    static Ref<GraphicsColorSpace> genericRGB();
    static Ref<GraphicsColorSpace> genericGray();
    static Ref<GraphicsColorSpace> genericCMYK();
    static Ref<GraphicsColorSpace> makeDeviceRGB();
    static Ref<GraphicsColorSpace> makeDeviceGray();
    static Ref<GraphicsColorSpace> makeDeviceCMYK();

    Model model() const noexcept { return m_model; }
    bool isDevice() const noexcept { return m_device; }
    /// "GenericRGB", "DeviceRGB", "GenericGray", "DeviceGray", "GenericCMYK", "DeviceCMYK".
    QString name() const;
    /// Without alpha: 3, 1 or 4.
    int numberOfComponents() const noexcept;
    QString description() const override { return name(); }

protected:
    GraphicsColorSpace(Model model, bool device) : m_model(model), m_device(device) {}

private:
    Model m_model;
    bool m_device;

protected:
    ~GraphicsColorSpace() override = default;
};

/// An immutable colour of the drawing layer: a space and its components with alpha last, each
/// 0 to 1 as given (not clamped until drawn).
class GraphicsColor : public Object {
    TV_OBJECT(GraphicsColor)
public:
    /// Null when the count is not the space's components plus one.
    static Ref<GraphicsColor> make(Ref<GraphicsColorSpace> space, std::vector<float> components);
    static Ref<GraphicsColor> makeRGB(float red, float green, float blue, float alpha = 1);

    const Ref<GraphicsColorSpace>& colorSpace() const noexcept { return m_space; }
    const std::vector<float>& components() const noexcept { return m_components; }
    float alpha() const noexcept { return m_components.back(); }

    /// Red, green, blue and alpha: grey gives its level three times, CMYK converts naively
    /// ((1 − c)(1 − k) and so on).
    std::vector<float> rgbaComponents() const;
    /// The colour in another space, converted without colour management.
    Ref<GraphicsColor> convertedToColorSpace(Ref<GraphicsColorSpace> space) const;
    /// The same colour with another alpha.
    Ref<GraphicsColor> withAlpha(float alpha) const;
    /// Clamped to 0 … 1, not premultiplied.
    QColor toQColor() const;

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    QString description() const override;

protected:
    GraphicsColor(Ref<GraphicsColorSpace> space, std::vector<float> components)
        : m_space(std::move(space)), m_components(std::move(components))
    {
    }

private:
    Ref<GraphicsColorSpace> m_space;
    std::vector<float> m_components;

protected:
    ~GraphicsColor() override = default;
};
