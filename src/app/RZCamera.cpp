#include "RZCamera.h"

TV_DEFINE_CLASS(RZCamera, Object)

RZCamera& RZCamera::sharedCamera()
{
    static RZCamera* const shared = Ref<RZCamera>::adopt(new RZCamera).leak();
    return *shared;
}

Ref<RZCamera> RZCamera::createForTesting()
{
    return Ref<RZCamera>::adopt(new RZCamera);
}

void RZCamera::noteFrameDisplaySize(Size size)
{
    if (mDidDetermineFormat)
        return;
    if (size == Size::make(1280, 720))
        mIsWideFormat = true;
    if (size != Size::make(160, 120) && size != Size::zero())
        mDidDetermineFormat = true;
}
