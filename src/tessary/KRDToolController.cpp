#include "KRDToolController.h"

#include "KRDHelpTipController.h"

TV_DEFINE_CLASS(KRDToolController, Object)

Ref<KRDToolController> KRDToolController::make()
{
    return Ref<KRDToolController>::adopt(new KRDToolController);
}

void KRDToolController::cancelCurrentHelpTip()
{
    KRDHelpTipController::instance().hideHelpTip();
}
