#pragma once

#include "Geometry.h"
#include "Object.h"

class Color;
class GraphicsContext;
class KRRImageRendererOwner;

/// The renderer that stands in for an image that is missing: a translucent grey box with its
/// outline and both diagonals, the line one screen pixel wide at the owner's canvas zoom.
class KRRDummyImageRenderer : public Object {
    TV_OBJECT(KRRDummyImageRenderer)
public:
    static Ref<KRRDummyImageRenderer> missingImageRendererWithSize(Size size);

    Size naturalSize() const noexcept { return m_naturalSize; }
    /// Not retained; the owner outlives its use of the renderer.
    void setOwner(KRRImageRendererOwner* owner) noexcept { m_owner = owner; }
    KRRImageRendererOwner* owner() const noexcept { return m_owner; }

    /// Calibrated white 0.75 at alpha 0.25, made afresh on every call.
    static Ref<Color> fillColor();
    /// Calibrated white 0.3 at alpha 0.75, made afresh on every call.
    static Ref<Color> strokeColor();

    /// Draws the placeholder into the rectangle of the current context; nothing without one.
    void drawInRect(const Rect& rect) const;
    /// Draws the placeholder once at (0, 0, natural size) into the context.
    void drawTileInContext(GraphicsContext& context) const;

protected:
    explicit KRRDummyImageRenderer(Size size) : m_naturalSize(size) {}
    ~KRRDummyImageRenderer() override;

private:
    void p_drawInRect(const Rect& rect, GraphicsContext& context) const;

    Size m_naturalSize;
    KRRImageRendererOwner* m_owner = nullptr;
};
