#include "KRCScaledWidget.h"

#include "HUDCentering.h"
#include "Image.h"
#include "ImageDrawing.h"

#include <algorithm>

namespace KRCScaledWidget {

namespace {

Size scaledWidgetSize(const Image* image)
{
    return image ? image->size() : Size{0, 0};
}

Rect scaledWidgetWhole(const Image* image)
{
    return Rect{Point{0, 0}, scaledWidgetSize(image)};
}

} // namespace

std::vector<Rect> tilePieces(const Rect& destination, bool tile, bool vertical)
{
    const float length = vertical ? destination.size.height : destination.size.width;
    if (!tile || length < kLongestTile)
        return {destination};
    std::vector<Rect> pieces;
    const float start = vertical ? destination.origin.y : destination.origin.x;
    const float end = start + length;
    for (float at = start; at < end; at += kLongestTile) {
        const float extent = std::min(kLongestTile, end - at);
        Rect piece = destination;
        if (vertical) {
            piece.origin.y = at;
            piece.size.height = extent;
        } else {
            piece.origin.x = at;
            piece.size.width = extent;
        }
        pieces.push_back(piece);
    }
    return pieces;
}

void drawImage(const Image* image, const Rect& destination, const Rect& from, CompositingOperation operation,
               float fraction, bool tile, bool vertical)
{
    if (!image)
        return;
    for (const Rect& piece : tilePieces(destination, tile, vertical))
        drawImageInRect(*image, piece, from, operation, fraction);
}

Layout horizontalLayout(const Rect& destination, const Image* left, const Image* right, const Image* symbol,
                        bool reduceAntiAliasing)
{
    const Rect d = reduceAntiAliasing ? integralRect(destination) : destination;
    const float half = d.size.width / 2;
    Layout layout;
    if (left) {
        const Size s = left->size();
        Rect l = Rect::makeXYWH(d.origin.x, 0, std::min(half, s.width), s.height);
        layout.start = integralRect(VertCenterRectOverRect1(l, d, false));
    } else {
        layout.start = Rect::makeXYWH(d.origin.x, d.origin.y, 0, d.size.height);
    }
    if (right) {
        const Size s = right->size();
        Rect r = VertCenterRectOverRect1(Rect::makeXYWH(0, 0, std::min(half, s.width), s.height), d, false);
        r.origin.x = d.origin.x + d.size.width - r.size.width;
        layout.end = integralRect(r);
    } else {
        layout.end = Rect::makeXYWH(d.origin.x + d.size.width, d.origin.y, 0, d.size.height);
    }
    const Rect& l = layout.start;
    layout.middle = integralRect(Rect::makeXYWH(l.origin.x + l.size.width, l.origin.y,
                                                layout.end.origin.x - (l.origin.x + l.size.width), l.size.height));
    if (symbol) {
        const Size s = symbol->size();
        layout.symbol = integralRect(CenterRectOverRect(Rect::makeXYWH(0, 0, std::min(layout.middle.size.width, s.width), s.height), d, false));
    }
    return layout;
}

Layout verticalLayout(const Rect& destination, const Image* top, const Image* bottom, const Image* symbol,
                      bool reduceAntiAliasing)
{
    const Rect d = reduceAntiAliasing ? integralRect(destination) : destination;
    const float half = d.size.height / 2;
    Layout layout;
    if (top) {
        const Size s = top->size();
        Rect u = HorzCenterRectOverRect1(Rect::makeXYWH(0, d.origin.y, s.width, std::min(half, s.height)), d, false);
        layout.start = integralRect(u);
    } else {
        layout.start = Rect::makeXYWH(d.origin.x, d.origin.y, d.size.width, 0);
    }
    if (bottom) {
        const Size s = bottom->size();
        Rect l = HorzCenterRectOverRect1(Rect::makeXYWH(0, 0, s.width, std::min(half, s.height)), d, false);
        l.origin.y = d.origin.y + d.size.height - l.size.height;
        layout.end = integralRect(l);
    } else {
        layout.end = Rect::makeXYWH(d.origin.x, d.origin.y + d.size.height, d.size.width, 0);
    }
    const Rect& u = layout.start;
    layout.middle = integralRect(Rect::makeXYWH(u.origin.x, u.origin.y + u.size.height, u.size.width,
                                                layout.end.origin.y - (u.origin.y + u.size.height)));
    if (symbol) {
        const Size s = symbol->size();
        layout.symbol = integralRect(CenterRectOverRect(Rect::makeXYWH(0, 0, s.width, std::min(layout.middle.size.height, s.height)), d, false));
    }
    return layout;
}

void drawHorizontal(const Rect& destination, const Image* left, const Image* center, const Image* right,
                    const Image* symbol, CompositingOperation operation, float fraction, bool reduceAntiAliasing)
{
    const Layout layout = horizontalLayout(destination, left, right, symbol, reduceAntiAliasing);
    if (left)
        drawImageInRect(*left, layout.start, scaledWidgetWhole(left), operation, fraction);
    if (layout.middle.size.width > 0)
        drawImage(center, layout.middle, scaledWidgetWhole(center), operation, fraction, true, false);
    if (right)
        drawImageInRect(*right, layout.end, scaledWidgetWhole(right), operation, fraction);
    if (symbol && layout.symbol.size.width > 0)
        drawImageInRect(*symbol, layout.symbol, scaledWidgetWhole(symbol), operation, fraction);
}

void drawVertical(const Rect& destination, const Image* top, const Image* center, const Image* bottom,
                  const Image* symbol, CompositingOperation operation, float fraction, bool reduceAntiAliasing)
{
    const Layout layout = verticalLayout(destination, top, bottom, symbol, reduceAntiAliasing);
    if (bottom)
        drawImageInRect(*bottom, layout.end, scaledWidgetWhole(bottom), operation, fraction);
    if (top)
        drawImageInRect(*top, layout.start, scaledWidgetWhole(top), operation, fraction);
    if (layout.middle.size.height > 0)
        drawImage(center, layout.middle, scaledWidgetWhole(center), operation, fraction, true, true);
    if (symbol && layout.symbol.size.width > 0)
        drawImageInRect(*symbol, layout.symbol, scaledWidgetWhole(symbol), operation, fraction);
}

} // namespace KRCScaledWidget
