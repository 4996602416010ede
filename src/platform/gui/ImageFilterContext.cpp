#include "ImageFilterContext.h"

#include "FilterImage.h"
#include "GraphicsContext.h"

#include <cmath>

TV_DEFINE_CLASS(ImageFilterContext, Object)

Ref<ImageFilterContext> ImageFilterContext::make(GLContext* context, GLPixelFormat* pixelFormat,
                                                 Color::Space outputColorSpace, bool usesSoftwareRenderer)
{
    return Ref<ImageFilterContext>::adopt(
        new ImageFilterContext(context, pixelFormat, nullptr, outputColorSpace, usesSoftwareRenderer));
}

Ref<ImageFilterContext> ImageFilterContext::makeWithGraphicsContext(GraphicsContext* context, bool usesSoftwareRenderer,
                                                                    Color::Space outputColorSpace)
{
    return Ref<ImageFilterContext>::adopt(
        new ImageFilterContext(nullptr, nullptr, context, outputColorSpace, usesSoftwareRenderer));
}

QImage ImageFilterContext::createImage(const FilterImage& image, const Rect& fromRect) const
{
    return image.render(fromRect);
}

void ImageFilterContext::drawImage(const FilterImage& image, const Rect& inRect, const Rect& fromRect) const
{
    if (!m_graphicsContext || inRect.isEmpty() || fromRect.isEmpty())
        return;
    const QImage pixels = image.render(fromRect);
    if (pixels.isNull())
        return;
    // The rendering covers `fromRect` made integral outward; draw that whole area, so a
    // fractional source rectangle is not stretched.
    const float x0 = std::floor(fromRect.minX());
    const float y0 = std::floor(fromRect.minY());
    const float sx = inRect.width() / fromRect.width();
    const float sy = inRect.height() / fromRect.height();
    const Rect place = Rect::makeXYWH(inRect.minX() + (x0 - fromRect.minX()) * sx,
                                      inRect.minY() + (y0 - fromRect.minY()) * sy, float(pixels.width()) * sx,
                                      float(pixels.height()) * sy);
    m_graphicsContext->drawImage(place, pixels);
}
