#include "QPDumpBinaryToXmlState.h"

TV_DEFINE_CLASS(QPDumpBinaryToXmlState, Object)

Ref<QPDumpBinaryToXmlState> QPDumpBinaryToXmlState::create()
{
    return Ref<QPDumpBinaryToXmlState>::adopt(new QPDumpBinaryToXmlState);
}

void QPDumpBinaryToXmlState::cacheValueforCurrentField(std::int32_t value)
{
    if (!mCurrentFieldName.isNull())
        mFieldNameToValueMap.insert(mCurrentFieldName, value);
}

std::optional<std::int32_t> QPDumpBinaryToXmlState::valueForField(const QString& name) const
{
    if (name.isNull())
        return std::nullopt;
    const auto found = mFieldNameToValueMap.constFind(name);
    if (found == mFieldNameToValueMap.constEnd())
        return std::nullopt;
    return *found;
}
