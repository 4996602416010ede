#pragma once

#include "Object.h"

/// What image renderers consult while a canvas draws straight: the canvas's bitmap quality
/// (2 = full quality, no adjustment) and its zoom without the screen's scale factor, so that they
/// can draw degraded bitmaps to suit.
class KRRBitmapRenderingQualityInfo : public Object {
    TV_OBJECT(KRRBitmapRenderingQualityInfo)
public:
    static Ref<KRRBitmapRenderingQualityInfo> create(int quality, float canvasScale);

    int quality() const noexcept { return m_quality; }
    float canvasScale() const noexcept { return m_canvasScale; }

protected:
    KRRBitmapRenderingQualityInfo(int quality, float canvasScale) : m_quality(quality), m_canvasScale(canvasScale) {}
    ~KRRBitmapRenderingQualityInfo() override = default;

private:
    int m_quality;
    float m_canvasScale;
};
