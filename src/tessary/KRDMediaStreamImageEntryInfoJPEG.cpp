#include "KRDMediaStreamImageEntryInfo.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

std::uint16_t read16(const unsigned char* p, bool bigEndian)
{
    return bigEndian ? std::uint16_t(p[0] << 8 | p[1]) : std::uint16_t(p[1] << 8 | p[0]);
}

std::uint32_t read32(const unsigned char* p, bool bigEndian)
{
    return bigEndian ? std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3]
                     : std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

// The whole APP1 "Exif" segment of a JPEG file (marker included), or nothing.
QByteArray exifSegment(const QByteArray& jpeg)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(jpeg.constData());
    const qsizetype size = jpeg.size();
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return {};
    qsizetype at = 2;
    while (at + 4 <= size && bytes[at] == 0xFF) {
        const unsigned char marker = bytes[at + 1];
        if (marker == 0xDA || marker == 0xD9)
            break;
        const qsizetype length = qsizetype(bytes[at + 2]) << 8 | bytes[at + 3];
        if (length < 2 || at + 2 + length > size)
            break;
        if (marker == 0xE1 && length >= 8 && std::equal(bytes + at + 4, bytes + at + 10, "Exif\0\0"))
            return jpeg.mid(at, 2 + length);
        at += 2 + length;
    }
    return {};
}

// Sets the orientation tag of IFD0 to 1 (upright): the pixels are already turned.
void makeExifUpright(QByteArray& segment)
{
    auto* bytes = reinterpret_cast<unsigned char*>(segment.data());
    const qsizetype tiff = 10; // marker (2), length (2), "Exif\0\0" (6)
    if (segment.size() < tiff + 8)
        return;
    const bool bigEndian = bytes[tiff] == 'M';
    const std::uint32_t ifd = read32(bytes + tiff + 4, bigEndian);
    if (qsizetype(ifd) + 2 > segment.size() - tiff)
        return;
    const std::uint16_t count = read16(bytes + tiff + ifd, bigEndian);
    for (std::uint16_t i = 0; i < count; ++i) {
        const qsizetype entry = tiff + qsizetype(ifd) + 2 + qsizetype(i) * 12;
        if (entry + 12 > segment.size())
            return;
        if (read16(bytes + entry, bigEndian) == 0x0112) {
            bytes[entry + 8] = bigEndian ? 0 : 1;
            bytes[entry + 9] = bigEndian ? 1 : 0;
            return;
        }
    }
}

} // namespace

QByteArray KRDMediaStreamImageEntryInfo::transformedJPEGDataFromFile(const QString& path, float compressionLevel,
                                                                     std::int32_t orientation, bool horizontalFlip,
                                                                     bool verticalFlip, std::int32_t fitMode,
                                                                     float dimension, bool /*abort*/,
                                                                     bool preserveExifMetadata)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    image = image.convertToFormat(QImage::Format_RGB32);

    const int quarterTurns = ((orientation % 4) + 4) % 4;
    if (quarterTurns != 0)
        image = image.transformed(QTransform().rotate(90.0 * quarterTurns));
    if (horizontalFlip || verticalFlip)
        image = image.mirrored(horizontalFlip, verticalFlip);

    if ((fitMode == 1 || fitMode == 2) && dimension > 0 && image.width() > 0 && image.height() > 0) {
        const double longest = std::max(image.width(), image.height());
        const double shortest = std::min(image.width(), image.height());
        const double scale = double(dimension) / (fitMode == 1 ? longest : shortest);
        if (scale < 1.0) {
            const int width = std::max(1, int(std::lround(image.width() * scale)));
            const int height = std::max(1, int(std::lround(image.height() * scale)));
            image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    }

    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(std::clamp(int(std::lround(double(compressionLevel) * 100.0)), 0, 100));
    if (!writer.write(image) || encoded.size() < 2)
        return {};

    if (preserveExifMetadata) {
        QFile file(path);
        QByteArray exif = file.open(QIODevice::ReadOnly) ? exifSegment(file.readAll()) : QByteArray();
        if (!exif.isEmpty()) {
            makeExifUpright(exif);
            encoded.insert(2, exif);
        }
    }
    return encoded;
}
