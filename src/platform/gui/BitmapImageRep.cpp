#include "BitmapImageRep.h"

#include "ImageCodecs.h"

#include "Color.h"
#include "Data.h"
#include "Dictionary.h"
#include "MutableDictionary.h"
#include "Null.h"
#include "Number.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImage>

#include <cstring>

TV_DEFINE_CLASS(BitmapImageRep, Object)

const QString ImageProperty::ColorSyncProfileData = QStringLiteral("NSImageColorSyncProfileData");
const QString ImageProperty::Interlaced = QStringLiteral("NSImageInterlaced");
const QString ImageProperty::CompressionFactor = QStringLiteral("NSImageCompressionFactor");
const QString ImageProperty::CompressionMethod = QStringLiteral("NSImageCompressionMethod");

namespace {

bool bitmapRepSampleSizeIsKnown(int bits)
{
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 12 || bits == 16 || bits == 32;
}

std::uint32_t bitmapRepReadBits(const std::uint8_t* row, qsizetype bitOffset, int bits) noexcept
{
    switch (bits) {
    case 8:
        return row[bitOffset / 8];
    case 16: {
        std::uint16_t value;
        std::memcpy(&value, row + bitOffset / 8, 2);
        return value;
    }
    case 32: {
        std::uint32_t value;
        std::memcpy(&value, row + bitOffset / 8, 4);
        return value;
    }
    default: {
        std::uint32_t value = 0;
        for (int i = 0; i < bits; ++i) {
            const qsizetype bit = bitOffset + i;
            value = (value << 1) | ((row[bit / 8] >> (7 - bit % 8)) & 1u);
        }
        return value;
    }
    }
}

std::uint8_t bitmapRepTo8Bits(std::uint32_t value, int bits) noexcept
{
    switch (bits) {
    case 8:
        return std::uint8_t(value);
    case 12:
        return std::uint8_t(value >> 4);
    case 16:
        return std::uint8_t(value >> 8);
    case 32:
        return std::uint8_t(value >> 24);
    default:
        return std::uint8_t(value * 255u / ((1u << bits) - 1u));
    }
}

bool bitmapRepIsBlackSpace(const QString& name)
{
    return name == ColorSpaceName::CalibratedBlack || name == ColorSpaceName::DeviceBlack;
}

} // namespace

BitmapImageRep::BitmapImageRep(const Layout& layout, std::vector<std::vector<std::uint8_t>> planes)
    : m_layout(layout),
      m_size{float(layout.width), float(layout.height)},
      m_planes(std::move(planes)),
      m_properties(MutableDictionary::make())
{
}

BitmapImageRep::~BitmapImageRep() = default;

Ref<BitmapImageRep> BitmapImageRep::make(const Layout& given)
{
    Layout layout = given;
    const int alphaCount = layout.hasAlpha ? 1 : 0;
    if (layout.width <= 0 || layout.height <= 0 || layout.samplesPerPixel <= alphaCount
        || layout.samplesPerPixel > 32 || !bitmapRepSampleSizeIsKnown(layout.bitsPerSample))
        return nullptr;
    const int packedBits = layout.bitsPerSample * (layout.isPlanar ? 1 : layout.samplesPerPixel);
    if (layout.bitsPerPixel == 0)
        layout.bitsPerPixel = packedBits;
    if (layout.bitsPerPixel < packedBits)
        return nullptr;
    const qsizetype rowBits = qsizetype(layout.bitsPerPixel) * layout.width;
    if (layout.bytesPerRow == 0)
        layout.bytesPerRow = int((rowBits + 7) / 8);
    if (qsizetype(layout.bytesPerRow) * 8 < rowBits)
        return nullptr;
    if (qsizetype(layout.bytesPerRow) * layout.height > (qsizetype(1) << 31))
        return nullptr;
    if (!(layout.hasAlpha))
        layout.bitmapFormat &= ~unsigned(AlphaFirst);
    const int planes = layout.isPlanar ? layout.samplesPerPixel : 1;
    std::vector<std::vector<std::uint8_t>> bytes(std::size_t(planes),
                                                 std::vector<std::uint8_t>(std::size_t(layout.bytesPerRow) * layout.height));
    return Ref<BitmapImageRep>::adopt(new BitmapImageRep(layout, std::move(bytes)));
}

