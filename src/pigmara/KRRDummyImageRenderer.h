#pragma once

#include "KRRImageRenderer.h"

/// The placeholder drawn where an image's file is missing (a grey panel with a frame) or cannot
/// be read (the same, crossed out), at the size the image had.
class KRRDummyImageRenderer : public KRRImageRenderer {
    TV_OBJECT(KRRDummyImageRenderer)
public:
    static Ref<KRRDummyImageRenderer> missingImageRendererWithSize(Size size);
    static Ref<KRRDummyImageRenderer> brokenImageRendererWithSize(Size size);

    bool isBroken() const noexcept { return m_broken; }
    Size naturalSize() const override { return m_size; }
    void drawInRect(const Rect& rect) override;
    bool respondsToHasAlpha() const override { return true; }
    /// The panel covers its whole rectangle.
    bool hasAlpha() const override { return false; }

protected:
    KRRDummyImageRenderer(Size size, bool broken) : m_size(size), m_broken(broken) {}
    ~KRRDummyImageRenderer() override = default;

private:
    Size m_size;
    bool m_broken;
};
