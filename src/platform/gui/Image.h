#pragma once

#include "Geometry.h"
#include "Object.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <atomic>
#include <vector>

class BitmapImageRep;

/// A picture with a size in points, held as one bitmap. Images can be registered under a name
/// for the life of the process, so that code that asks for the same name again shares one image.
///
/// An image has one or more representations, bitmaps of the same picture (a file may hold several
/// sizes); the first one is what the image draws. The image's size starts as the first one's size.
///
/// Thread-safe: the registry is behind a lock and an image's pictures do not change once made. The
/// flipped flag is the one setting that can change; it only says how drawing code should place the
/// picture. Its size and scaling are set by its owner before it hands the image out.
class Image : public Object {
    TV_OBJECT(Image)
public:
    /// An image of the bitmap, its size in points being the bitmap's size in pixels; null for a
    /// null bitmap.
    static Ref<Image> make(const QImage& bitmap);
    /// The image in the file, or null when the file cannot be read as an image.
    static Ref<Image> fromFile(const QString& path);
    /// An image of the representations, the first one drawn; null when there are none.
    static Ref<Image> makeWithRepresentations(std::vector<Ref<BitmapImageRep>> representations);

    /// The image registered under the name, or null. Only the registry is searched.
    static Ref<Image> named(const QString& name);
    /// Registers the image under the name, for the life of the process. Answers false, and
    /// registers nothing, when another image already holds the name or the name is empty.
    bool setName(const QString& name);
    /// The name the image is registered under, or a null QString.
    QString name() const;

    /// The size in points the image is drawn at; starts as its bitmap's size in pixels.
    Size size() const noexcept { return m_size; }
    void setSize(Size size) noexcept { m_size = size; }
    /// Whether drawing at another size scales the picture to it (rather than showing it at its
    /// bitmap's size); off until set.
    bool scalesWhenResized() const noexcept { return m_scalesWhenResized; }
    void setScalesWhenResized(bool scales) noexcept { m_scalesWhenResized = scales; }
    QImage bitmap() const { return m_bitmap; }

    /// The bitmaps of the picture, in the file's order; an image made from one bitmap has one,
    /// made from it on first use.
    std::vector<Ref<BitmapImageRep>> representations() const;
    /// A TIFF file of the first representation; empty when it cannot be written.
    QByteArray tiffRepresentation() const;
    /// A JPEG file of the first representation at the compression factor (0 smallest, 1 best);
    /// empty when it cannot be written.
    QByteArray jpegRepresentation(float compressionFactor) const;

    /// Whether drawing code should take the picture's first row as its lowest one (for images
    /// drawn into flipped views). Off at first.
    bool isFlipped() const noexcept { return m_flipped.load(std::memory_order_relaxed); }
    void setFlipped(bool flipped) noexcept { m_flipped.store(flipped, std::memory_order_relaxed); }

protected:
    ~Image() override = default;

private:
    explicit Image(const QImage& bitmap);

    QImage m_bitmap;
    Size m_size;
    bool m_scalesWhenResized = false;
    QString m_name;
    mutable std::vector<Ref<BitmapImageRep>> m_representations; // made on first use when empty
    std::atomic<bool> m_flipped{false};
};
