#pragma once

#include "Geometry.h"
#include "Object.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class Dictionary;
class MutableDictionary;
class QImage;

/// The keys of the encoder and bitmap properties, as the toolkit names them.
namespace ImageProperty {
extern const QString ColorSyncProfileData; // "NSImageColorSyncProfileData": ICC profile bytes (Data)
extern const QString Interlaced;           // "NSImageInterlaced": PNG Adam7 interlacing (Number, bool)
extern const QString CompressionFactor;    // "NSImageCompressionFactor": JPEG quality 0 to 1 (Number)
extern const QString CompressionMethod;    // "NSImageCompressionMethod": a TIFF compression (Number)
} // namespace ImageProperty

/// The TIFF compressions that `ImageProperty::CompressionMethod` takes (TIFF's own numbers).
namespace TIFFCompression {
constexpr int None = 1;
constexpr int PackBits = 32773;
} // namespace TIFFCompression

/// A bitmap in one of the toolkit's pixel layouts, as image files hold them: any samples per pixel
/// and bits per sample, interleaved (one plane) or planar (one plane per sample), alpha first or
/// last, premultiplied unless the format says otherwise, in a named colour space (RGB, white,
/// black — where 0 is white —, CMYK). Rows run from the top of the picture.
///
/// Samples are addressed in colour order: the colour samples first, alpha last, whatever the
/// memory order; `sample` reads one at any layout and encoders work through it.
///
/// Decoding reads TIFF with libtiff (every layout it stores) and the other formats through Qt;
/// encoding writes TIFF (uncompressed) and PNG with libpng, JPEG and BMP through Qt.
class BitmapImageRep : public Object {
    TV_OBJECT(BitmapImageRep)
public:
    /// The file types as the toolkit numbers them.
    enum FileType { TIFF = 0, BMP = 1, GIF = 2, JPEG = 3, PNG = 4, JPEG2000 = 5 };
    /// Bits of `bitmapFormat`.
    enum FormatFlag : unsigned { AlphaFirst = 1, AlphaNonpremultiplied = 2 };

    struct Layout {
        int width = 0;
        int height = 0;
        int bitsPerSample = 8;
        int samplesPerPixel = 4;
        bool hasAlpha = true;
        bool isPlanar = false;
        QString colorSpaceName;
        /// 0: the smallest whole number of bytes that holds a row.
        int bytesPerRow = 0;
        /// 0: bits per sample × samples per pixel (interleaved) or bits per sample (planar).
        int bitsPerPixel = 0;
        unsigned bitmapFormat = 0;
    };

    /// A bitmap of the layout with cleared pixel bytes; null when the layout is impossible (no
    /// pixels, more alpha than samples, rows shorter than their pixels, bits per sample other than
    /// 1, 2, 4, 8, 12, 16 or 32).
    static Ref<BitmapImageRep> make(const Layout& layout);
    /// The first image of the encoded data, or null when it cannot be decoded.
    static Ref<BitmapImageRep> fromData(const QByteArray& data);
    /// 8-bit RGB, RGBA (premultiplied) or white from the image; null for a null image.
    static Ref<BitmapImageRep> fromImage(const QImage& image);

    int pixelsWide() const noexcept { return m_layout.width; }
    int pixelsHigh() const noexcept { return m_layout.height; }
    /// The size in points; starts as the size in pixels.
    Size size() const noexcept { return m_size; }
    void setSize(Size size) noexcept { m_size = size; }
    int bitsPerSample() const noexcept { return m_layout.bitsPerSample; }
    int samplesPerPixel() const noexcept { return m_layout.samplesPerPixel; }
    bool hasAlpha() const noexcept { return m_layout.hasAlpha; }
    bool isPlanar() const noexcept { return m_layout.isPlanar; }
    int numberOfPlanes() const noexcept { return m_layout.isPlanar ? m_layout.samplesPerPixel : 1; }
    const QString& colorSpaceName() const noexcept { return m_layout.colorSpaceName; }
    int bytesPerRow() const noexcept { return m_layout.bytesPerRow; }
    int bitsPerPixel() const noexcept { return m_layout.bitsPerPixel; }
    unsigned bitmapFormat() const noexcept { return m_layout.bitmapFormat; }
    const Layout& layout() const noexcept { return m_layout; }
    qsizetype bytesPerPlane() const noexcept { return qsizetype(m_layout.bytesPerRow) * m_layout.height; }

    /// The pixel bytes of plane 0 (of the only plane when interleaved).
    std::uint8_t* bitmapData() noexcept { return m_planes.front().data(); }
    const std::uint8_t* bitmapData() const noexcept { return m_planes.front().data(); }
    std::uint8_t* planeData(int plane) { return m_planes.at(std::size_t(plane)).data(); }
    const std::uint8_t* planeData(int plane) const { return m_planes.at(std::size_t(plane)).data(); }

    /// Sample s (colour order) of the pixel, as stored (no scaling); 0 outside the bitmap.
    std::uint32_t sample(int x, int y, int s) const noexcept;
    void setSample(int x, int y, int s, std::uint32_t value) noexcept;

    /// A property of the bitmap (the colour profile of the file it was read from, …), or null.
    Ref<Object> property(const QString& key) const;
    /// Sets a property; null removes it.
    void setProperty(const QString& key, Ref<Object> value);

    /// The encoded file, or an empty array when the type or the layout cannot be written.
    /// Properties (null: none) are the encoder's; a colour-profile property holding the null
    /// object writes no profile, an absent one writes the bitmap's own.
    QByteArray representationUsingType(FileType type, const Dictionary* properties = nullptr) const;
    QByteArray tiffRepresentation() const { return representationUsingType(TIFF); }
    /// The picture as 32-bit premultiplied words, for drawing; colour spaces are not managed.
    QImage toImage() const;

    /// Colour samples scaled to 0–255 and the alpha sample (255 without alpha) of the pixel,
    /// converted to RGB the way the encoders do (grey thrice, black inverted, CMYK naively),
    /// premultiplied as stored.
    void rgba8(int x, int y, std::uint8_t out[4]) const noexcept;

protected:
    BitmapImageRep(const Layout& layout, std::vector<std::vector<std::uint8_t>> planes);
    ~BitmapImageRep() override;

private:
    int storedIndex(int s) const noexcept;

    Layout m_layout;
    Size m_size;
    std::vector<std::vector<std::uint8_t>> m_planes;
    Ref<MutableDictionary> m_properties;
};
