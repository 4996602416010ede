#include "KRRShadowUtility.h"

#include "AssertionHandler.h"
#include "Color.h"
#include "GraphicsColor.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

std::atomic<bool> gKRRSubstituteDeviceForGeneric{false};

// Whether `length` bytes at `row` lie inside [start, start + height × rowBytes).
bool krrShadowRowInside(const std::uint8_t* row, std::size_t length, const std::uint8_t* start, int rowBytes,
                        int height)
{
    const std::uint8_t* end = start + std::ptrdiff_t(height) * rowBytes;
    return rowBytes >= 0 && row >= start && row + length <= end;
}

[[noreturn]] void krrShadowOverrun(const char* function, int line, const char* message)
{
    AssertionHandler::currentHandler().handleFailureInFunction(QString::fromLatin1(function),
                                                               QString::fromLatin1(__FILE__), line,
                                                               QString::fromLatin1(message));
}

} // namespace

void KRRExtractAlphaChannel(const std::uint8_t* colorBitmap, int colorRowBytes, std::uint8_t* alphaBuffer,
                            int alphaRowBytes, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = alphaBuffer + std::ptrdiff_t(y) * alphaRowBytes;
        if (!krrShadowRowInside(out, std::size_t(width), alphaBuffer, alphaRowBytes, height))
            krrShadowOverrun("KRRExtractAlphaChannel", __LINE__, "Pointer over-run computing(b&w)shadow");
        const std::uint8_t* in = colorBitmap + std::ptrdiff_t(y) * colorRowBytes;
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, in + 4 * x, 4);
            out[x] = std::uint8_t(pixel >> 24);
        }
    }
}

void KRRSetAlphaBufferOpacity(std::uint8_t* alphaBuffer, int rowBytes, int width, int height, float opacity)
{
    if (width <= 0 || height <= 0)
        return;
    const unsigned k = unsigned(std::clamp(int(opacity * 255.0f), 0, 255));
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = alphaBuffer + std::ptrdiff_t(y) * rowBytes;
        for (int x = 0; x < width; ++x)
            row[x] = std::uint8_t((row[x] * k) >> 8);
    }
}

void KRRColorizeAlphaBuffer(const std::uint8_t* alphaBuffer, int alphaRowBytes, std::uint8_t* colorBitmap,
                            int colorRowBytes, int width, int height, const GraphicsColor& color)
{
    if (width <= 0 || height <= 0)
        return;
    Ref<GraphicsColor> rgb = color.convertedToColorSpace(KRRGenericRGBColorSpace());
    const std::vector<float> c = rgb ? rgb->components() : std::vector<float>{0, 0, 0, 1};
    auto byte = [](float v) { return unsigned(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    const unsigned r = byte(c[0]), g = byte(c[1]), b = byte(c[2]), a = byte(c[3]);
    // Every coverage byte has one answer, so the loop only looks them up.
    std::uint32_t table[256];
    for (unsigned s = 0; s < 256; ++s) {
        const unsigned alpha = (s * a) >> 8;
        table[s] = (alpha << 24) | (((alpha * r) >> 8) << 16) | (((alpha * g) >> 8) << 8) | ((alpha * b) >> 8);
    }
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = colorBitmap + std::ptrdiff_t(y) * colorRowBytes;
        if (!krrShadowRowInside(out, std::size_t(width) * 4, colorBitmap, colorRowBytes, height))
            krrShadowOverrun("KRRColorizeAlphaBuffer", __LINE__, "Pointer over-run computing color shadow on a G4");
        const std::uint8_t* in = alphaBuffer + std::ptrdiff_t(y) * alphaRowBytes;
        for (int x = 0; x < width; ++x)
            std::memcpy(out + 4 * x, &table[in[x]], 4);
    }
}

Ref<GraphicsColor> KRRCGColorWithNSColor(const Color& color)
{
    if (color.space() == Color::Space::DeviceCMYK) {
        return GraphicsColor::make(GraphicsColorSpace::makeDeviceCMYK(),
                                   {color.cyanComponent(), color.magentaComponent(), color.yellowComponent(),
                                    color.blackComponent(), color.alphaComponent()});
    }
    Ref<GraphicsColorSpace> space = KRRGenericRGBColorSpace();
    Ref<Color> rgb = color.space() == Color::Space::CalibratedRGB
        ? Ref<Color>::retain(const_cast<Color*>(&color))
        : color.usingColorSpace(Color::Space::CalibratedRGB);
    if (!rgb)
        return GraphicsColor::make(std::move(space), {0, 0, 0, 1});
    return GraphicsColor::make(std::move(space), {rgb->redComponent(), rgb->greenComponent(), rgb->blueComponent(),
                                                  rgb->alphaComponent()});
}

Ref<GraphicsColorSpace> KRRGenericRGBColorSpace()
{
    Ref<GraphicsColorSpace> generic = GraphicsColorSpace::genericRGB();
    if (gKRRSubstituteDeviceForGeneric.load())
        return GraphicsColorSpace::makeDeviceRGB();
    return generic;
}

bool KRRSubstituteDeviceForGeneric(bool substitute)
{
    return gKRRSubstituteDeviceForGeneric.exchange(substitute);
}

bool KRRIsSubstitutingDeviceForGeneric()
{
    return gKRRSubstituteDeviceForGeneric.load();
}
