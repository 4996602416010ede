#pragma once

#include "KRRImageRenderer.h"

class Color;

/// The placeholder drawn where an image's file is missing or cannot be read, at the size the image
/// had: a translucent panel with its outline and both diagonals, one screen pixel wide at the
/// owner's canvas zoom. The two kinds differ only by their icon, which is not drawn yet.
class KRRDummyImageRenderer : public KRRImageRenderer {
    TV_OBJECT(KRRDummyImageRenderer)
public:
    static Ref<KRRDummyImageRenderer> missingImageRendererWithSize(Size size);
    static Ref<KRRDummyImageRenderer> brokenImageRendererWithSize(Size size);

    bool isBroken() const noexcept { return m_broken; }
    Size naturalSize() const override { return m_size; }
    void drawInRect(const Rect& rect) override;
    void drawTileInContext(GraphicsContext& context) override;
    bool respondsToHasAlpha() const override { return true; }
    /// The panel is translucent.
    bool hasAlpha() const override { return true; }

    /// Made afresh on every call, so that a caller may change its copy.
    static Ref<Color> fillColor();
    static Ref<Color> strokeColor();

protected:
    KRRDummyImageRenderer(Size size, bool broken) : m_size(size), m_broken(broken) {}
    ~KRRDummyImageRenderer() override = default;

private:
    void drawInRect(const Rect& rect, GraphicsContext& context) const;

    Size m_size;
    bool m_broken;
};
