#include "QPBitmapImageRepUtilities.h"

#include "QPColorAdditions.h"
#include "QPColorPalettizer.h"

#include "Color.h"
#include "Dictionary.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Byte offsets of the samples within one 8-bit pixel; alpha −1 when there is none.
struct BitmapSamplePositions {
    int red = 0, green = 0, blue = 0, alpha = -1;
};

BitmapSamplePositions bitmapSamplePositions(const BitmapImageRep& bitmap)
{
    const bool alphaFirst = bitmap.bitmapFormat() & BitmapImageRep::AlphaFirst;
    switch (bitmap.samplesPerPixel()) {
    case 1:
        return {0, 0, 0, -1};
    case 2:
        return alphaFirst ? BitmapSamplePositions{1, 1, 1, 0} : BitmapSamplePositions{0, 0, 0, 1};
    case 3:
        return alphaFirst && bitmap.bitsPerPixel() == 32 ? BitmapSamplePositions{1, 2, 3, -1}
                                                         : BitmapSamplePositions{0, 1, 2, -1};
    default:
        return alphaFirst ? BitmapSamplePositions{1, 2, 3, 0} : BitmapSamplePositions{0, 1, 2, 3};
    }
}

// The RGBA output: 8 bits, 4 samples, alpha last, calibrated RGB, 4 × width bytes a row.
Ref<BitmapImageRep> bitmapMakeRGBAOutput(int width, int height)
{
    BitmapImageRep::Layout layout;
    layout.width = width;
    layout.height = height;
    layout.colorSpaceName = ColorSpaceName::CalibratedRGB;
    layout.bytesPerRow = 4 * width;
    layout.bitsPerPixel = 32;
    return BitmapImageRep::make(layout);
}

// Whether an 8-bit interleaved bitmap holds `bytesPerPixel` bytes for each pixel of each row, so
// that reading the pixel bytes stays inside its buffer.
bool bitmapHoldsPixelBytes(const BitmapImageRep& bitmap, int bytesPerPixel)
{
    return bitmap.bitsPerSample() == 8 && !bitmap.isPlanar() && bitmap.bitsPerPixel() >= 8 * bytesPerPixel
        && qsizetype(bitmap.bytesPerRow()) >= qsizetype(bitmap.bitsPerPixel() / 8) * bitmap.pixelsWide();
}

long bitmapComponentByte(float component)
{
    return std::lround(component * 255.0f);
}

} // namespace

QByteArray tiffDataWithImageData(const QByteArray& data, const Color& transparentColor)
{
    const Ref<BitmapImageRep> bitmap = BitmapImageRep::fromData(data);
    if (!bitmap)
        return QByteArray();
    if (bitmap->colorSpaceName() == ColorSpaceName::DeviceCMYK)
        return tiffCMYKtoRGBImageData(*bitmap);
    if (bitmap->numberOfPlanes() != 1)
        return QByteArray();
    const int width = bitmap->pixelsWide();
    const int height = bitmap->pixelsHigh();
    const std::uint8_t* source = bitmap->bitmapData();
    const int rowBytes = bitmap->bytesPerRow();
    Ref<BitmapImageRep> output;

    if (bitmap->bitsPerSample() == 8) {
        if (bitmap->samplesPerPixel() > 4)
            return bitmap->tiffRepresentation();
        const Ref<Color> rgb = rgbColor(transparentColor);
        if (!rgb || !bitmapHoldsPixelBytes(*bitmap, bitmap->samplesPerPixel()))
            return QByteArray();
        const long tr = bitmapComponentByte(rgb->redComponent());
        const long tg = bitmapComponentByte(rgb->greenComponent());
        const long tb = bitmapComponentByte(rgb->blueComponent());
        const BitmapSamplePositions at = bitmapSamplePositions(*bitmap);
        const int pixelBytes = bitmap->bitsPerPixel() / 8;
        output = bitmapMakeRGBAOutput(width, height);
        std::uint8_t* out = output->bitmapData();
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = source + qsizetype(y) * rowBytes;
            for (int x = 0; x < width; ++x, out += 4) {
                const std::uint8_t* pixel = row + qsizetype(x) * pixelBytes;
                const std::uint8_t r = pixel[at.red], g = pixel[at.green], b = pixel[at.blue];
                const std::uint8_t a = at.alpha >= 0 ? pixel[at.alpha] : 255;
                if (r == std::uint8_t(tr) && g == std::uint8_t(tg) && b == std::uint8_t(tb)) {
                    out[0] = out[1] = out[2] = out[3] = 0;
                } else {
                    out[0] = r;
                    out[1] = g;
                    out[2] = b;
                    out[3] = a;
                }
            }
        }
    } else if (bitmap->bitsPerSample() == 1) {
        const bool whiteIsTransparent = toBGR(*Color::calibratedWhite(1, 1)) == toBGR(transparentColor);
        if (qsizetype(rowBytes) * 8 < qsizetype(width))
            return QByteArray();
        output = bitmapMakeRGBAOutput(width, height);
        std::uint8_t* out = output->bitmapData();
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = source + qsizetype(y) * rowBytes;
            for (int x = 0; x < width; ++x, out += 4) {
                const bool set = (row[x / 8] >> (7 - x % 8)) & 1;
                if (whiteIsTransparent) {
                    out[0] = out[1] = out[2] = 0;
                    out[3] = set ? 0 : 255;
                } else {
                    out[0] = out[1] = out[2] = out[3] = set ? 255 : 0;
                }
            }
        }
    } else {
        return QByteArray();
    }
    return output ? output->tiffRepresentation() : QByteArray();
}

