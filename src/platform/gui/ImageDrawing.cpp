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

// The pixels of the image part, a rectangle inside the image; image points count from the
// lower-left corner, or from the top one with `fromTop`.
QImage imageDrawingPart(const Image& image, const Rect& from, bool fromTop)
{
    QImage bitmap = image.bitmap();
    const Size size = image.size();
    if (bitmap.isNull() || size.width <= 0 || size.height <= 0)
        return {};
    const double sx = bitmap.width() / double(size.width);
    const double sy = bitmap.height() / double(size.height);
    const double top = fromTop ? from.origin.y : size.height - from.origin.y - from.size.height;
    const QRect pixels(int(std::floor(from.origin.x * sx)), int(std::floor(top * sy)),
                       std::max(1, int(std::lround(from.size.width * sx))),
                       std::max(1, int(std::lround(from.size.height * sy))));
    if (pixels == bitmap.rect())
        return bitmap;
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

// The source rectangle (all of the image when empty) cut to the image, and the part of the
// destination it maps to: what lies outside the image draws nothing, as on the toolkit.
bool imageDrawingClip(const Image& image, const Rect& from, const Rect& destination, Rect* part, Rect* placed)
{
    const Rect whole{Point{0, 0}, image.size()};
    const Rect source = from.isEmpty() ? whole : from;
    *part = intersectionRect(source, whole);
    if (part->isEmpty() || source.isEmpty())
        return false;
    const float sx = destination.size.width / source.size.width;
    const float sy = destination.size.height / source.size.height;
    *placed = Rect::makeXYWH(destination.origin.x + (part->origin.x - source.origin.x) * sx,
                             destination.origin.y + (part->origin.y - source.origin.y) * sy, part->size.width * sx,
                             part->size.height * sy);
    return true;
}

} // namespace

void drawImageInRect(const Image& image, const Rect& destination, const Rect& from, CompositingOperation operation,
                     float fraction)
{
    Rect part;
    Rect placed;
    if (!imageDrawingClip(image, from, destination, &part, &placed))
        return;
    // A flipped image counts its rows from the top, as the flipped view it is drawn for does.
    imageDrawingDraw(imageDrawingPart(image, part, image.isFlipped()), placed, image.isFlipped(), operation, fraction);
}

void compositeImageToPoint(const Image& image, Point point, const Rect& from, CompositingOperation operation,
                           float fraction)
{
    const Rect source = from.isEmpty() ? Rect{Point{0, 0}, image.size()} : from;
    Rect part;
    Rect placed;
    if (!imageDrawingClip(image, source, Rect{point, source.size}, &part, &placed))
        return;
    // Upright on the device whatever the image's own flag says.
    const QImage bitmap = imageDrawingPart(image, part, false);
    if (GraphicsContext::currentIsFlipped()) {
        // The same picture, y running down from the point.
        const float below = placed.origin.y - point.y;
        const Rect destination = Rect::makeXYWH(placed.origin.x, point.y - below - placed.size.height, placed.size.width,
                                                placed.size.height);
        imageDrawingDraw(bitmap, destination, true, operation, fraction);
    } else {
        imageDrawingDraw(bitmap, placed, false, operation, fraction);
    }
}
