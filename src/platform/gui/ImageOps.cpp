#include "ImageOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

std::vector<double> imageOpsTentWeights(int size)
{
    if (size < 1)
        size = 1;
    if (size % 2 == 0)
        ++size;
    const int half = size / 2;
    std::vector<double> weights(static_cast<std::size_t>(size));
    double sum = 0;
    for (int i = 0; i < size; ++i) {
        weights[std::size_t(i)] = double(half + 1 - std::abs(i - half));
        sum += weights[std::size_t(i)];
    }
    for (double& w : weights)
        w /= sum;
    return weights;
}

// Convolves `channels` interleaved 8-bit channels separably with the tent.
void imageOpsTent(const std::uint8_t* src, std::ptrdiff_t srcRowBytes, std::uint8_t* dst,
                  std::ptrdiff_t dstRowBytes, int width, int height, int channels, int kernelHeight, int kernelWidth,
                  ImageOps::Edge edge, const std::uint8_t* background)
{
    const std::vector<double> wx = imageOpsTentWeights(kernelWidth);
    const std::vector<double> wy = imageOpsTentWeights(kernelHeight);
    const int hx = int(wx.size()) / 2, hy = int(wy.size()) / 2;
    std::vector<double> rows(std::size_t(width) * height * channels);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = src + y * srcRowBytes;
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                double sum = 0;
                for (int k = -hx; k <= hx; ++k) {
                    int sx = x + k;
                    double v;
                    if (sx < 0 || sx >= width) {
                        if (edge == ImageOps::Edge::Background) {
                            v = background[c];
                        } else {
                            sx = std::clamp(sx, 0, width - 1);
                            v = row[sx * channels + c];
                        }
                    } else {
                        v = row[sx * channels + c];
                    }
                    sum += v * wx[std::size_t(k + hx)];
                }
                rows[(std::size_t(y) * width + x) * channels + c] = sum;
            }
        }
    }
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = dst + y * dstRowBytes;
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                double sum = 0;
                for (int k = -hy; k <= hy; ++k) {
                    int sy = y + k;
                    double v;
                    if (sy < 0 || sy >= height) {
                        if (edge == ImageOps::Edge::Background) {
                            v = background[c];
                        } else {
                            sy = std::clamp(sy, 0, height - 1);
                            v = rows[(std::size_t(sy) * width + x) * channels + c];
                        }
                    } else {
                        v = rows[(std::size_t(sy) * width + x) * channels + c];
                    }
                    sum += v * wy[std::size_t(k + hy)];
                }
                out[x * channels + c] = std::uint8_t(std::clamp(std::lround(sum), 0L, 255L));
            }
        }
    }
}

template <typename Buffer>
bool imageOpsSameShape(const Buffer& a, const Buffer& b, int pixelBytes)
{
    return a.data && b.data && a.width == b.width && a.height == b.height && a.width >= 0 && a.height >= 0
        && a.rowBytes >= std::ptrdiff_t(a.width) * pixelBytes && b.rowBytes >= std::ptrdiff_t(b.width) * pixelBytes;
}

void imageOpsReflect(const std::uint8_t* src, std::ptrdiff_t srcRowBytes, std::uint8_t* dst,
                     std::ptrdiff_t dstRowBytes, int height, std::size_t rowLength)
{
    std::vector<std::uint8_t> top(rowLength), bottom(rowLength);
    for (int y = 0; y < (height + 1) / 2; ++y) {
        const int other = height - 1 - y;
        std::memcpy(top.data(), src + y * srcRowBytes, rowLength);
        std::memcpy(bottom.data(), src + other * srcRowBytes, rowLength);
        std::memcpy(dst + y * dstRowBytes, bottom.data(), rowLength);
        std::memcpy(dst + other * dstRowBytes, top.data(), rowLength);
    }
}

} // namespace

namespace ImageOps {

bool tentConvolvePlanar8(const PlanarBuffer8& source, const PlanarBuffer8& destination, int kernelHeight,
                         int kernelWidth, Edge edge, std::uint8_t background)
{
    if (!imageOpsSameShape(source, destination, 1))
        return false;
    imageOpsTent(source.data, source.rowBytes, destination.data, destination.rowBytes, source.width, source.height, 1,
                 kernelHeight, kernelWidth, edge, &background);
    return true;
}

bool tentConvolveARGB8888(const ARGBBuffer8888& source, const ARGBBuffer8888& destination, int kernelHeight,
                          int kernelWidth, Edge edge, std::uint32_t background)
{
    if (!imageOpsSameShape(source, destination, 4))
        return false;
    std::uint8_t bytes[4];
    std::memcpy(bytes, &background, 4);
    imageOpsTent(source.data, source.rowBytes, destination.data, destination.rowBytes, source.width, source.height, 4,
                 kernelHeight, kernelWidth, edge, bytes);
    return true;
}

bool tentBlurPlanar8WithOpacity(const PlanarBuffer8& source, const PlanarBuffer8& destination, int kernelSize,
                                float opacity)
{
    if (!tentConvolvePlanar8(source, destination, kernelSize, kernelSize, Edge::Background, 0))
        return false;
    const int k = int(opacity * 255.0f);
    for (int y = 0; y < destination.height; ++y) {
        std::uint8_t* row = destination.data + y * destination.rowBytes;
        for (int x = 0; x < destination.width; ++x)
            row[x] = std::uint8_t((unsigned(row[x]) * unsigned(std::clamp(k, 0, 255))) >> 8);
    }
    return true;
}

bool verticalReflectPlanar8(const PlanarBuffer8& source, const PlanarBuffer8& destination)
{
    if (!imageOpsSameShape(source, destination, 1))
        return false;
    imageOpsReflect(source.data, source.rowBytes, destination.data, destination.rowBytes, source.height,
                    std::size_t(source.width));
    return true;
}

bool verticalReflectARGB8888(const ARGBBuffer8888& source, const ARGBBuffer8888& destination)
{
    if (!imageOpsSameShape(source, destination, 4))
        return false;
    imageOpsReflect(source.data, source.rowBytes, destination.data, destination.rowBytes, source.height,
                    std::size_t(source.width) * 4);
    return true;
}

bool permuteChannelsARGB8888(const ARGBBuffer8888& source, const ARGBBuffer8888& destination,
                             const std::uint8_t map[4])
{
    if (!imageOpsSameShape(source, destination, 4) || !map)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (map[i] > 3)
            return false;
    }
    for (int y = 0; y < source.height; ++y) {
        const std::uint8_t* in = source.data + y * source.rowBytes;
        std::uint8_t* out = destination.data + y * destination.rowBytes;
        for (int x = 0; x < source.width; ++x) {
            std::uint8_t pixel[4];
            std::memcpy(pixel, in + 4 * x, 4);
            for (int i = 0; i < 4; ++i)
                out[4 * x + i] = pixel[map[i]];
        }
    }
    return true;
}

} // namespace ImageOps
