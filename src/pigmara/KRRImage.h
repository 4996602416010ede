#pragma once

#include "KRRRenderable.h"

#include <QImage>

/// A renderable that shows one bitmap: its natural size is the bitmap's size in pixels, and it
/// draws the bitmap upright into its natural bounds under its transform (the first row at the
/// natural minimum y, the top on the canvas).
class KRRImage : public KRRRenderable {
    TV_OBJECT(KRRImage)
public:
    /// Null for a null image.
    static Ref<KRRImage> imageWithImageRef(const QImage& image);

    const QImage& imageRef() const noexcept { return m_image; }
    void renderIntoContext(GraphicsContext& context) override;

protected:
    explicit KRRImage(const QImage& image);
    ~KRRImage() override;

private:
    QImage m_image;
};
