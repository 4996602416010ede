#pragma once

#include "Geometry.h"
#include "Object.h"

#include <QImage>
#include <QString>

/// A picture with a size in points, held as one bitmap. Images can be registered under a name
/// for the life of the process, so that code that asks for the same name again shares one image.
///
/// Thread-safe: the registry is behind a lock and an image's pixels do not change once made; its
/// size and scaling are set by its owner before it hands the image out.
class Image : public Object {
    TV_OBJECT(Image)
public:
    /// An image of the bitmap, its size in points being the bitmap's size in pixels; null for a
    /// null bitmap.
    static Ref<Image> make(const QImage& bitmap);
    /// The image in the file, or null when the file cannot be read as an image.
    static Ref<Image> fromFile(const QString& path);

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

protected:
    ~Image() override = default;

private:
    explicit Image(const QImage& bitmap);

    QImage m_bitmap;
    Size m_size;
    bool m_scalesWhenResized = false;
    QString m_name;
};
