#include "KRWPRulerController.h"

#include "ColumnMetrics.h"

TV_DEFINE_CLASS(KRWPRulerController, Object)

Ref<KRWPRulerController> KRWPRulerController::create(KRWPController* controller, KRWPRulerView* rulerView,
                                                     const KRWPPrintInfo* printInfo)
{
    auto ruler = Ref<KRWPRulerController>::adopt(new KRWPRulerController);
    ruler->mController = controller;
    ruler->mRulerView = rulerView;
    ruler->mPrintInfo = printInfo;
    return ruler;
}

float KRWPRulerController::rightEdgeOfColumnOnPage(unsigned pageIndex) const
{
    return ColumnMetrics(*this, pageIndex).GetRightEdgeLocation();
}
