#include "KRWPGeneralUndoer.h"

#include "KRWPController.h"

#include "Number.h"

TV_DEFINE_CLASS(KRWPGeneralUndoer, Object)

Ref<KRWPGeneralUndoer> KRWPGeneralUndoer::create(Selector selector, Object* target)
{
    return Ref<KRWPGeneralUndoer>::adopt(new KRWPGeneralUndoer(selector, target));
}

void KRWPGeneralUndoer::playBackWithUpdateMode(std::uint32_t updateMode, KRWPController* controller)
{
    Object* receiver = m_target ? m_target : controller;
    performSelector(receiver, m_selector, {Number::fromUnsignedInt(updateMode), Ref<Object>::retain(controller)});
}
