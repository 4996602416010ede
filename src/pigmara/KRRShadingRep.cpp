#include "KRRShadingRep.h"

#include "KRRColorRGB64.h"
#include "KRRGradient.h"
#include "KRRShadingRepCache.h"

#include "Color.h"

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(KRRShadingRep, Object)

namespace {

constexpr int kShadingRepWidth = 512;
constexpr int kShadingRepLinearHeight = 128;

void shadingRepPut(std::uint16_t* pixel, const KRRColorRGB64& color)
{
    pixel[0] = color.alpha();
    pixel[1] = color.red();
    pixel[2] = color.green();
    pixel[3] = color.blue();
}

} // namespace

KRRShadingRep::KRRShadingRep()
{
    m_gradient = KRRGradient::linearGradientWithStartColor(Color::white().get(), Color::black().get());
}

KRRShadingRep::~KRRShadingRep() = default;

Ref<KRRShadingRep> KRRShadingRep::make()
{
    return Ref<KRRShadingRep>::adopt(new KRRShadingRep);
}

KRRShadingRep* KRRShadingRep::shadingWithGradient(const KRRGradient* gradient)
{
    KRRShadingRepCache& cache = KRRShadingRepCache::instance();
    if (KRRShadingRep* rep = cache.shadingWithGradient(gradient))
        return rep;
    Ref<KRRShadingRep> rep = make();
    rep->setGradient(gradient);
    rep->update();
    cache.addShadingRep(rep.get());
    return rep.get();
}

void KRRShadingRep::setGradient(const KRRGradient* gradient)
{
    m_gradient = gradient ? objectCast<KRRGradient>(gradient->copy()) : Ref<KRRGradient>();
}

void KRRShadingRep::update()
{
    if (!m_data.empty() || !m_gradient)
        return;
    const int width = kShadingRepWidth;
    const int height = m_gradient->gradientType() == KRRGradientTypeLinear ? kShadingRepLinearHeight : kShadingRepWidth;
    m_imageSize = {float(width), float(height)};
    m_data.assign(std::size_t(4) * width * height, 0);
    std::vector<std::uint16_t> big(m_data.size(), 0);
    if (m_gradient->gradientType() == KRRGradientTypeLinear)
        buildLinearBitmapRepresentation64(big);
    else
        buildRadialBitmapRepresentation64(big);
    errorDither(big, m_data, width, height);
    makeImage();
}

void KRRShadingRep::buildLinearBitmapRepresentation64(std::vector<std::uint16_t>& big)
{
    const int width = int(m_imageSize.width);
    const int height = int(m_imageSize.height);
    for (int x = 0; x < width; ++x) {
        Ref<KRRColorRGB64> color = m_gradient->colorRGB64AtFraction(float(x) / float(width));
        for (int y = 0; y < height; ++y)
            shadingRepPut(&big[(std::size_t(y) * width + x) * 4], *color);
    }
}

void KRRShadingRep::buildRadialBitmapRepresentation64(std::vector<std::uint16_t>& big)
{
    const int width = int(m_imageSize.width);
    const int height = int(m_imageSize.height);
    const int entries = 4 * width;
    std::vector<Ref<KRRColorRGB64>> table;
    table.reserve(std::size_t(entries));
    for (int k = 0; k < entries; ++k)
        table.push_back(m_gradient->colorRGB64AtFraction(float(k) / float(entries)));
    const float cx = float(width) / 2, cy = float(height) / 2, radius = float(width) / 2;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float d = std::min(1.0f, std::hypot(float(x) - cx, float(y) - cy) / radius);
            const int entry = int(float(entries - 1) * d);
            shadingRepPut(&big[(std::size_t(y) * width + x) * 4], *table[std::size_t(entry)]);
        }
}

void KRRShadingRep::errorDither(std::vector<std::uint16_t>& big, std::vector<std::uint8_t>& out, int width, int height)
{
    out.assign(big.size(), 0);
    auto add = [&big](std::size_t index, int part) {
        big[index] = std::uint16_t(std::min(65535, int(big[index]) + part));
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) {
                const std::size_t at = (std::size_t(y) * width + x) * 4 + c;
                const int value = big[at];
                const int output = value >> 8;
                out[at] = std::uint8_t(output);
                const int error = value - output * 256;
                const int right = error * 7 / 16;
                const int belowLeft = error * 3 / 16;
                const int below = error * 5 / 16;
                const int belowRight = error - right - belowLeft - below;
                const bool lastColumn = x == width - 1;
                if (!lastColumn)
                    add(at + 4, right);
                if (y == height - 1)
                    continue;
                const std::size_t under = at + std::size_t(width) * 4;
                if (x > 0)
                    add(under - 4, belowLeft);
                add(under, below);
                if (!lastColumn)
                    add(under + 4, belowRight);
            }
}

void KRRShadingRep::makeImage()
{
    const int width = int(m_imageSize.width);
    const int height = int(m_imageSize.height);
    const bool alpha = m_gradient->hasAlpha();
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const std::uint8_t* pixel = &m_data[std::size_t(y) * width * 4];
        for (int x = 0; x < width; ++x, pixel += 4)
            row[x] = qRgba(pixel[1], pixel[2], pixel[3], alpha ? pixel[0] : 255);
    }
    m_image = image;
}
