#pragma once

#include "KRRImageRenderer.h"

class BitmapImageRep;

/// Draws a platform image rep at the size it gives in points.
class KRRImageRepRenderer : public KRRImageRenderer {
    TV_OBJECT(KRRImageRepRenderer)
public:
    /// Null for none.
    static Ref<KRRImageRepRenderer> imageRendererWithImageRep(BitmapImageRep* rep);

    BitmapImageRep* imageRep() const noexcept { return m_rep.get(); }
    Size naturalSize() const override;
    void drawInRect(const Rect& rect) override;
    QImage imageRef() const override;
    bool respondsToHasAlpha() const override { return true; }
    bool hasAlpha() const override;

protected:
    explicit KRRImageRepRenderer(BitmapImageRep* rep);
    ~KRRImageRepRenderer() override;

private:
    Ref<BitmapImageRep> m_rep;
    /// The rep's pixels as the context draws them, made on first use.
    mutable QImage m_image;
};
