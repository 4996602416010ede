#include "BitmapContext.h"

TV_DEFINE_CLASS(BitmapContext, GraphicsContext)

namespace {

QImage::Format bitmapContextQtFormat(BitmapContext::Format format)
{
    switch (format) {
    case BitmapContext::Format::Alpha8:
        return QImage::Format_Alpha8;
    case BitmapContext::Format::Gray8:
        return QImage::Format_Grayscale8;
    case BitmapContext::Format::PremultipliedARGB32:
        break;
    }
    return QImage::Format_ARGB32_Premultiplied;
}

} // namespace

Ref<BitmapContext> BitmapContext::make(void* data, int width, int height, int bytesPerRow, Format format, float scale)
{
    const int pixelBytes = format == Format::PremultipliedARGB32 ? 4 : 1;
    if (!data || width <= 0 || height <= 0 || bytesPerRow < width * pixelBytes)
        return {};
    return Ref<BitmapContext>::adopt(new BitmapContext(data, width, height, bytesPerRow, format, scale));
}

BitmapContext::BitmapContext(void* data, int width, int height, int bytesPerRow, Format format, float scale)
    : GraphicsContext(Kind::Bitmap, width, height, scale, scale), m_data(data), m_bytesPerRow(bytesPerRow),
      m_format(format), m_image(static_cast<uchar*>(data), width, height, bytesPerRow, bitmapContextQtFormat(format))
{
    beginOnImage(&m_image);
}

BitmapContext::~BitmapContext()
{
    // Painting must end while the image over the memory still exists.
    flush();
}
