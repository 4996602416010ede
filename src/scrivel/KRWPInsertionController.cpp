#include "KRWPInsertionController.h"

#include "KRWPCharacterStyle.h"

TV_DEFINE_CLASS(KRWPInsertionController, Object)

KRWPInsertionController::~KRWPInsertionController() = default;

Ref<KRWPInsertionController> KRWPInsertionController::create()
{
    return Ref<KRWPInsertionController>::adopt(new KRWPInsertionController);
}

void KRWPInsertionController::setCharStyle(KRWPCharacterStyle* style)
{
    m_charStyle = Ref<KRWPCharacterStyle>::retain(style);
}
