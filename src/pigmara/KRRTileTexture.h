#pragma once

#include "KRXTexturedRectangle.h"

#include "Geometry.h"

#include <QImage>

class FilterImage;
class GraphicsColorSpace;
class GraphicsContext;
class KRRCanvas;

/// The GL texture of one tile bitmap or shared block: a textured rectangle over pixels that its
/// owner keeps (the buffer is wrapped, not copied, and must outlive the texture; the owner
/// waits for and releases the texture before it frees or reallocates them). Colour textures read
/// native 0xAARRGGBB words (`GL_BGRA` with `GL_UNSIGNED_INT_8_8_8_8_REV`), alpha textures one
/// byte a pixel drawn in black.
///
/// Besides GL drawing it draws into a 2-D context, through an image over the same pixels made on
/// first use (`pImage`) and dropped by `invalidateImage` whenever the pixels change.
class KRRTileTexture : public KRXTexturedRectangle {
    TV_OBJECT(KRRTileTexture)
public:
    /// 32-bit premultiplied colour: the buffer's bytes from `offset` on, rows `stride` apart.
    static Ref<KRRTileTexture> createWithBuffer(Ref<Data> buffer, Size size, int offset, int stride,
                                                KRXSessionContext* session);
    /// An 8-bit alpha plane, drawn in black at its alpha.
    static Ref<KRRTileTexture> createWithAlpha(Ref<Data> buffer, Size size, int offset, int stride,
                                               KRXSessionContext* session);

    GraphicsColorSpace* colorSpace() const noexcept { return m_colorSpace.get(); }
    void setColorSpace(GraphicsColorSpace* colorSpace);
    bool isAlpha() const noexcept;

    /// Drops the cached image of the pixels.
    void invalidateImage();
    /// The pixels as an image `rectSize` in size, without copying; null when the buffer is too
    /// short for it (logged).
    const QImage& pImage();
    /// Draws the image at (0, 0, rectSize) at the texture's opacity; an alpha texture in black.
    void drawImageInContext(GraphicsContext& context);
    /// The same at the given alpha instead of the texture's opacity.
    void drawImageInContext(GraphicsContext& context, float alpha);
    /// Draws the image at (offset + the texture's offset) × scale, rounded to whole pixels, when
    /// that rectangle meets `rect` × scale (canvas units), mirrored within it so that the rows
    /// come out upright in a flipped context.
    void drawImageInContext(GraphicsContext& context, Point offset, float scale, const Rect& rect);
    /// The pixels as an image of the filter engine in the canvas's device pixels, y down: its top
    /// row at the texture's offset × the view scale, rounded to whole pixels. Made from the
    /// client buffer on first use and kept until the pixels change; null without a buffer image.
    Ref<FilterImage> ixImageInCanvas(KRRCanvas* canvas);

protected:
    explicit KRRTileTexture(KRXSessionContext* session);
    ~KRRTileTexture() override;

private:
    QImage m_image;
    bool m_imageMade = false;
    Ref<GraphicsColorSpace> m_colorSpace;
    Ref<FilterImage> m_ixImage;
};

/// Draws an image the way tile textures and allocations do: into `place`, at the alpha, in black
/// for an alpha image; with `flip` mirrored within the rectangle, for y-down spaces.
void KRRDrawTileImage(GraphicsContext& context, const QImage& image, const Rect& place, float alpha, bool flip);
