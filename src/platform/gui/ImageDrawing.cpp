#include "ImageDrawing.h"

#include "GraphicsContext.h"
#include "Image.h"

#include <QImage>

#include <cmath>

BlendMode blendModeForCompositingOperation(CompositingOperation operation)
{
    switch (operation) {
    case CompositingOperation::Clear: return BlendMode::Clear;
    case CompositingOperation::Copy: return BlendMode::Copy;
    case CompositingOperation::SourceIn: return BlendMode::SourceIn;
    case CompositingOperation::SourceOut: return BlendMode::SourceOut;
    case CompositingOperation::SourceAtop: return BlendMode::SourceAtop;
    case CompositingOperation::DestinationOver: return BlendMode::DestinationOver;
    case CompositingOperation::DestinationIn: return BlendMode::DestinationIn;
    case CompositingOperation::DestinationOut: return BlendMode::DestinationOut;
    case CompositingOperation::DestinationAtop: return BlendMode::DestinationAtop;
    case CompositingOperation::XOR: return BlendMode::XOR;
    case CompositingOperation::PlusDarker: return BlendMode::PlusDarker;
    case CompositingOperation::PlusLighter: return BlendMode::PlusLighter;
    case CompositingOperation::SourceOver:
    case CompositingOperation::Highlight: break;
    }
    return BlendMode::Normal;
}

namespace {

// The pixels of the image part, image points counted from the lower-left corner.
QImage imageDrawingPart(const Image& image, const Rect& from)
{
    QImage bitmap = image.bitmap();
    if (bitmap.isNull() || from.size.width <= 0 || from.size.height <= 0)
        return bitmap;
    const Size size = image.size();
    if (size.width <= 0 || size.height <= 0)
        return {};
    const double sx = bitmap.width() / double(size.width);
    const double sy = bitmap.height() / double(size.height);
    // A flipped image counts its rows from the top, as the view it is drawn for does.
    const double top = image.isFlipped() ? from.origin.y : size.height - from.origin.y - from.size.height;
    const QRect pixels(int(std::floor(from.origin.x * sx)), int(std::floor(top * sy)),
                       std::max(1, int(std::lround(from.size.width * sx))),
                       std::max(1, int(std::lround(from.size.height * sy))));
    return bitmap.copy(pixels.intersected(bitmap.rect()));
}

void imageDrawingDraw(const QImage& bitmap, const Rect& destination, bool mirror, CompositingOperation operation,
                      float fraction)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context || bitmap.isNull() || destination.isEmpty())
        return;
    context->saveGState();
    context->setAlpha(fraction * context->alpha());
    context->setBlendMode(blendModeForCompositingOperation(operation));
    if (mirror) {
        // About the destination's horizontal centre line.
        context->translateCTM(0, 2 * destination.origin.y + destination.size.height);
        context->scaleCTM(1, -1);
    }
    context->drawImage(destination, bitmap);
    context->restoreGState();
}

} // namespace

void drawImageInRect(const Image& image, const Rect& destination, const Rect& from, CompositingOperation operation,
                     float fraction)
{
    imageDrawingDraw(imageDrawingPart(image, from), destination, image.isFlipped(), operation, fraction);
}

void compositeImageToPoint(const Image& image, Point point, const Rect& from, CompositingOperation operation,
                           float fraction)
{
    const bool part = from.size.width > 0 && from.size.height > 0;
    const Size size = part ? from.size : image.size();
    // Upright on the device whatever the image's own flag says.
    QImage bitmap = imageDrawingPart(image, from);
    if (GraphicsContext::currentIsFlipped()) {
        const Rect destination = Rect::makeXYWH(point.x, point.y - size.height, size.width, size.height);
        imageDrawingDraw(bitmap, destination, true, operation, fraction);
    } else {
        imageDrawingDraw(bitmap, Rect::makeXYWH(point.x, point.y, size.width, size.height), false, operation, fraction);
    }
}
