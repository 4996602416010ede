#pragma once

#include "AffineTransform.h"
#include "Geometry.h"
#include "Object.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>

/// An image of the CPU filter engine: an immutable recipe (a bitmap, a colour, tiles asked of a
/// provider, and the crops, transforms, compositing and opacity applied to them) that is only
/// evaluated when a rectangle of it is rendered. Making images is cheap; rendering costs.
///
/// Its space is that of the 2-D library's device space: y grows upwards, and a rendered
/// rectangle's first row is its highest one (rows at maxY first), so `GraphicsContext::drawImage`
/// shows a rendering the right way up. A bitmap's first row lies at the top of its extent
/// (0, 0, width, height).
///
/// The extent is the area outside which the image is transparent. It may be the null rectangle
/// (an image of nothing) or the infinite rectangle (a colour). Pixels are native premultiplied
/// 0xAARRGGBB words; a point of the image is the pixel whose square contains it.
class FilterImage : public Object {
    TV_OBJECT(FilterImage)
public:
    /// Fills the buffer with the pixels of (x, y, width, height) of the provider's bitmap, counted
    /// from its top-left corner in whole pixels; the buffer is cleared, rows `bytesPerRow` apart.
    using Provider = std::function<void(std::uint8_t* data, int bytesPerRow, unsigned x, unsigned y, unsigned width,
                                        unsigned height)>;

    /// Extents: the null rectangle stands for no area at all, the infinite one for all of it.
    static Rect nullRect() noexcept;
    static Rect infiniteRect() noexcept;
    static bool isNullRect(const Rect& rect) noexcept;
    static bool isInfiniteRect(const Rect& rect) noexcept;

    /// The image of nothing: a null extent.
    static Ref<FilterImage> empty();
    /// A colour (not premultiplied components 0 to 1) over the infinite extent.
    static Ref<FilterImage> imageWithColor(float red, float green, float blue, float alpha);
    /// The bitmap's pixels, copied: later changes to its memory do not show. An 8-bit alpha image
    /// becomes black at its alpha. Null for a null image.
    static Ref<FilterImage> imageWithBitmap(const QImage& bitmap);
    /// A bitmap of the size whose pixels the provider gives tile by tile, when a rendering needs
    /// them (tiles of at most `tileWidth` × `tileHeight` from the top-left corner; 0 means the
    /// whole width or height). Null for an empty size or without a provider.
    static Ref<FilterImage> imageWithProvider(Provider provider, unsigned width, unsigned height, unsigned tileWidth,
                                              unsigned tileHeight);

    Rect extent() const noexcept { return m_extent; }
    /// No pixels can be seen: the extent is null or has no area.
    bool isEmpty() const noexcept;

    /// The part inside the rectangle (pixels whose centres lie in it).
    Ref<FilterImage> imageByCroppingToRect(const Rect& rect) const;
    /// Sampled bilinearly, except for whole-pixel translations and mirrors, which move pixels
    /// exactly. A singular transform answers the empty image.
    Ref<FilterImage> imageByApplyingTransform(const AffineTransform& transform) const;
    /// The receiver drawn over the background with the normal blend (source over).
    Ref<FilterImage> imageByCompositingOverImage(const FilterImage& background) const;
    /// Every channel scaled by the opacity, clamped to 0 to 1: a colour matrix on premultiplied
    /// pixels. 1.0 answers the receiver itself.
    Ref<FilterImage> imageByApplyingOpacity(float opacity) const;

    /// The pixels of the rectangle made integral outward, rows from the top (maxY) down;
    /// transparent where the image has none. A null image for an empty or unbounded rectangle.
    QImage render(const Rect& rect) const;

    /// Internal: one step of the recipe.
    class Node;

protected:
    FilterImage(std::shared_ptr<const Node> node);
    ~FilterImage() override;

private:
    static Ref<FilterImage> fromNode(std::shared_ptr<const Node> node);

    std::shared_ptr<const Node> m_node;
    Rect m_extent;
};
