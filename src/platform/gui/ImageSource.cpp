#include "ImageSource.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(ImageSource, Object)

namespace {

QImage imageSourcePremultiplied(QImage image)
{
    if (image.isNull() || image.format() == QImage::Format_ARGB32_Premultiplied)
        return image;
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

Ref<ImageSource> ImageSource::createWithPath(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return nullptr;
    Ref<ImageSource> source = makeRef<ImageSource>(path, QByteArray());
    QBuffer buffer;
    QImageReader reader;
    if (!source->openReader(buffer, reader, 0))
        return nullptr;
    return source;
}

Ref<ImageSource> ImageSource::createWithData(const QByteArray& data)
{
    if (data.isEmpty())
        return nullptr;
    Ref<ImageSource> source = makeRef<ImageSource>(QString(), data);
    QBuffer buffer;
    QImageReader reader;
    if (!source->openReader(buffer, reader, 0))
        return nullptr;
    return source;
}

ImageSource::ImageSource(const QString& path, const QByteArray& data) : m_path(path), m_data(data)
{
}

ImageSource::~ImageSource() = default;

bool ImageSource::openReader(QBuffer& buffer, QImageReader& reader, std::size_t index) const
{
    if (m_path.isEmpty()) {
        buffer.setData(m_data);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
    } else {
        reader.setFileName(m_path);
    }
    reader.setAutoTransform(false);
    if (!reader.canRead())
        return false;
    if (index == 0)
        return true;
    return reader.jumpToImage(int(index));
}

std::size_t ImageSource::count() const
{
    QBuffer buffer;
    QImageReader reader;
    if (!openReader(buffer, reader, 0))
        return 0;
    return std::size_t(std::max(1, reader.imageCount()));
}

Size ImageSource::pixelSizeAtIndex(std::size_t index) const
{
    QBuffer buffer;
    QImageReader reader;
    if (!openReader(buffer, reader, index))
        return {};
    QSize size = reader.size();
    if (!size.isValid()) {
        // Some formats tell their size only by decoding.
        const QImage image = reader.read();
        size = image.size();
    }
    if (!size.isValid())
        return {};
    return Size{float(size.width()), float(size.height())};
}

QImage ImageSource::createImageAtIndex(std::size_t index, bool) const
{
    QBuffer buffer;
    QImageReader reader;
    if (!openReader(buffer, reader, index))
        return {};
    return imageSourcePremultiplied(reader.read());
}

QImage ImageSource::createThumbnailAtIndex(std::size_t index, const ImageSourceThumbnailOptions& options) const
{
    if (!options.createFromFullImageAlways && !options.createFromFullImageIfAbsent)
        return {};
    if (options.maxPixelSize == 0)
        return {};
    QBuffer buffer;
    QImageReader reader;
    if (!openReader(buffer, reader, index))
        return {};
    const QSize full = reader.size();
    if (full.isValid()) {
        const int longest = std::max(full.width(), full.height());
        if (unsigned(longest) > options.maxPixelSize) {
            const double f = double(options.maxPixelSize) / longest;
            const QSize scaled(std::max(1, int(std::lround(full.width() * f))), std::max(1, int(std::lround(full.height() * f))));
            reader.setScaledSize(scaled);
        }
        return imageSourcePremultiplied(reader.read());
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    const int longest = std::max(image.width(), image.height());
    if (unsigned(longest) > options.maxPixelSize)
        image = image.scaled(QSize(int(options.maxPixelSize), int(options.maxPixelSize)), Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    return imageSourcePremultiplied(std::move(image));
}