QByteArray tiffDataWithImageData(const QByteArray& data, const Color& blackMapping, const Color& whiteMapping)
{
    const Ref<BitmapImageRep> bitmap = BitmapImageRep::fromData(data);
    if (!bitmap || bitmap->bitsPerSample() != 8 || bitmap->numberOfPlanes() != 1)
        return QByteArray();
    if (bitmap->samplesPerPixel() > 4)
        return bitmap->tiffRepresentation();
    const Ref<Color> black = rgbColor(blackMapping);
    const Ref<Color> white = rgbColor(whiteMapping);
    if (!black || !white || !bitmapHoldsPixelBytes(*bitmap, bitmap->samplesPerPixel()))
        return QByteArray();
    const long bR = bitmapComponentByte(black->redComponent()), bG = bitmapComponentByte(black->greenComponent()),
               bB = bitmapComponentByte(black->blueComponent()), bA = bitmapComponentByte(black->alphaComponent());
    const long wR = bitmapComponentByte(white->redComponent()), wG = bitmapComponentByte(white->greenComponent()),
               wB = bitmapComponentByte(white->blueComponent()), wA = bitmapComponentByte(white->alphaComponent());
    const BitmapSamplePositions at = bitmapSamplePositions(*bitmap);
    const int pixelBytes = bitmap->bitsPerPixel() / 8;
    const int width = bitmap->pixelsWide();
    const int height = bitmap->pixelsHigh();
    Ref<BitmapImageRep> output = bitmapMakeRGBAOutput(width, height);
    std::uint8_t* out = output->bitmapData();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = bitmap->bitmapData() + qsizetype(y) * bitmap->bytesPerRow();
        for (int x = 0; x < width; ++x, out += 4) {
            const std::uint8_t* pixel = row + qsizetype(x) * pixelBytes;
            const long r = pixel[at.red], g = pixel[at.green], b = pixel[at.blue];
            const long a = at.alpha >= 0 ? pixel[at.alpha] : 255;
            const long L = ((19525 * r + 38540 * g + 7471 * b) >> 16) & 0xFF;
            const long M = 255 - L;
            const long A = (((wA * L + bA * M) * a) / 65025) & 0xFF;
            out[0] = std::uint8_t(((wR * L + bR * M) * A) / 65025);
            out[1] = std::uint8_t(((wG * L + bG * M) * A) / 65025);
            out[2] = std::uint8_t(((wB * L + bB * M) * A) / 65025);
            out[3] = std::uint8_t(A);
        }
    }
    return output->tiffRepresentation();
}

