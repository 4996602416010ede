#include "KRAErrorWrapper.h"

#include "KRULog.h"

TV_DEFINE_CLASS(KRAErrorWrapper, KRAError)

Ref<KRAErrorWrapper> KRAErrorWrapper::make(Ref<KRAError> rootError)
{
    if (!rootError)
        return nullptr;
    return Ref<KRAErrorWrapper>::adopt(new KRAErrorWrapper(std::move(rootError)));
}

KRAErrorWrapper::KRAErrorWrapper(Ref<KRAError> rootError)
    : KRAError(QString(), QString(), 0, nullptr, QString()), m_rootError(std::move(rootError))
{
}

void KRAErrorWrapper::logKRUWarning() const
{
    KRULog_Fn(10, "src/coffer/KRAErrorWrapper", "\t%@ error reported: %@: %@",
              severity() == 0 ? QStringLiteral("Recoverable") : QStringLiteral("AppSpecific"), name(), description());
}

bool KRAErrorWrapper::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    auto* wrapper = dynamic_cast<const KRAErrorWrapper*>(other);
    return wrapper && m_rootError->isEqual(wrapper->rootError().get());
}
