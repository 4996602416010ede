#include "RZThemeTagInfo.h"

#include "KRUAssert.h"

#include "Dictionary.h"
#include "Number.h"
#include "String.h"

#include <QHash>

TV_DEFINE_CLASS(RZThemeTagInfo, Object)

Ref<RZThemeTagInfo> RZThemeTagInfo::initWithName(const QString& name)
{
    KRU_CASSERT(!name.isEmpty(), "can't init RZThemeTagInfo without a name");
    return Ref<RZThemeTagInfo>::adopt(new RZThemeTagInfo(name, true));
}

Ref<RZThemeTagInfo> RZThemeTagInfo::initWithDictionaryRepresentation(const Dictionary& dictionary)
{
    const auto required = objectCast<Number>(dictionary.objectForKey(QStringLiteral("required")));
    Ref<RZThemeTagInfo> info = initWithName(dictionary.stringForKey(QStringLiteral("name")));
    info->mRequired = required && required->boolValue();
    return info;
}

Ref<Dictionary> RZThemeTagInfo::dictionaryRepresentation() const
{
    return Dictionary::make({{str(QStringLiteral("name")), str(mName)},
        {str(QStringLiteral("required")), Number::fromBool(mRequired)}});
}

Ref<Object> RZThemeTagInfo::copy() const
{
    return Ref<Object>::adopt(new RZThemeTagInfo(mName, mRequired));
}

bool RZThemeTagInfo::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    if (!other || &other->objectClass() != &objectClass())
        return false;
    const auto* tag = static_cast<const RZThemeTagInfo*>(other);
    return tag->mName == mName && tag->mRequired == mRequired;
}

std::size_t RZThemeTagInfo::hash() const
{
    return qHash(mName);
}

QString RZThemeTagInfo::description() const
{
    return QStringLiteral("<%1: %2> %3").arg(className(), QString::number(quintptr(this), 16), mName);
}