bool transparentMarginsWithImageData(const QByteArray& data, float* left, float* right, float* top, float* bottom)
{
    const Ref<BitmapImageRep> bitmap = BitmapImageRep::fromData(data);
    if (!bitmap)
        return false;
    float l = 0, r = 0, t = 0, b = 0;
    const int width = bitmap->pixelsWide();
    const int height = bitmap->pixelsHigh();
    const Size points = bitmap->size();
    if (bitmap->samplesPerPixel() == 4 && !bitmap->isPlanar() && bitmap->bitsPerPixel() == 32
        && bitmap->bitsPerSample() == 8 && points.width == float(width) && points.height == float(height) && width >= 2
        && height >= 2) {
        const std::uint8_t* bytes = bitmap->bitmapData();
        const int rowBytes = bitmap->bytesPerRow();
        auto empty = [&](int x, int y) {
            std::uint32_t word;
            std::memcpy(&word, bytes + qsizetype(y) * rowBytes + qsizetype(x) * 4, 4);
            return word == 0;
        };
        auto columnEmpty = [&](int x) {
            for (int y = 0; y < height; ++y)
                if (!empty(x, y))
                    return false;
            return true;
        };
        auto rowEmpty = [&](int y) {
            for (int x = 0; x < width; ++x)
                if (!empty(x, y))
                    return false;
            return true;
        };
        for (int x = 0; x < width - 1 && columnEmpty(x); ++x)
            l += 1.0f;
        for (int x = width - 1; l < float(x) && columnEmpty(x); --x)
            r += 1.0f;
        for (int y = 0; y < height - 1 && rowEmpty(y); ++y)
            t += 1.0f;
        for (int y = height - 1; t < float(y) && rowEmpty(y); --y)
            b += 1.0f;
    }
    if (left)
        *left = l;
    if (right)
        *right = r;
    if (top)
        *top = t;
    if (bottom)
        *bottom = b;
    return true;
}

QByteArray tiffDataForImageWithBounds(Rect bounds, const QByteArray& data)
{
    const Ref<BitmapImageRep> bitmap = BitmapImageRep::fromData(data);
    if (!bitmap)
        return QByteArray();
    const int width = int(std::lround(bounds.size.width));
    const int height = int(std::lround(bounds.size.height));
    if (width <= 0 || height <= 0)
        return QByteArray();
    QImage cropped(width, height, QImage::Format_ARGB32_Premultiplied);
    cropped.fill(Qt::transparent);
    {
        QPainter painter(&cropped);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Both images are flipped (y down), so the bounds address the source as they are.
        painter.drawImage(QRectF(0, 0, width, height), bitmap->toImage(),
                          QRectF(bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height));
    }
    const Ref<BitmapImageRep> result = BitmapImageRep::fromImage(cropped);
    return result ? result->tiffRepresentation() : QByteArray();
}

QByteArray dataOfType(BitmapImageRep::FileType type, const QByteArray& data)
{
    return dataOfType(type, nullptr, data);
}

QByteArray dataOfType(BitmapImageRep::FileType type, const Dictionary* properties, const QByteArray& data)
{
    try {
        const Ref<BitmapImageRep> bitmap = BitmapImageRep::fromData(data);
        if (!bitmap)
            return QByteArray();
        return bitmap->representationUsingType(type, properties);
    } catch (...) {
        return QByteArray();
    }
}

