#include "KRRBitmapRenderingQualityInfo.h"

#include "KRRBitmapRenderer.h"

#include "GraphicsContext.h"

#include <cmath>

TV_DEFINE_CLASS(KRRBitmapRenderingQualityInfo, Object)

Ref<KRRBitmapRenderingQualityInfo> KRRBitmapRenderingQualityInfo::create(int quality, float canvasScale)
{
    return Ref<KRRBitmapRenderingQualityInfo>::adopt(new KRRBitmapRenderingQualityInfo(quality, canvasScale));
}

KRRBitmapRenderingQualityInfo::KRRBitmapRenderingQualityInfo(int quality, float canvasScale)
    : m_quality(quality), m_canvasScale(canvasScale)
{
}

KRRBitmapRenderingQualityInfo::~KRRBitmapRenderingQualityInfo() = default;

void KRRBitmapRenderingQualityInfo::addRenderer(KRRBitmapRenderer& renderer)
{
    addRenderer(renderer, renderer.naturalSize());
}

void KRRBitmapRenderingQualityInfo::addRenderer(KRRImageRenderer& renderer, Size naturalSize)
{
    Size device = naturalSize;
    if (const GraphicsContext* context = GraphicsContext::current()) {
        const Size across = context->convertSizeToDeviceSpace({naturalSize.width, 0});
        const Size down = context->convertSizeToDeviceSpace({0, naturalSize.height});
        device = {std::hypot(across.width, across.height), std::hypot(down.width, down.height)};
    }
    m_entries.push_back({Ref<KRRImageRenderer>::retain(&renderer), naturalSize, device});
}
