#include "KRUDateFormat.h"

#include "Format.h"
#include "String.h"

TV_DEFINE_CLASS(KRUDateFormat, Object)

Ref<KRUDateFormat> KRUDateFormat::formatWithFormat(const QString& format, const QString& name)
{
    return Ref<KRUDateFormat>::adopt(new KRUDateFormat(format, name));
}

bool KRUDateFormat::isEqual(const Object* other) const
{
    const auto* format = dynamic_cast<const KRUDateFormat*>(other);
    if (!format)
        return false;
    if (format == this)
        return true;
    return mFormat == format->mFormat && mName.isNull() == format->mName.isNull() && mName == format->mName;
}

std::size_t KRUDateFormat::hash() const
{
    const std::size_t nameHash = mName.isNull() ? 0 : String::make(mName)->hash();
    return nameHash + String::make(mFormat)->hash();
}

QString KRUDateFormat::description() const
{
    return formatted("KRTDateFormat[%p]: Format String: %@ Name: %@", static_cast<const void*>(this), mFormat,
                     mName);
}

Ref<Object> KRUDateFormat::copy() const
{
    return formatWithFormat(mFormat, mName);
}