Ref<BitmapImageRep> createNonPlanarBitmap(BitmapImageRep& bitmap)
{
    if (!bitmap.isPlanar())
        return Ref<BitmapImageRep>::retain(&bitmap);
    const int bits = bitmap.bitsPerSample();
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8)
        return nullptr;
    BitmapImageRep::Layout layout;
    layout.width = bitmap.pixelsWide();
    layout.height = bitmap.pixelsHigh();
    layout.bitsPerSample = bits;
    layout.samplesPerPixel = bitmap.samplesPerPixel();
    layout.hasAlpha = bitmap.hasAlpha();
    layout.isPlanar = false;
    layout.colorSpaceName = bitmap.colorSpaceName();
    // The samples keep their order in memory, so alpha stays where the format put it.
    layout.bitmapFormat = bitmap.bitmapFormat();
    Ref<BitmapImageRep> result = BitmapImageRep::make(layout);
    if (!result)
        return nullptr;
    const unsigned mask = (1u << bits) - 1u;
    const qsizetype sourceRowBits = qsizetype(bitmap.bytesPerRow()) * 8;
    const qsizetype destinationRowBits = qsizetype(result->bytesPerRow()) * 8;
    std::uint8_t* destination = result->bitmapData();
    for (int y = 0; y < layout.height; ++y) {
        qsizetype out = y * destinationRowBits;
        for (int x = 0; x < layout.width; ++x) {
            for (int s = 0; s < layout.samplesPerPixel; ++s, out += bits) {
                const qsizetype in = y * sourceRowBits + qsizetype(x) * bitmap.bitsPerPixel();
                const std::uint8_t byte = bitmap.planeData(s)[in / 8];
                const unsigned value = (byte >> (8 - bits - in % 8)) & mask;
                destination[out / 8] |= std::uint8_t(value << (8 - bits - out % 8));
            }
        }
    }
    return result;
}

QByteArray tiffCMYKtoRGBImageData(const BitmapImageRep& bitmap)
{
    if (bitmap.colorSpaceName() != ColorSpaceName::DeviceCMYK || !bitmapHoldsPixelBytes(bitmap, 4))
        return QByteArray();
    const int width = bitmap.pixelsWide();
    const int height = bitmap.pixelsHigh();
    const int pixelBytes = bitmap.bitsPerPixel() / 8;
    Ref<BitmapImageRep> output = bitmapMakeRGBAOutput(width, height);
    std::uint8_t* out = output->bitmapData();
    auto channel = [](double ink, double k) {
        return std::uint8_t(std::lround(255.0 - std::min(255.0, ink / 255.0 * (255.0 - k) + k)));
    };
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = bitmap.bitmapData() + qsizetype(y) * bitmap.bytesPerRow();
        for (int x = 0; x < width; ++x, out += 4) {
            const std::uint8_t* p = row + qsizetype(x) * pixelBytes;
            const double k = p[3];
            out[0] = channel(p[0], k);
            out[1] = channel(p[1], k);
            out[2] = channel(p[2], k);
            out[3] = pixelBytes > 4 ? p[4] : 255;
        }
    }
    return output->tiffRepresentation();
}

QByteArray tiffRGBAtoRGBImageDataWithColor(const BitmapImageRep& bitmap, const Color& color)
{
    const QString& space = bitmap.colorSpaceName();
    if ((space != ColorSpaceName::CalibratedRGB && space != ColorSpaceName::DeviceRGB) || !bitmap.hasAlpha()
        || !bitmapHoldsPixelBytes(bitmap, 3))
        return QByteArray();
    const ttColor background = ttColorOfColor(color);
    int R = background.red, G = background.green, B = background.blue;
    if (background.alpha != 255) {
        // Lightened by the missing alpha, held at 255 rather than wrapping round to dark.
        const int lift = 255 - background.alpha;
        R = std::min(255, R + lift);
        G = std::min(255, G + lift);
        B = std::min(255, B + lift);
    }
    const int width = bitmap.pixelsWide();
    const int height = bitmap.pixelsHigh();
    const int pixelBytes = bitmap.bitsPerPixel() / 8;
    BitmapImageRep::Layout layout;
    layout.width = width;
    layout.height = height;
    layout.samplesPerPixel = 3;
    layout.hasAlpha = false;
    layout.colorSpaceName = space;
    layout.bytesPerRow = 4 * width;
    layout.bitsPerPixel = 32;
    Ref<BitmapImageRep> output = BitmapImageRep::make(layout);
    if (!output)
        return QByteArray();
    std::uint8_t* out = output->bitmapData();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = bitmap.bitmapData() + qsizetype(y) * bitmap.bytesPerRow();
        for (int x = 0; x < width; ++x, out += 4) {
            const std::uint8_t* p = row + qsizetype(x) * pixelBytes;
            const int a = pixelBytes > 3 ? p[3] : 255;
            const float f = float(255 - a) / 255.0f;
            // A colour byte above its alpha (not premultiplied) would pass 255: held there too.
            out[0] = std::uint8_t(std::min(255L, std::lround(float(R) * f) + p[0]));
            out[1] = std::uint8_t(std::min(255L, std::lround(float(G) * f) + p[1]));
            out[2] = std::uint8_t(std::min(255L, std::lround(float(B) * f) + p[2]));
            out[3] = 255;
        }
    }
    return output->tiffRepresentation();
}

