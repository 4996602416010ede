#include "KRRBitmapRenderingQualityInfo.h"

TV_DEFINE_CLASS(KRRBitmapRenderingQualityInfo, Object)

Ref<KRRBitmapRenderingQualityInfo> KRRBitmapRenderingQualityInfo::create(int quality, float canvasScale)
{
    return Ref<KRRBitmapRenderingQualityInfo>::adopt(new KRRBitmapRenderingQualityInfo(quality, canvasScale));
}
