#include "KRCStrokeWidthStepper.h"

#include "Array.h"
#include "Number.h"

TV_DEFINE_CLASS(KRCStrokeWidthStepper, KRCStepper)

KRCStrokeWidthStepper::KRCStrokeWidthStepper(const Rect& frame)
    : KRCStepper(frame)
{
    setVertices(Array::make({Number::fromDouble(1.0)}).get(),
                Array::make({Number::fromDouble(0.25), Number::fromDouble(1.0)}).get());
}

Ref<KRCStrokeWidthStepper> KRCStrokeWidthStepper::create(const Rect& frame)
{
    return Ref<KRCStrokeWidthStepper>::adopt(new KRCStrokeWidthStepper(frame));
}
