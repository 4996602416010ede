#include "RZImageAdditions.h"

#include "GraphicsContext.h"
#include "Image.h"

#include <QImage>

#include <cmath>

namespace {

BlendMode rzImageBlendModeOfOperation(int operation)
{
    switch (operation) {
    case 0: return BlendMode::Clear;
    case 1: return BlendMode::Copy;
    case 3: return BlendMode::SourceIn;
    case 4: return BlendMode::SourceOut;
    case 5: return BlendMode::SourceAtop;
    case 6: return BlendMode::DestinationOver;
    case 7: return BlendMode::DestinationIn;
    case 8: return BlendMode::DestinationOut;
    case 9: return BlendMode::DestinationAtop;
    case 10: return BlendMode::XOR;
    case 11: return BlendMode::PlusDarker;
    case 13: return BlendMode::PlusLighter;
    default: return BlendMode::Normal; // source over, and highlight, which draws as source over
    }
}

} // namespace

Rect boundsRect(const Image& image)
{
    return Rect{Point{0, 0}, image.size()};
}

void rz_drawInRect(const Image& image, Rect destination, Rect from, int operation, float fraction, bool flip)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    QImage bitmap = image.bitmap();
    if (bitmap.isNull())
        return;
    if (from.size.width > 0 && from.size.height > 0) {
        // Image points from the lower left to the bitmap's pixels from the top.
        const double sx = bitmap.width() / double(image.size().width);
        const double sy = bitmap.height() / double(image.size().height);
        const QRect pixels(int(std::floor(from.origin.x * sx)),
                           int(std::floor((image.size().height - from.origin.y - from.size.height) * sy)),
                           int(std::lround(from.size.width * sx)), int(std::lround(from.size.height * sy)));
        bitmap = bitmap.copy(pixels);
    }
    context->saveGState();
    context->setAlpha(fraction);
    context->setBlendMode(rzImageBlendModeOfOperation(operation));
    if (flip) {
        // Mirror about the rectangle's horizontal centre line.
        context->translateCTM(0, 2 * destination.origin.y + destination.size.height);
        context->scaleCTM(1, -1);
    }
    context->drawImage(destination, bitmap);
    context->restoreGState();
}
