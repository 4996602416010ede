#include "QPDumpArray.h"

#include "QPDumpBinaryToXmlState.h"
#include "QPDumpBlob.h"
#include "QPDumpFunctions.h"
#include "QPDumpNumeric.h"

TV_DEFINE_CLASS(QPDumpArray, QPDumpType)

Ref<QPDumpArray> QPDumpArray::create(std::int32_t count, std::int32_t countFieldType, const QString& countFieldName,
                                     Ref<QPDumpType> elementType)
{
    return Ref<QPDumpArray>::adopt(new QPDumpArray(count, countFieldType, countFieldName, std::move(elementType)));
}

Ref<QPDumpArray> QPDumpArray::createWithCount(std::int32_t count, Ref<QPDumpType> elementType)
{
    return create(count, QPDumpNoNumeric, QString(), std::move(elementType));
}

Ref<QPDumpArray> QPDumpArray::createWithCountFieldType(std::int32_t countFieldType, Ref<QPDumpType> elementType)
{
    return create(0, countFieldType, QString(), std::move(elementType));
}

Ref<QPDumpArray> QPDumpArray::createWithCountFieldName(const QString& countFieldName, Ref<QPDumpType> elementType)
{
    return create(0, QPDumpNoNumeric, countFieldName, std::move(elementType));
}

void QPDumpArray::fromBinary(std::FILE* file, xmlNodePtr node, QPDumpBinaryToXmlState* state)
{
    std::int32_t count = mCount;
    if (mCountFieldType != QPDumpNoNumeric) {
        const Ref<QPDumpNumeric> countField = QPDumpNumeric::create(mCountFieldType);
        count = QPDumpReadInlineField(countField.get(), QStringLiteral("count"), file, node).value_or(0);
    }
    if (!mCountFieldName.isNull()) {
        const std::optional<std::int32_t> value = state ? state->valueForField(mCountFieldName) : std::nullopt;
        count = value.value_or(0);
    }
    for (std::int32_t i = 0; i < count; ++i) {
        // The count comes from the input: it is believed only as far as the input goes. An element
        // that read nothing would be followed by copies of itself, so the array ends there too.
        if (QPDumpAtEndOfInput(file)
            || !QPDumpIndexedElement(mElementType.get(), file, node, QStringLiteral("element"), i))
            break;
    }
    if (mPaddingSize >= 1)
        QPDumpBlob::dumpBytes(file, QPDumpAddChild(node, QStringLiteral("padding")), mPaddingSize);
}
