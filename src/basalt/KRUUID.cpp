#include "KRUUID.h"

#include "KRUUIDNamespace.h"

#include "Format.h"

#include <QHash>

TV_DEFINE_CLASS(KRUUID, Object)

KRUUID::KRUUID(const QString& string, KRUUIDNamespace* uidNamespace) : mNamespace(uidNamespace), mString(string)
{
    if (mNamespace)
        mNamespace->registerUID(this);
}

KRUUID::~KRUUID() = default;

Ref<KRUUID> KRUUID::p_initWithString(const QString& string, KRUUIDNamespace* uidNamespace)
{
    return Ref<KRUUID>::adopt(new KRUUID(string, uidNamespace));
}

std::size_t KRUUID::hash() const
{
    return (mNamespace ? mNamespace->hash() : 0) ^ std::size_t(qHash(mString));
}

QString KRUUID::description() const
{
    return formatted("{KRUUID %p, string '%@' in namespace %@}", static_cast<const void*>(this), mString, mNamespace);
}
