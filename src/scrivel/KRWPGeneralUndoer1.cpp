#include "KRWPGeneralUndoer1.h"

#include "KRWPController.h"

TV_DEFINE_CLASS(KRWPGeneralUndoer1, Object)

Ref<KRWPGeneralUndoer1> KRWPGeneralUndoer1::create(Selector selector, Object* target, Object* object)
{
    return Ref<KRWPGeneralUndoer1>::adopt(new KRWPGeneralUndoer1(selector, target, object));
}

void KRWPGeneralUndoer1::playBackWithUpdateMode(std::uint32_t, KRWPController* controller)
{
    Object* receiver = m_target ? m_target : controller;
    performSelector(receiver, m_selector, {m_object, Ref<Object>::retain(controller)});
}
