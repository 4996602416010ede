#include "KRRSmartStroke.h"

TV_DEFINE_CLASS(KRRSmartStroke, KRRStroke)

Ref<KRRSmartStroke> KRRSmartStroke::make()
{
    return Ref<KRRSmartStroke>::adopt(new KRRSmartStroke);
}

Ref<KRRStroke> KRRSmartStroke::makeBlank() const
{
    return make();
}
