#include "QPDumpContainer.h"

#include "QPDumpBinaryToXmlState.h"
#include "QPDumpFunctions.h"
#include "QPDumpNumeric.h"

TV_DEFINE_CLASS(QPDumpContainer, QPDumpType)

Ref<QPDumpContainer> QPDumpContainer::create(std::int32_t byteSize, std::int32_t byteSizeFieldType,
                                             const QString& byteSizeFieldName, std::int32_t byteSizeCorrection,
                                             Ref<QPDumpType> elementType)
{
    return Ref<QPDumpContainer>::adopt(new QPDumpContainer(byteSize, byteSizeFieldType, byteSizeFieldName,
                                                           byteSizeCorrection, std::move(elementType)));
}

Ref<QPDumpContainer> QPDumpContainer::createWithByteSize(std::int32_t byteSize, Ref<QPDumpType> elementType)
{
    return create(byteSize, QPDumpNoNumeric, QString(), 0, std::move(elementType));
}

Ref<QPDumpContainer> QPDumpContainer::createWithByteSizeFieldType(std::int32_t byteSizeFieldType,
                                                                  Ref<QPDumpType> elementType)
{
    return createWithByteSizeFieldType(byteSizeFieldType, 0, std::move(elementType));
}

Ref<QPDumpContainer> QPDumpContainer::createWithByteSizeFieldName(const QString& byteSizeFieldName,
                                                                  Ref<QPDumpType> elementType)
{
    return createWithByteSizeFieldName(byteSizeFieldName, 0, std::move(elementType));
}

Ref<QPDumpContainer> QPDumpContainer::createWithByteSizeFieldType(std::int32_t byteSizeFieldType,
                                                                  std::int32_t byteSizeCorrection,
                                                                  Ref<QPDumpType> elementType)
{
    return create(0, byteSizeFieldType, QString(), byteSizeCorrection, std::move(elementType));
}

Ref<QPDumpContainer> QPDumpContainer::createWithByteSizeFieldName(const QString& byteSizeFieldName,
                                                                  std::int32_t byteSizeCorrection,
                                                                  Ref<QPDumpType> elementType)
{
    return create(0, QPDumpNoNumeric, byteSizeFieldName, byteSizeCorrection, std::move(elementType));
}

void QPDumpContainer::fromBinary(std::FILE* file, xmlNodePtr node, QPDumpBinaryToXmlState* state)
{
    std::int64_t byteSize = mByteSize;
    if (mByteSizeFieldType != QPDumpNoNumeric) {
        const Ref<QPDumpNumeric> sizeField = QPDumpNumeric::create(mByteSizeFieldType);
        byteSize = std::int64_t(QPDumpReadInlineField(sizeField.get(), QStringLiteral("byteSize"), file, node).value_or(0))
            + mByteSizeCorrection;
    }
    if (!mByteSizeFieldName.isNull()) {
        const std::optional<std::int32_t> value = state ? state->valueForField(mByteSizeFieldName) : std::nullopt;
        byteSize = std::int64_t(value.value_or(0)) + mByteSizeCorrection;
    }
    const std::int64_t end = QPDumpPosition(file) + byteSize;
    for (std::int32_t index = 0; QPDumpPosition(file) < end && !QPDumpAtEndOfInput(file); ++index) {
        if (!QPDumpIndexedElement(mElementType.get(), file, node, QStringLiteral("child"), index))
            break;
    }
}
