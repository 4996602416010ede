#pragma once

#include "KRUUndoObject.h"

class Invocation;

/// A record that replays a full invocation (any number of arguments, which the invocation
/// retains) on the record's target. The invocation's own target is not used.
class KRUUndoInvocation : public KRUUndoObject {
    TV_OBJECT(KRUUndoInvocation)
public:
    static Ref<KRUUndoInvocation> make(Object* target, Ref<Invocation> invocation);

    Invocation* invocation() const noexcept { return m_invocation.get(); }

    void invoke(KRUUndoSession* session) override;
    QString description() const override;

protected:
    KRUUndoInvocation(Object* target, Ref<Invocation> invocation);
    ~KRUUndoInvocation() override;

private:
    Ref<Invocation> m_invocation;
};
