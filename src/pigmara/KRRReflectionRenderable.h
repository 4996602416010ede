#pragma once

#include "KRRRenderable.h"

#include <QImage>

class KRRBitmapRenderer;

/// The fading mirror image of another renderable, drawn one canvas unit below it.
///
/// It covers the band along the bottom of the reflected renderable's effected bounds, 40 % of
/// their height but at most 120 canvas units. The band is rendered once, at the current view
/// scale, into a mirrored bitmap whose pixel rows fade from the start opacity next to the object
/// to transparent at the far end; drawing afterwards is one image draw.
class KRRReflectionRenderable : public KRRRenderable {
    TV_OBJECT(KRRReflectionRenderable)
public:
    static Ref<KRRReflectionRenderable> create();

    void setRenderableToReflect(KRRRenderable* renderable);
    KRRRenderable* reflectedRenderable() const noexcept { return m_reflectedRenderable.get(); }
    float startOpacity() const noexcept { return m_startOpacity; }
    /// Invalidates even when the value is the current one, so that the fade is made again.
    void setStartOpacity(float opacity);
    /// Places the reflection one unit below the reflected renderable's current effected bounds.
    void updateOffset();

    void invalidate() override;
    void viewScaleDidChange() override;
    void renderIntoContext(GraphicsContext& context) override;

    /// The part of the reflected renderable's effected bounds that is mirrored.
    Rect _sustainBounds() const;
    /// The cached faded mirror image, built when missing; null when the band is under one device
    /// pixel in either direction.
    QImage _reflectedImageRef();
    void _freeImageResources();

protected:
    KRRReflectionRenderable();
    ~KRRReflectionRenderable() override;

private:
    Ref<KRRRenderable> m_reflectedRenderable;
    QImage m_image;
    Ref<KRRBitmapRenderer> m_renderer;
    float m_startOpacity = 0.5f;
};
