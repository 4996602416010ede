#pragma once

#include "KRRRenderable.h"

class Color;

/// A solid rectangle of one colour. On a canvas that composites with GL it keeps no compositor
/// layer: each frame draws one quadrilateral, with no texture.
class KRRFastAxisAlignedRectRenderable : public KRRRenderable {
    TV_OBJECT(KRRFastAxisAlignedRectRenderable)
public:
    /// A null colour is reported; the renderable is still made and paints nothing.
    static Ref<KRRFastAxisAlignedRectRenderable> create(Ref<Color> color);

    Color* color() const noexcept { return m_color.get(); }

    /// Nothing on an accelerated canvas that composites; else what every renderable does.
    void prepareToDraw() override;
    void blit() override;
    /// Fills all of the geometric bounds (scaled to device pixels): the caller's clip limits it.
    void subcompositeBehindRect(const Rect& rect, GraphicsContext& context) override;
    void renderIntoContext(GraphicsContext& context) override;

protected:
    explicit KRRFastAxisAlignedRectRenderable(Ref<Color> color);
    ~KRRFastAxisAlignedRectRenderable() override;

private:
    Ref<Color> m_color;
};
