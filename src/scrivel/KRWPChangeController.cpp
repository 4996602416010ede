#include "KRWPChangeController.h"

#include "KRWPBaseSelection.h"

TV_DEFINE_CLASS(KRWPChangeController, Object)

Ref<KRWPBaseSelection> KRWPChangeController::willReplaceRange(Range range, const QString&, Object*, bool)
{
    return KRWPBaseSelection::make(range);
}
