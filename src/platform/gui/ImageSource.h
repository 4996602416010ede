#pragma once

#include "Geometry.h"
#include "Object.h"

#include <QByteArray>
#include <QString>

class QBuffer;
class QImage;
class QImageReader;

/// What a thumbnail is made from and how large. A thumbnail stored in the file is never read
/// (the decoders here do not give one), so a thumbnail is made from the full picture when either
/// "from the full picture" option is on, and none is made otherwise.
struct ImageSourceThumbnailOptions {
    /// The longest side in pixels; a picture already no larger is decoded at its own size.
    unsigned maxPixelSize = 0;
    bool createFromFullImageAlways = false;
    bool createFromFullImageIfAbsent = false;
    /// Whether the decoded picture may be kept for reuse; decoding is the same either way.
    bool shouldCache = false;
};

/// Pictures read from a file or from bytes, on QImageReader: how many the source holds, their
/// pixel sizes, each decoded whole or as a thumbnail whose longest side has a given length
/// (decoded at that size where the format allows, as JPEG does).
///
/// Pictures come out as 32-bit premultiplied ARGB. Every call reads the source afresh, so one
/// source may be used from several threads at once.
class ImageSource : public Object {
    TV_OBJECT(ImageSource)
public:
    /// Null when the file cannot be read or holds no picture format Qt knows.
    static Ref<ImageSource> createWithPath(const QString& path);
    /// Null when the bytes are no picture format Qt knows.
    static Ref<ImageSource> createWithData(const QByteArray& data);

    /// The number of pictures (frames) in the source; at least 1.
    std::size_t count() const;
    /// The pixel width and height of the picture at the index; a zero size when it is unknown.
    Size pixelSizeAtIndex(std::size_t index) const;
    /// The whole picture at the index; a null image when it cannot be decoded.
    QImage createImageAtIndex(std::size_t index, bool shouldCache = false) const;
    /// A thumbnail of the picture at the index as the options say; a null image when none is made
    /// or the picture cannot be decoded.
    QImage createThumbnailAtIndex(std::size_t index, const ImageSourceThumbnailOptions& options) const;

    ImageSource(const QString& path, const QByteArray& data);

protected:
    ~ImageSource() override;

private:
    /// A reader positioned on the picture, or false when there is none at the index.
    bool openReader(QBuffer& buffer, QImageReader& reader, std::size_t index) const;

    QString m_path;
    QByteArray m_data;
};
