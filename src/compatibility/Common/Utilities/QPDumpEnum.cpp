#include "QPDumpEnum.h"

TV_DEFINE_CLASS(QPDumpEnum, Object)

QPDumpEnum::QPDumpEnum(const QString& typeName, const QPDumpEnumPair* pairs) : mTypeName(typeName)
{
    for (const QPDumpEnumPair* pair = pairs; pair && pair->name; ++pair) {
        const QString name = QString::fromUtf8(pair->name);
        mValueToNameMap.insert(pair->value, name);
        mNameToValueMap.insert(name, pair->value);
    }
}

Ref<QPDumpEnum> QPDumpEnum::create(const QString& typeName, const QPDumpEnumPair* pairs)
{
    return Ref<QPDumpEnum>::adopt(new QPDumpEnum(typeName, pairs));
}

std::optional<std::int32_t> QPDumpEnum::valueForName(const QString& name) const
{
    const auto found = mNameToValueMap.constFind(name);
    if (found == mNameToValueMap.constEnd())
        return std::nullopt;
    return *found;
}

QString QPDumpEnum::nameForValue(std::int32_t value) const
{
    return mValueToNameMap.value(value);
}
