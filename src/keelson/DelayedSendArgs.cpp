#include "DelayedSendArgs.h"

TV_DEFINE_CLASS(DelayedSendArgs, Object)

DelayedSendArgs::DelayedSendArgs(Selector action, Object* target, Object* sender)
    : mAction(action)
    , mTarget(Ref<Object>::retain(target))
    , mSender(Ref<Object>::retain(sender))
{
}

DelayedSendArgs::~DelayedSendArgs() = default;

Ref<DelayedSendArgs> DelayedSendArgs::argObjWithAction(Selector action, Object* target, Object* sender)
{
    return Ref<DelayedSendArgs>::adopt(new DelayedSendArgs(action, target, sender));
}