Ref<BitmapImageRep> BitmapImageRep::fromData(const QByteArray& data)
{
    if (data.isEmpty())
        return nullptr;
    if (ImageCodecs::isTIFF(data))
        return ImageCodecs::readTIFF(data);
    QImage image;
    if (!image.loadFromData(data))
        return nullptr;
    return fromImage(image);
}

Ref<BitmapImageRep> BitmapImageRep::fromImage(const QImage& given)
{
    if (given.isNull())
        return nullptr;
    Layout layout;
    layout.width = given.width();
    layout.height = given.height();
    layout.colorSpaceName = ColorSpaceName::CalibratedRGB;
    QImage image;
    if (given.hasAlphaChannel()) {
        image = given.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    } else if (given.format() == QImage::Format_Mono || given.format() == QImage::Format_MonoLSB) {
        // One bit a pixel, 1 white, as the calibrated white space counts.
        image = given.convertToFormat(QImage::Format_Grayscale8);
        layout.bitsPerSample = 1;
        layout.samplesPerPixel = 1;
        layout.hasAlpha = false;
        layout.colorSpaceName = ColorSpaceName::CalibratedWhite;
        Ref<BitmapImageRep> bitmap = make(layout);
        for (int y = 0; y < layout.height; ++y) {
            const uchar* line = image.constScanLine(y);
            for (int x = 0; x < layout.width; ++x)
                bitmap->setSample(x, y, 0, line[x] >= 128 ? 1 : 0);
        }
        return bitmap;
    } else if (given.isGrayscale()) {
        image = given.convertToFormat(QImage::Format_Grayscale8);
        layout.samplesPerPixel = 1;
        layout.hasAlpha = false;
        layout.colorSpaceName = ColorSpaceName::CalibratedWhite;
    } else {
        image = given.convertToFormat(QImage::Format_RGB888);
        layout.samplesPerPixel = 3;
        layout.hasAlpha = false;
    }
    layout.bytesPerRow = layout.width * layout.samplesPerPixel;
    Ref<BitmapImageRep> bitmap = make(layout);
    for (int y = 0; y < layout.height; ++y)
        std::memcpy(bitmap->bitmapData() + qsizetype(y) * layout.bytesPerRow, image.constScanLine(y),
                    std::size_t(layout.bytesPerRow));
    if (given.colorSpace().isValid())
        bitmap->setProperty(ImageProperty::ColorSyncProfileData, Data::make(given.colorSpace().iccProfile()));
    return bitmap;
}

int BitmapImageRep::storedIndex(int s) const noexcept
{
    if (!(m_layout.bitmapFormat & AlphaFirst))
        return s;
    return s == m_layout.samplesPerPixel - 1 ? 0 : s + 1;
}

std::uint32_t BitmapImageRep::sample(int x, int y, int s) const noexcept
{
    if (x < 0 || y < 0 || x >= m_layout.width || y >= m_layout.height || s < 0 || s >= m_layout.samplesPerPixel)
        return 0;
    const int stored = storedIndex(s);
    const int plane = m_layout.isPlanar ? stored : 0;
    const qsizetype bit = qsizetype(x) * m_layout.bitsPerPixel
        + (m_layout.isPlanar ? 0 : qsizetype(stored) * m_layout.bitsPerSample);
    const std::uint8_t* row = m_planes[std::size_t(plane)].data() + qsizetype(y) * m_layout.bytesPerRow;
    return bitmapRepReadBits(row, bit, m_layout.bitsPerSample);
}

void BitmapImageRep::setSample(int x, int y, int s, std::uint32_t value) noexcept
{
    if (x < 0 || y < 0 || x >= m_layout.width || y >= m_layout.height || s < 0 || s >= m_layout.samplesPerPixel)
        return;
    const int stored = storedIndex(s);
    const int plane = m_layout.isPlanar ? stored : 0;
    const qsizetype bit = qsizetype(x) * m_layout.bitsPerPixel
        + (m_layout.isPlanar ? 0 : qsizetype(stored) * m_layout.bitsPerSample);
    std::uint8_t* row = m_planes[std::size_t(plane)].data() + qsizetype(y) * m_layout.bytesPerRow;
    ImageCodecs::writeBits(row, bit, m_layout.bitsPerSample, value);
}

