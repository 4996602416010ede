#pragma once

#include "Geometry.h"
#include "Object.h"

#include <QImage>

class GraphicsContext;
class KRRImageRendererOwner;

/// Draws one image into the current graphics context: a bitmap, a PDF page, a platform image rep
/// or the placeholder of a missing or broken image. Fills and renderables hold one and set
/// themselves as its owner, which it asks for the canvas and for antialiasing.
class KRRImageRenderer : public Object {
    TV_OBJECT(KRRImageRenderer)
public:
    /// The image's size in points.
    virtual Size naturalSize() const = 0;
    /// The image stretched into the rectangle of the current context, its first row at the
    /// rectangle's maximum y.
    virtual void drawInRect(const Rect& rect) = 0;
    /// The image once at (0, 0, natural size) in the context.
    virtual void drawTileInContext(GraphicsContext& context);
    /// The bitmap of the image, where there is one (a null image otherwise).
    virtual QImage imageRef() const { return {}; }

    KRRImageRendererOwner* owner() const noexcept { return m_owner; }
    /// Not retained: the owner holds the renderer.
    void setOwner(KRRImageRendererOwner* owner) noexcept { m_owner = owner; }
    bool isDynamicallyTransforming() const noexcept { return m_dynamicallyTransforming; }
    /// Lower interpolation while the owner is being moved or resized.
    void setDynamicallyTransforming(bool transforming) noexcept { m_dynamicallyTransforming = transforming; }

    /// Whether the renderer can tell if its image has transparency; those that cannot answer
    /// false to `hasAlpha` too.
    virtual bool respondsToHasAlpha() const { return false; }
    virtual bool hasAlpha() const { return false; }
    /// Makes or refreshes what the renderer keeps of its drawing between paints.
    virtual void cacheState() {}

protected:
    KRRImageRenderer() = default;
    ~KRRImageRenderer() override = default;

    /// Interpolation and antialiasing for drawing the image, from the owner and the motion.
    void applyDrawingQuality(GraphicsContext& context) const;

private:
    KRRImageRendererOwner* m_owner = nullptr;
    bool m_dynamicallyTransforming = false;
};
