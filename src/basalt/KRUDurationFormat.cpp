#include "KRUDurationFormat.h"

#include "Format.h"
#include "String.h"

TV_DEFINE_CLASS(KRUDurationFormat, Object)

Ref<KRUDurationFormat> KRUDurationFormat::formatWithFormat(const QString& format, const QString& name)
{
    return Ref<KRUDurationFormat>::adopt(new KRUDurationFormat(format, name));
}

bool KRUDurationFormat::isEqual(const Object* other) const
{
    const auto* format = dynamic_cast<const KRUDurationFormat*>(other);
    if (!format)
        return false;
    if (format == this)
        return true;
    return mFormat == format->mFormat && mName.isNull() == format->mName.isNull() && mName == format->mName;
}

std::size_t KRUDurationFormat::hash() const
{
    const std::size_t nameHash = mName.isNull() ? 0 : String::make(mName)->hash();
    return nameHash + String::make(mFormat)->hash();
}

QString KRUDurationFormat::description() const
{
    return formatted("KRTDurationFormat[%p]: Format String: %@ Name: %@", static_cast<const void*>(this), mFormat,
                     mName);
}

Ref<Object> KRUDurationFormat::copy() const
{
    return formatWithFormat(mFormat, mName);
}