QByteArray tiffCalibratedBlacktoCalibratedWhite(const BitmapImageRep& bitmap)
{
    if (bitmap.colorSpaceName() == ColorSpaceName::CalibratedBlack) {
        BitmapImageRep::Layout layout = bitmap.layout();
        layout.hasAlpha = false;
        layout.isPlanar = false;
        layout.bitmapFormat = 0;
        layout.colorSpaceName = ColorSpaceName::CalibratedWhite;
        Ref<BitmapImageRep> white = BitmapImageRep::make(layout);
        if (!white)
            return QByteArray();
        const qsizetype count = qsizetype(bitmap.bytesPerRow()) * bitmap.pixelsHigh();
        const std::uint8_t* in = bitmap.bitmapData();
        std::uint8_t* out = white->bitmapData();
        for (qsizetype i = 0; i < count; ++i)
            out[i] = std::uint8_t(~in[i]);
        return white->tiffRepresentation();
    }
    // A copy, so that the bytes may outlive the bitmap.
    QByteArray bytes;
    bytes.reserve(bitmap.bytesPerPlane() * bitmap.numberOfPlanes());
    for (int plane = 0; plane < bitmap.numberOfPlanes(); ++plane)
        bytes.append(reinterpret_cast<const char*>(bitmap.planeData(plane)), bitmap.bytesPerPlane());
    return bytes;
}

namespace {

void dibAppend32(QByteArray& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}

void dibAppend16(QByteArray& bytes, std::uint16_t value)
{
    bytes.append(char(value & 0xFF));
    bytes.append(char(value >> 8));
}

_tagRgbQuad dibQuadAt(const BitmapImageRep& bitmap, int x, int y)
{
    std::uint8_t p[4];
    bitmap.rgba8(x, y, p);
    return {p[2], p[1], p[0], 0};
}

} // namespace

QByteArray palettedDibImageData(const BitmapImageRep& bitmap)
{
    const Ref<QPColorPalettizer> palettizer = QPColorPalettizer::initWitMaxPaletteSize(256);
    if (!palettizer || !palettizer->hasTree())
        return QByteArray();
    const int width = bitmap.pixelsWide();
    const int height = bitmap.pixelsHigh();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!palettizer->addQuadColor(dibQuadAt(bitmap, x, y)))
                return QByteArray();
    palettizer->createPalette();
    const std::uint32_t rowLength = ((8u * std::uint32_t(width) + 31u) / 32u) * 4u;
    const std::uint32_t colors = palettizer->paletteColorCount();
    QByteArray dib;
    dibAppend32(dib, 40);
    dibAppend32(dib, std::uint32_t(width));
    dibAppend32(dib, std::uint32_t(height));
    dibAppend16(dib, 1);
    dibAppend16(dib, 8);
    dibAppend32(dib, 0);
    dibAppend32(dib, rowLength * std::uint32_t(height));
    dibAppend32(dib, 3790);
    dibAppend32(dib, 3790);
    dibAppend32(dib, colors);
    dibAppend32(dib, colors);
    dib.append(palettizer->getPaletteDataRaw());
    for (int y = height - 1; y >= 0; --y) {
        const qsizetype rowStart = dib.size();
        for (int x = 0; x < width; ++x) {
            const std::int32_t index = palettizer->paletteIndexFromQuadColor(dibQuadAt(bitmap, x, y));
            if (index < 0)
                return QByteArray();
            dib.append(char(index));
        }
        dib.append(QByteArray(qsizetype(rowLength) - (dib.size() - rowStart), '\0'));
    }
    return dib;
}
