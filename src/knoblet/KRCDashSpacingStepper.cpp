#include "KRCDashSpacingStepper.h"

#include "Array.h"
#include "Number.h"

TV_DEFINE_CLASS(KRCDashSpacingStepper, KRCStepper)

KRCDashSpacingStepper::KRCDashSpacingStepper(const Rect& frame)
    : KRCStepper(frame)
{
    setVertices(Array::make({Number::fromDouble(1.0)}).get(),
                Array::make({Number::fromDouble(0.25), Number::fromDouble(1.0)}).get());
}

Ref<KRCDashSpacingStepper> KRCDashSpacingStepper::create(const Rect& frame)
{
    return Ref<KRCDashSpacingStepper>::adopt(new KRCDashSpacingStepper(frame));
}
