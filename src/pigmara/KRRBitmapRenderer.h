#pragma once

#include "KRRImageRenderer.h"

/// Draws a bitmap; its natural size is the bitmap's size in pixels.
class KRRBitmapRenderer : public KRRImageRenderer {
    TV_OBJECT(KRRBitmapRenderer)
public:
    /// Null for a null image.
    static Ref<KRRBitmapRenderer> imageRendererWithImageRef(const QImage& image);

    Size naturalSize() const override;
    void drawInRect(const Rect& rect) override;
    QImage imageRef() const override { return m_image; }
    bool respondsToHasAlpha() const override { return true; }
    /// Whether the bitmap has an alpha channel.
    bool hasAlpha() const override { return m_image.hasAlphaChannel(); }

protected:
    explicit KRRBitmapRenderer(const QImage& image) : m_image(image) {}
    ~KRRBitmapRenderer() override = default;

private:
    QImage m_image;
};
