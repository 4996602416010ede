#pragma once

#include "GraphicsContext.h"

#include <QImage>

/// A drawing context over pixel memory that its caller owns and keeps alive longer than the
/// context. Rows run from the top of the picture (device y = height) down; each row holds
/// `bytesPerRow` bytes, of which the first width × pixel size are pixels.
///
/// Formats: 32-bit premultiplied native words 0xAARRGGBB, 8-bit alpha, 8-bit grey.
class BitmapContext : public GraphicsContext {
    TV_OBJECT(BitmapContext)
public:
    enum class Format { PremultipliedARGB32, Alpha8, Gray8 };

    /// Null when the memory is missing, a side is not positive, or a row is too short.
    static Ref<BitmapContext> make(void* data, int width, int height, int bytesPerRow, Format format,
                                   float scale = 1);

    void* data() const noexcept { return m_data; }
    int width() const noexcept { return m_image.width(); }
    int height() const noexcept { return m_image.height(); }
    int bytesPerRow() const noexcept { return m_bytesPerRow; }
    Format format() const noexcept { return m_format; }
    /// A copy of what the memory holds now, as a QImage of the same format.
    QImage makeImage() const { return m_image.copy(); }

protected:
    BitmapContext(void* data, int width, int height, int bytesPerRow, Format format, float scale);
    ~BitmapContext() override;

private:
    void* m_data;
    int m_bytesPerRow;
    Format m_format;
    QImage m_image; // over the caller's memory
};
