#include "GraphicsColor.h"

#include "Format.h"

#include <algorithm>
#include <cstring>

TV_DEFINE_CLASS(GraphicsColorSpace, Object)
TV_DEFINE_CLASS(GraphicsColor, Object)

Ref<GraphicsColorSpace> GraphicsColorSpace::genericRGB()
{
    static GraphicsColorSpace* const space = Ref<GraphicsColorSpace>::adopt(new GraphicsColorSpace(Model::RGB, false)).leak();
    return Ref<GraphicsColorSpace>::retain(space);
}

Ref<GraphicsColorSpace> GraphicsColorSpace::genericGray()
{
    static GraphicsColorSpace* const space = Ref<GraphicsColorSpace>::adopt(new GraphicsColorSpace(Model::Gray, false)).leak();
    return Ref<GraphicsColorSpace>::retain(space);
}

Ref<GraphicsColorSpace> GraphicsColorSpace::genericCMYK()
{
    static GraphicsColorSpace* const space = Ref<GraphicsColorSpace>::adopt(new GraphicsColorSpace(Model::CMYK, false)).leak();
    return Ref<GraphicsColorSpace>::retain(space);
}

Ref<GraphicsColorSpace> GraphicsColorSpace::makeDeviceRGB()
{
    return Ref<GraphicsColorSpace>::adopt(new GraphicsColorSpace(Model::RGB, true));
}

Ref<GraphicsColorSpace> GraphicsColorSpace::makeDeviceGray()
{
    return Ref<GraphicsColorSpace>::adopt(new GraphicsColorSpace(Model::Gray, true));
}

Ref<GraphicsColorSpace> GraphicsColorSpace::makeDeviceCMYK()
{
    return Ref<GraphicsColorSpace>::adopt(new GraphicsColorSpace(Model::CMYK, true));
}

QString GraphicsColorSpace::name() const
{
    const char* models[] = {"RGB", "Gray", "CMYK"};
    return QString::fromLatin1(m_device ? "Device" : "Generic") + QLatin1String(models[int(m_model)]);
}

int GraphicsColorSpace::numberOfComponents() const noexcept
{
    switch (m_model) {
    case Model::RGB:
        return 3;
    case Model::Gray:
        return 1;
    case Model::CMYK:
        return 4;
    }
    return 3;
}

Ref<GraphicsColor> GraphicsColor::make(Ref<GraphicsColorSpace> space, std::vector<float> components)
{
    if (!space || int(components.size()) != space->numberOfComponents() + 1)
        return {};
    return Ref<GraphicsColor>::adopt(new GraphicsColor(std::move(space), std::move(components)));
}

Ref<GraphicsColor> GraphicsColor::makeRGB(float red, float green, float blue, float alpha)
{
    return make(GraphicsColorSpace::genericRGB(), {red, green, blue, alpha});
}

std::vector<float> GraphicsColor::rgbaComponents() const
{
    const std::vector<float>& c = m_components;
    switch (m_space->model()) {
    case GraphicsColorSpace::Model::RGB:
        return c;
    case GraphicsColorSpace::Model::Gray:
        return {c[0], c[0], c[0], c[1]};
    case GraphicsColorSpace::Model::CMYK:
        return {(1 - c[0]) * (1 - c[3]), (1 - c[1]) * (1 - c[3]), (1 - c[2]) * (1 - c[3]), c[4]};
    }
    return c;
}

Ref<GraphicsColor> GraphicsColor::convertedToColorSpace(Ref<GraphicsColorSpace> space) const
{
    if (!space)
        return {};
    if (space->model() == m_space->model())
        return make(std::move(space), m_components);
    const std::vector<float> rgba = rgbaComponents();
    switch (space->model()) {
    case GraphicsColorSpace::Model::RGB:
        return make(std::move(space), rgba);
    case GraphicsColorSpace::Model::Gray:
        return make(std::move(space), {0.3f * rgba[0] + 0.59f * rgba[1] + 0.11f * rgba[2], rgba[3]});
    case GraphicsColorSpace::Model::CMYK: {
        const float k = 1 - std::max({rgba[0], rgba[1], rgba[2]});
        const float rest = 1 - k;
        auto ink = [&](float v) { return rest > 0 ? (rest - v) / rest : 0.0f; };
        return make(std::move(space), {ink(rgba[0]), ink(rgba[1]), ink(rgba[2]), k, rgba[3]});
    }
    }
    return {};
}

Ref<GraphicsColor> GraphicsColor::withAlpha(float alpha) const
{
    std::vector<float> components = m_components;
    components.back() = alpha;
    return make(m_space, std::move(components));
}

QColor GraphicsColor::toQColor() const
{
    const std::vector<float> rgba = rgbaComponents();
    auto unit = [](float v) { return std::clamp(double(v), 0.0, 1.0); };
    return QColor::fromRgbF(float(unit(rgba[0])), float(unit(rgba[1])), float(unit(rgba[2])), float(unit(rgba[3])));
}

bool GraphicsColor::isEqual(const Object* other) const
{
    auto* color = dynamic_cast<const GraphicsColor*>(other);
    return color && color->m_space->model() == m_space->model() && color->m_space->isDevice() == m_space->isDevice()
        && color->m_components == m_components;
}

std::size_t GraphicsColor::hash() const
{
    std::size_t h = std::size_t(m_space->model());
    for (float v : m_components) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        h = h * 31 + bits;
    }
    return h;
}

QString GraphicsColor::description() const
{
    QString text = m_space->name();
    for (float v : m_components)
        text += formatted(" %g", double(v));
    return text;
}
