#include "KRUUndoObject.h"

#include "KRUUndoSession.h"

#include "Exception.h"

TV_DEFINE_CLASS(KRUUndoObject, Object)

KRUUndoObject::KRUUndoObject(Object* target)
{
    setTarget(target);
}

KRUUndoObject::~KRUUndoObject()
{
    setTarget(nullptr);
}

Ref<KRUUndoObject> KRUUndoObject::make(Object* target)
{
    return Ref<KRUUndoObject>::adopt(new KRUUndoObject(target));
}

void KRUUndoObject::setTarget(Object* target)
{
    const bool isSession = objectCast<KRUUndoSession>(target) != nullptr;
    if (isSession)
        target->retain();
    Object* old = std::exchange(m_target, target);
    const bool oldWasSession = std::exchange(m_isUndoSessionTarget, isSession);
    if (oldWasSession && old)
        old->release();
}

void KRUUndoObject::invoke(KRUUndoSession*)
{
    if (m_isDeactivated)
        return;
    raiseException(ExceptionName::InternalInconsistency, QStringLiteral("- invoke is Subclass responsability"));
}

QString KRUUndoObject::classAndAddress(const Object* object)
{
    return QStringLiteral("%1 0x%2")
        .arg(object ? object->className() : QStringLiteral("nil"))
        .arg(quintptr(object), 0, 16);
}
