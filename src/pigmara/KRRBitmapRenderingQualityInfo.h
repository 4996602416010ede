#pragma once

#include "Geometry.h"
#include "Object.h"

#include <vector>

class KRRBitmapRenderer;
class KRRImageRenderer;

/// What image renderers consult while a canvas draws straight: the canvas's bitmap quality
/// (2 = full quality, no adjustment) and its zoom without the screen's scale factor, so that they
/// can draw degraded bitmaps to suit.
class KRRBitmapRenderingQualityInfo : public Object {
    TV_OBJECT(KRRBitmapRenderingQualityInfo)
public:
    static Ref<KRRBitmapRenderingQualityInfo> create(int quality, float canvasScale);

    int quality() const noexcept { return m_quality; }
    float canvasScale() const noexcept { return m_canvasScale; }

    /// One bitmap a renderable will draw: the size it is drawn at in user space and the size that
    /// covers on the target, in device pixels, under the transformation current when it was noted.
    struct Entry {
        Ref<KRRImageRenderer> renderer;
        Size drawnSize;
        Size deviceSize;
    };
    /// Notes the renderer drawn at its natural size in the current context.
    void addRenderer(KRRBitmapRenderer& renderer);
    /// Notes the renderer drawn at that size in the current context (at the size itself when no
    /// context is current).
    void addRenderer(KRRImageRenderer& renderer, Size naturalSize);
    const std::vector<Entry>& entries() const noexcept { return m_entries; }

protected:
    KRRBitmapRenderingQualityInfo(int quality, float canvasScale);
    ~KRRBitmapRenderingQualityInfo() override;

private:
    int m_quality;
    float m_canvasScale;
    std::vector<Entry> m_entries;
};
