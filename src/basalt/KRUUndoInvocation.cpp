#include "KRUUndoInvocation.h"

#include "Invocation.h"

TV_DEFINE_CLASS(KRUUndoInvocation, KRUUndoObject)

KRUUndoInvocation::KRUUndoInvocation(Object* target, Ref<Invocation> invocation)
    : KRUUndoObject(target), m_invocation(std::move(invocation))
{
}

KRUUndoInvocation::~KRUUndoInvocation() = default;

Ref<KRUUndoInvocation> KRUUndoInvocation::make(Object* target, Ref<Invocation> invocation)
{
    return Ref<KRUUndoInvocation>::adopt(new KRUUndoInvocation(target, std::move(invocation)));
}

void KRUUndoInvocation::invoke(KRUUndoSession*)
{
    if (isDeactivated() || !m_invocation)
        return;
    const Ref<Invocation> invocation = m_invocation;
    invocation->invokeWithTarget(target());
}

QString KRUUndoInvocation::description() const
{
    return QStringLiteral("target: %1 -- selector:%2")
        .arg(classAndAddress(target()))
        .arg(m_invocation ? m_invocation->selector().name() : QString());
}
