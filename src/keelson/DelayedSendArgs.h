#pragma once

#include "Object.h"

/// One menu action held back while the completion pop-up closes: the action with its target
/// (none lets the responder chain decide) and its sender, both retained.
class DelayedSendArgs : public Object {
    TV_OBJECT(DelayedSendArgs)
public:
    static Ref<DelayedSendArgs> argObjWithAction(Selector action, Object* target, Object* sender);

    Selector action() const noexcept { return mAction; }
    Object* target() const noexcept { return mTarget.get(); }
    Object* sender() const noexcept { return mSender.get(); }

protected:
    ~DelayedSendArgs() override;

private:
    DelayedSendArgs(Selector action, Object* target, Object* sender);

    Selector mAction;
    Ref<Object> mTarget;
    Ref<Object> mSender;
};
