#pragma once

#include "KRRImageRendererOwner.h"
#include "KRRRenderable.h"

#include <QImage>

class KRRImageRenderer;

/// A renderable that shows one bitmap: its natural size is the bitmap's size in pixels, and it
/// draws the bitmap upright into its natural bounds under its transform (the first row at the
/// natural minimum y, the top on the canvas). Given an image renderer instead (the renderer of an
/// image file of the document), it draws through that the same way.
class KRRImage : public KRRRenderable, public KRRImageRendererOwner {
    TV_OBJECT(KRRImage)
public:
    /// Null for a null image.
    static Ref<KRRImage> imageWithImageRef(const QImage& image);
    /// An image that shows nothing until it is given a renderer.
    static Ref<KRRImage> create();

    const QImage& imageRef() const noexcept { return m_image; }
    /// The natural size becomes the renderer's. The renderer is shared: the image is its owner
    /// only while it draws.
    void setRenderer(KRRImageRenderer* renderer);
    KRRImageRenderer* renderer() const noexcept { return m_renderer.get(); }
    /// Antialiased whatever the context asks.
    void setShouldAlwaysAntialias(bool always) noexcept { m_alwaysAntialias = always; }
    void renderIntoContext(GraphicsContext& context) override;

    KRRCanvas* canvas() const override { return KRRRenderable::canvas(); }
    bool shouldAntialias() const override { return m_alwaysAntialias; }

protected:
    explicit KRRImage(const QImage& image);
    ~KRRImage() override;

private:
    QImage m_image;
    Ref<KRRImageRenderer> m_renderer;
    bool m_alwaysAntialias = false;
};