void BitmapImageRep::rgba8(int x, int y, std::uint8_t out[4]) const noexcept
{
    const int bits = m_layout.bitsPerSample;
    const int colors = m_layout.samplesPerPixel - (m_layout.hasAlpha ? 1 : 0);
    auto at = [&](int s) { return bitmapRepTo8Bits(sample(x, y, s), bits); };
    out[3] = m_layout.hasAlpha ? at(colors) : 255;
    if (m_layout.colorSpaceName == ColorSpaceName::DeviceCMYK && colors >= 4) {
        const unsigned k = at(3);
        for (int i = 0; i < 3; ++i)
            out[i] = std::uint8_t((255u - at(i)) * (255u - k) / 255u);
        return;
    }
    if (colors >= 3) {
        for (int i = 0; i < 3; ++i)
            out[i] = at(i);
        return;
    }
    std::uint8_t grey = at(0);
    if (bitmapRepIsBlackSpace(m_layout.colorSpaceName))
        grey = std::uint8_t(out[3] - std::min(grey, out[3]));
    out[0] = out[1] = out[2] = grey;
}

Ref<Object> BitmapImageRep::property(const QString& key) const
{
    return m_properties->objectForKey(key);
}

void BitmapImageRep::setProperty(const QString& key, Ref<Object> value)
{
    if (value)
        m_properties->setObject(std::move(value), key);
    else
        m_properties->removeObjectForKey(key);
}

QImage BitmapImageRep::toImage() const
{
    QImage image(m_layout.width, m_layout.height, QImage::Format_ARGB32_Premultiplied);
    const bool premultiply = m_layout.hasAlpha && (m_layout.bitmapFormat & AlphaNonpremultiplied);
    for (int y = 0; y < m_layout.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < m_layout.width; ++x) {
            std::uint8_t p[4];
            rgba8(x, y, p);
            if (premultiply)
                for (int i = 0; i < 3; ++i)
                    p[i] = std::uint8_t((p[i] * p[3] + 127) / 255);
            // A premultiplied colour byte above its alpha is no colour; keep the word valid.
            line[x] = qRgba(std::min(p[0], p[3]), std::min(p[1], p[3]), std::min(p[2], p[3]), p[3]);
        }
    }
    return image;
}

QByteArray BitmapImageRep::representationUsingType(FileType type, const Dictionary* properties) const
{
    // The profile written: the encoder's property when given (the null object writes none), else
    // the bitmap's own.
    QByteArray profile;
    Ref<Object> profileValue = properties ? properties->objectForKey(ImageProperty::ColorSyncProfileData) : nullptr;
    if (!profileValue)
        profileValue = property(ImageProperty::ColorSyncProfileData);
    if (const Ref<Data> data = objectCast<Data>(profileValue))
        profile = data->bytes();

    switch (type) {
    case TIFF: {
        const Ref<Number> method = properties ? properties->objectForKeyAs<Number>(ImageProperty::CompressionMethod) : nullptr;
        return ImageCodecs::writeTIFF(*this, profile, method ? method->intValue() : TIFFCompression::None);
    }
    case PNG: {
        const Ref<Number> interlaced = properties ? properties->objectForKeyAs<Number>(ImageProperty::Interlaced) : nullptr;
        return ImageCodecs::writePNG(*this, profile, interlaced && interlaced->boolValue());
    }
    case JPEG:
    case BMP: {
        QImage image = toImage();
        if (type == JPEG) {
            image = image.convertToFormat(QImage::Format_RGB32);
            if (!profile.isEmpty())
                image.setColorSpace(QColorSpace::fromIccProfile(profile));
        }
        int quality = -1;
        if (const Ref<Number> factor = properties ? properties->objectForKeyAs<Number>(ImageProperty::CompressionFactor) : nullptr)
            quality = std::clamp(int(factor->doubleValue() * 100.0 + 0.5), 0, 100);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, type == JPEG ? "JPEG" : "BMP", quality))
            return QByteArray();
        return bytes;
    }
    case GIF:
    case JPEG2000:
        break;
    }
    return QByteArray();
}
