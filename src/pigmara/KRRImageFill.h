#pragma once

#include "KRRImageRendererOwner.h"
#include "KRRShapePainter.h"

#include "AffineTransform.h"
#include "Geometry.h"
#include "Object.h"

#include <QImage>

class BitmapImageRep;
class GraphicsContext;
class KRRBitmapRenderer;
class KRRBitmapRenderingQualityInfo;
class KRRImageRenderer;
class PDFDocument;

inline constexpr int KRRImageFillTechniqueNatural = 0;
inline constexpr int KRRImageFillTechniqueStretch = 1;
inline constexpr int KRRImageFillTechniqueTile = 2;
inline constexpr int KRRImageFillTechniqueScaleToFill = 3;
inline constexpr int KRRImageFillTechniqueScaleToFit = 4;

/// Fills a shape or a rectangle with an image drawn by an image renderer, placed by a technique:
/// natural size (centred, its corner on a whole device pixel), stretched, tiled, scaled to fill
/// (the excess cut off) or scaled to fit. Images are drawn upright in the flipped coordinates of
/// the canvas. Any other technique paints nothing.
///
/// Tiles are painted with a tiling pattern in the current user space, cells drawn without
/// antialiasing so that neighbours leave no seams. A bitmap smaller than 64 pixels both ways is
/// tiled through a mega tile: one bitmap of as many whole copies as fit in 64 × 64, made once
/// and kept until the renderer changes. An image without extent on either side is not tiled.
class KRRImageFill : public Object, public KRRShapePainter, public KRRImageRendererOwner {
    TV_OBJECT(KRRImageFill)
public:
    /// Tiles, without a renderer or owner.
    static Ref<KRRImageFill> make();
    static Ref<KRRImageFill> imageFillWithImageRenderer(KRRImageRenderer* renderer);
    static Ref<KRRImageFill> imageFillWithImageRef(const QImage& image);
    static Ref<KRRImageFill> imageFillWithPDFRef(PDFDocument* document);
    static Ref<KRRImageFill> imageFillWithImageRep(BitmapImageRep* rep);
    static Ref<KRRImageFill> imageFillWithMissingImageOfSize(Size size);
    static Ref<KRRImageFill> imageFillWithBrokenImageOfSize(Size size);

    /// Drops the mega tile and makes this fill the renderer's owner.
    void setRenderer(KRRImageRenderer* renderer);
    /// For tiling the mega tile where there is one, else the fill's own renderer.
    KRRImageRenderer* renderer();
    /// The renderer set, never the mega tile.
    KRRImageRenderer* imageRenderer() const noexcept { return m_renderer.get(); }
    int technique() const noexcept { return m_technique; }
    void setTechnique(int technique) noexcept { m_technique = technique; }
    unsigned fillMask() const noexcept { return m_mask; }
    void setFillMask(unsigned mask) noexcept { m_mask = mask; }

    KRRRenderable* owner() const noexcept { return m_owner; }
    bool respondsToSetOwner() const override { return true; }
    /// Not retained.
    void setOwner(KRRRenderable* owner) override { m_owner = owner; }
    KRRCanvas* canvas() const override;
    /// The opposite of the owner's axis alignment; true without an owner.
    bool shouldAntialias() const override;
    bool respondsToSetDynamicallyTransforming() const override { return true; }
    void setDynamicallyTransforming(bool transforming) override;

    /// White on a black-and-white canvas; else the rectangle of the shape's natural size in its
    /// natural space, clipped to its outline.
    void paintShape(KRRShape& shape) override;
    void paintRect(const Rect& rect) override;
    /// Concatenates the shape's transform (flipped within its height when the shape flips its
    /// fill) onto the current context and answers the shape's natural size.
    Size transformForShape(KRRShape& shape);
    /// How far the point lies off the device-pixel grid under the context's transformation, each
    /// axis negated where that axis is mirrored.
    static Point _errorForPoint(Point point, const GraphicsContext& context);
    void _paintTiledFillInRect(const Rect& rect);
    KRRBitmapRenderer* _megaTileRenderer();
    /// Always: tiles are painted with a tiling pattern.
    bool useVarnisPattern() const noexcept { return true; }

    /// Stretched, tiled or scaled to fill with a renderer that knows its image to be opaque.
    bool isOpaque() const;
    /// Notes the bitmap the fill draws for an area of that size in the quality record.
    void addToRenderingQualityInfo(KRRBitmapRenderingQualityInfo& info, Size size);
    void addBitmapsToRenderingQualityInfo(KRRBitmapRenderingQualityInfo& info, KRRShape& shape);
    void addBitmapsToRenderingQualityInfo(KRRBitmapRenderingQualityInfo& info, Size size,
                                          const AffineTransform& transform);
    void drawSwatchInRect(const Rect& rect);

protected:
    KRRImageFill();
    ~KRRImageFill() override;

private:
    int m_technique = KRRImageFillTechniqueTile;
    Ref<KRRImageRenderer> m_renderer;
    KRRRenderable* m_owner = nullptr;
    unsigned m_mask = 0;
    Ref<KRRBitmapRenderer> m_megaTileRenderer;
};
