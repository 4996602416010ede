#include "RZCanvas.h"

TV_DEFINE_CLASS(RZCanvas, KRRCanvas)

RZCanvas::RZCanvas(const Rect& frame)
    : KRRCanvas(frame)
{
}

RZCanvas::~RZCanvas() = default;

Ref<RZCanvas> RZCanvas::create(const Rect& frame)
{
    return Ref<RZCanvas>::adopt(new RZCanvas(frame));
}
