#include "FilterImage.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

TV_DEFINE_CLASS(FilterImage, Object)

namespace {

// Integer pixel rectangles stay well inside int, so that unbounded extents can be cut to them.
constexpr double kPixelLimit = double(1 << 28);

struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool isEmpty() const noexcept { return w <= 0 || h <= 0; }
    int maxX() const noexcept { return x + w; }
    int maxY() const noexcept { return y + h; }
};

PixelRect intersect(const PixelRect& a, const PixelRect& b) noexcept
{
    const int x = std::max(a.x, b.x);
    const int y = std::max(a.y, b.y);
    const int mx = std::min(a.maxX(), b.maxX());
    const int my = std::min(a.maxY(), b.maxY());
    if (mx <= x || my <= y)
        return {};
    return {x, y, mx - x, my - y};
}

int clampPixel(double value) noexcept
{
    if (std::isnan(value))
        return 0;
    return int(std::clamp(value, -kPixelLimit, kPixelLimit));
}

// The pixels whose centres lie inside the rectangle.
PixelRect centresInside(const Rect& rect) noexcept
{
    if (FilterImage::isNullRect(rect))
        return {};
    if (FilterImage::isInfiniteRect(rect))
        return {-int(kPixelLimit), -int(kPixelLimit), int(kPixelLimit) * 2, int(kPixelLimit) * 2};
    const int x0 = clampPixel(std::ceil(double(rect.minX()) - 0.5));
    const int x1 = clampPixel(std::floor(double(rect.minX()) + double(rect.width()) - 0.5)) + 1;
    const int y0 = clampPixel(std::ceil(double(rect.minY()) - 0.5));
    const int y1 = clampPixel(std::floor(double(rect.minY()) + double(rect.height()) - 0.5)) + 1;
    if (x1 <= x0 || y1 <= y0)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// The smallest whole-pixel rectangle that contains the rectangle.
PixelRect outward(const Rect& rect) noexcept
{
    if (FilterImage::isNullRect(rect))
        return {};
    if (FilterImage::isInfiniteRect(rect))
        return centresInside(rect);
    const int x0 = clampPixel(std::floor(double(rect.minX())));
    const int y0 = clampPixel(std::floor(double(rect.minY())));
    const int x1 = clampPixel(std::ceil(double(rect.minX()) + double(rect.width())));
    const int y1 = clampPixel(std::ceil(double(rect.minY()) + double(rect.height())));
    if (x1 <= x0 || y1 <= y0)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

QImage transparentImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Copies `part`, which covers `partRect`, into `out`, which covers `outRect` (both in image
// space, rows from the top), replacing what was there.
void copyInto(QImage& out, const PixelRect& outRect, const QImage& part, const PixelRect& partRect)
{
    const PixelRect common = intersect(outRect, partRect);
    if (common.isEmpty())
        return;
    for (int y = common.y; y < common.maxY(); ++y) {
        const int partRow = partRect.maxY() - 1 - y;
        const int outRow = outRect.maxY() - 1 - y;
        const auto* from = reinterpret_cast<const std::uint32_t*>(part.constScanLine(partRow)) + (common.x - partRect.x);
        auto* to = reinterpret_cast<std::uint32_t*>(out.scanLine(outRow)) + (common.x - outRect.x);
        std::memcpy(to, from, std::size_t(common.w) * 4);
    }
}

Rect unionExtents(const Rect& a, const Rect& b) noexcept
{
    if (FilterImage::isNullRect(a) || a.isEmpty())
        return b;
    if (FilterImage::isNullRect(b) || b.isEmpty())
        return a;
    if (FilterImage::isInfiniteRect(a) || FilterImage::isInfiniteRect(b))
        return FilterImage::infiniteRect();
    return unionRect(a, b);
}

Rect intersectExtents(const Rect& a, const Rect& b) noexcept
{
    if (FilterImage::isNullRect(a) || FilterImage::isNullRect(b))
        return FilterImage::nullRect();
    if (FilterImage::isInfiniteRect(a))
        return b;
    if (FilterImage::isInfiniteRect(b))
        return a;
    const Rect common = intersectionRect(a, b);
    return common.isEmpty() ? FilterImage::nullRect() : common;
}

} // namespace

/// One step of a recipe. `render` paints the node's pixels of `rect` into `out`, which covers
/// that rectangle of image space (first row at the top) and is transparent when handed over.
class FilterImage::Node {
public:
    explicit Node(Rect extent) : m_extent(extent) {}
    virtual ~Node() = default;
    Rect extent() const noexcept { return m_extent; }
    virtual void render(QImage& out, const PixelRect& rect) const = 0;

private:
    Rect m_extent;
};

namespace {

using Node = FilterImage::Node;
using NodeRef = std::shared_ptr<const Node>;

QImage renderNode(const Node& node, const PixelRect& rect)
{
    QImage out = transparentImage(rect.w, rect.h);
    node.render(out, rect);
    return out;
}

class EmptyNode final : public Node {
public:
    EmptyNode() : Node(FilterImage::nullRect()) {}
    void render(QImage&, const PixelRect&) const override {}
};

class ColorNode final : public Node {
public:
    explicit ColorNode(QRgb premultiplied) : Node(FilterImage::infiniteRect()), m_pixel(premultiplied) {}
    void render(QImage& out, const PixelRect&) const override { out.fill(m_pixel); }

private:
    QRgb m_pixel;
};

class BitmapNode final : public Node {
public:
    explicit BitmapNode(QImage bitmap)
        : Node(Rect::makeXYWH(0, 0, float(bitmap.width()), float(bitmap.height()))), m_bitmap(std::move(bitmap))
    {
    }
    void render(QImage& out, const PixelRect& rect) const override
    {
        copyInto(out, rect, m_bitmap, {0, 0, m_bitmap.width(), m_bitmap.height()});
    }

private:
    QImage m_bitmap;
};

class ProviderNode final : public Node {
public:
    ProviderNode(FilterImage::Provider provider, unsigned width, unsigned height, unsigned tileWidth, unsigned tileHeight)
        : Node(Rect::makeXYWH(0, 0, float(width), float(height)))
        , m_provider(std::move(provider))
        , m_width(int(width))
        , m_height(int(height))
        , m_tileWidth(tileWidth ? int(tileWidth) : int(width))
        , m_tileHeight(tileHeight ? int(tileHeight) : int(height))
    {
    }
    void render(QImage& out, const PixelRect& rect) const override
    {
        const PixelRect wanted = intersect(rect, {0, 0, m_width, m_height});
        if (wanted.isEmpty())
            return;
        // The provider counts rows from the top of its bitmap.
        const int firstRow = m_height - wanted.maxY();
        const int lastRow = m_height - wanted.y - 1;
        for (int row = firstRow / m_tileHeight; row <= lastRow / m_tileHeight; ++row) {
            for (int column = wanted.x / m_tileWidth; column <= (wanted.maxX() - 1) / m_tileWidth; ++column) {
                const int x = column * m_tileWidth;
                const int y = row * m_tileHeight;
                const int w = std::min(m_tileWidth, m_width - x);
                const int h = std::min(m_tileHeight, m_height - y);
                QImage tile = transparentImage(w, h);
                m_provider(tile.bits(), int(tile.bytesPerLine()), unsigned(x), unsigned(y), unsigned(w), unsigned(h));
                copyInto(out, rect, tile, {x, m_height - y - h, w, h});
            }
        }
    }

private:
    FilterImage::Provider m_provider;
    int m_width;
    int m_height;
    int m_tileWidth;
    int m_tileHeight;
};

class CropNode final : public Node {
public:
    CropNode(NodeRef source, const Rect& rect)
        : Node(intersectExtents(source->extent(), rect)), m_source(std::move(source)), m_rect(rect)
    {
    }
    void render(QImage& out, const PixelRect& rect) const override
    {
        const PixelRect kept = intersect(rect, centresInside(m_rect));
        if (kept.isEmpty())
            return;
        copyInto(out, rect, renderNode(*m_source, kept), kept);
    }

private:
    NodeRef m_source;
    Rect m_rect;
};

Rect transformExtent(const Rect& extent, const AffineTransform& transform)
{
    if (FilterImage::isNullRect(extent) || FilterImage::isInfiniteRect(extent))
        return extent;
    return transformRect(transform, extent);
}

class TransformNode final : public Node {
public:
    TransformNode(NodeRef source, const AffineTransform& transform, const AffineTransform& inverse)
        : Node(transformExtent(source->extent(), transform))
        , m_source(std::move(source))
        , m_transform(transform)
        , m_inverse(inverse)
    {
    }
    void render(QImage& out, const PixelRect& rect) const override
    {
        if (isWholePixelMove())
            renderExactly(out, rect);
        else
            renderSampled(out, rect);
    }

private:
    bool isWholePixelMove() const noexcept
    {
        const AffineTransform& t = m_transform;
        return t.m12 == 0 && t.m21 == 0 && std::fabs(t.m11) == 1 && std::fabs(t.m22) == 1 && std::floor(t.tX) == t.tX
            && std::floor(t.tY) == t.tY && std::fabs(t.tX) < kPixelLimit && std::fabs(t.tY) < kPixelLimit;
    }

    // A pixel [s, s + 1) goes to [s + t, s + t + 1), or mirrored to [t − s − 1, t − s).
    void renderExactly(QImage& out, const PixelRect& rect) const
    {
        const int tx = int(m_transform.tX);
        const int ty = int(m_transform.tY);
        const bool mirrorX = m_transform.m11 < 0;
        const bool mirrorY = m_transform.m22 < 0;
        PixelRect from;
        from.x = mirrorX ? tx - rect.maxX() : rect.x - tx;
        from.y = mirrorY ? ty - rect.maxY() : rect.y - ty;
        from.w = rect.w;
        from.h = rect.h;
        const PixelRect needed = intersect(from, outward(m_source->extent()));
        if (needed.isEmpty())
            return;
        const QImage part = renderNode(*m_source, needed);
        for (int sy = needed.y; sy < needed.maxY(); ++sy) {
            const int dy = mirrorY ? ty - sy - 1 : sy + ty;
            const auto* from = reinterpret_cast<const std::uint32_t*>(part.constScanLine(needed.maxY() - 1 - sy));
            auto* to = reinterpret_cast<std::uint32_t*>(out.scanLine(rect.maxY() - 1 - dy));
            for (int sx = needed.x; sx < needed.maxX(); ++sx) {
                const int dx = mirrorX ? tx - sx - 1 : sx + tx;
                to[dx - rect.x] = from[sx - needed.x];
            }
        }
    }

    void renderSampled(QImage& out, const PixelRect& rect) const
    {
        const Rect wanted = Rect::makeXYWH(float(rect.x), float(rect.y), float(rect.w), float(rect.h));
        PixelRect needed = outward(transformRect(m_inverse, wanted));
        // One pixel more on every side, so that bilinear sampling at the edges sees its neighbours.
        needed = {needed.x - 1, needed.y - 1, needed.w + 2, needed.h + 2};
        needed = intersect(needed, outward(m_source->extent()));
        if (needed.isEmpty() || double(needed.w) * double(needed.h) > kPixelLimit)
            return;
        const QImage part = renderNode(*m_source, needed);
        // Pixel coordinates of the part → image space → transformed → pixel coordinates of out.
        const QTransform fromPart(1, 0, 0, -1, needed.x, needed.maxY());
        const QTransform move(m_transform.m11, m_transform.m12, m_transform.m21, m_transform.m22, m_transform.tX,
                              m_transform.tY);
        const QTransform toOut(1, 0, 0, -1, -rect.x, rect.maxY());
        QPainter painter(&out);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setTransform(fromPart * move * toOut);
        painter.drawImage(QPointF(0, 0), part);
    }

    NodeRef m_source;
    AffineTransform m_transform;
    AffineTransform m_inverse;
};

class OverNode final : public Node {
public:
    OverNode(NodeRef top, NodeRef bottom)
        : Node(unionExtents(top->extent(), bottom->extent())), m_top(std::move(top)), m_bottom(std::move(bottom))
    {
    }
    void render(QImage& out, const PixelRect& rect) const override
    {
        m_bottom->render(out, rect);
        const PixelRect topRect = intersect(rect, outward(m_top->extent()));
        if (topRect.isEmpty())
            return;
        const QImage top = renderNode(*m_top, topRect);
        QPainter painter(&out);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(QPoint(topRect.x - rect.x, rect.maxY() - topRect.maxY()), top);
    }

private:
    NodeRef m_top;
    NodeRef m_bottom;
};

class OpacityNode final : public Node {
public:
    OpacityNode(NodeRef source, float opacity) : Node(source->extent()), m_source(std::move(source)), m_opacity(opacity)
    {
    }
    void render(QImage& out, const PixelRect& rect) const override
    {
        m_source->render(out, rect);
        const float factor = std::clamp(m_opacity, 0.0f, 1.0f);
        for (int row = 0; row < out.height(); ++row) {
            auto* bytes = out.scanLine(row);
            for (int i = 0; i < out.width() * 4; ++i)
                bytes[i] = std::uint8_t(std::lround(float(bytes[i]) * factor));
        }
    }

private:
    NodeRef m_source;
    float m_opacity;
};

} // namespace

Rect FilterImage::nullRect() noexcept
{
    const float inf = std::numeric_limits<float>::infinity();
    return Rect::makeXYWH(inf, inf, 0, 0);
}

Rect FilterImage::infiniteRect() noexcept
{
    const float inf = std::numeric_limits<float>::infinity();
    return Rect::makeXYWH(-inf, -inf, inf, inf);
}

bool FilterImage::isNullRect(const Rect& rect) noexcept
{
    return std::isinf(rect.origin.x) && rect.origin.x > 0;
}

bool FilterImage::isInfiniteRect(const Rect& rect) noexcept
{
    return std::isinf(rect.origin.x) && rect.origin.x < 0;
}

FilterImage::FilterImage(std::shared_ptr<const Node> node) : m_node(std::move(node)), m_extent(m_node->extent())
{
}

FilterImage::~FilterImage() = default;

Ref<FilterImage> FilterImage::fromNode(std::shared_ptr<const Node> node)
{
    return Ref<FilterImage>::adopt(new FilterImage(std::move(node)));
}

Ref<FilterImage> FilterImage::empty()
{
    return fromNode(std::make_shared<EmptyNode>());
}

Ref<FilterImage> FilterImage::imageWithColor(float red, float green, float blue, float alpha)
{
    const auto byte = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    const QRgb pixel = qPremultiply(qRgba(byte(red), byte(green), byte(blue), byte(alpha)));
    return fromNode(std::make_shared<ColorNode>(pixel));
}

Ref<FilterImage> FilterImage::imageWithBitmap(const QImage& bitmap)
{
    if (bitmap.isNull())
        return nullptr;
    QImage pixels;
    if (bitmap.format() == QImage::Format_Alpha8) {
        pixels = QImage(bitmap.width(), bitmap.height(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < bitmap.height(); ++y) {
            const std::uint8_t* from = bitmap.constScanLine(y);
            auto* to = reinterpret_cast<QRgb*>(pixels.scanLine(y));
            for (int x = 0; x < bitmap.width(); ++x)
                to[x] = qRgba(0, 0, 0, from[x]);
        }
    } else {
        pixels = bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // A bitmap over outside memory must not follow later changes to it.
        pixels.detach();
        if (pixels.constBits() == bitmap.constBits())
            pixels = bitmap.copy();
    }
    return fromNode(std::make_shared<BitmapNode>(std::move(pixels)));
}

Ref<FilterImage> FilterImage::imageWithProvider(Provider provider, unsigned width, unsigned height, unsigned tileWidth,
                                                unsigned tileHeight)
{
    if (!provider || width == 0 || height == 0 || double(width) > kPixelLimit || double(height) > kPixelLimit)
        return nullptr;
    return fromNode(std::make_shared<ProviderNode>(std::move(provider), width, height, tileWidth, tileHeight));
}

bool FilterImage::isEmpty() const noexcept
{
    return isNullRect(m_extent) || !(m_extent.width() > 0 && m_extent.height() > 0);
}

Ref<FilterImage> FilterImage::imageByCroppingToRect(const Rect& rect) const
{
    return fromNode(std::make_shared<CropNode>(m_node, rect));
}

Ref<FilterImage> FilterImage::imageByApplyingTransform(const AffineTransform& transform) const
{
    if (transform.isIdentity())
        return Ref<FilterImage>::retain(const_cast<FilterImage*>(this));
    const std::optional<AffineTransform> inverse = invert(transform);
    if (!inverse)
        return empty();
    return fromNode(std::make_shared<TransformNode>(m_node, transform, *inverse));
}

Ref<FilterImage> FilterImage::imageByCompositingOverImage(const FilterImage& background) const
{
    return fromNode(std::make_shared<OverNode>(m_node, background.m_node));
}

Ref<FilterImage> FilterImage::imageByApplyingOpacity(float opacity) const
{
    if (opacity == 1.0f)
        return Ref<FilterImage>::retain(const_cast<FilterImage*>(this));
    return fromNode(std::make_shared<OpacityNode>(m_node, opacity));
}

QImage FilterImage::render(const Rect& rect) const
{
    if (isNullRect(rect) || isInfiniteRect(rect) || !std::isfinite(rect.width()) || !std::isfinite(rect.height()))
        return {};
    const PixelRect pixels = outward(rect);
    if (pixels.isEmpty() || double(pixels.w) * double(pixels.h) > kPixelLimit)
        return {};
    return renderNode(*m_node, pixels);
}
