#include "QPDumpStruct.h"

#include "QPDumpBinaryToXmlState.h"
#include "QPDumpBlob.h"
#include "QPDumpFunctions.h"

TV_DEFINE_CLASS(QPDumpStruct, QPDumpType)

QPDumpStruct::QPDumpStruct(std::int32_t size, const QString& sizeFieldName, std::int32_t sizeCorrection,
                           const std::vector<QPDumpMember>& members)
    : mSize(size), mSizeFieldName(sizeFieldName), mSizeCorrection(sizeCorrection)
{
    for (const QPDumpMember& member : members)
        mMembers.push_back(QPDumpField::create(member.type, member.name));
}

Ref<QPDumpStruct> QPDumpStruct::create(std::int32_t size, const QString& sizeFieldName, std::int32_t sizeCorrection,
                                       const std::vector<QPDumpMember>& members)
{
    return Ref<QPDumpStruct>::adopt(new QPDumpStruct(size, sizeFieldName, sizeCorrection, members));
}

Ref<QPDumpStruct> QPDumpStruct::createWithMembers(const std::vector<QPDumpMember>& members)
{
    return create(NoSize, QString(), 0, members);
}

Ref<QPDumpStruct> QPDumpStruct::createWithSize(std::int32_t size, const std::vector<QPDumpMember>& members)
{
    return create(size, QString(), 0, members);
}

Ref<QPDumpStruct> QPDumpStruct::createWithSizeFieldName(const QString& sizeFieldName,
                                                        const std::vector<QPDumpMember>& members)
{
    return create(NoSize, sizeFieldName, 0, members);
}

Ref<QPDumpStruct> QPDumpStruct::createWithSizeFieldName(const QString& sizeFieldName, std::int32_t sizeCorrection,
                                                        const std::vector<QPDumpMember>& members)
{
    return create(NoSize, sizeFieldName, sizeCorrection, members);
}

void QPDumpStruct::fromBinary(std::FILE* file, xmlNodePtr node, QPDumpBinaryToXmlState* state)
{
    const Ref<QPDumpBinaryToXmlState> memberState = QPDumpBinaryToXmlState::create();
    const std::int64_t start = QPDumpPosition(file);
    for (const Ref<QPDumpField>& member : mMembers) {
        memberState->setCurrentField(member->name());
        member->fromBinary(file, node, memberState.get());
        memberState->setCurrentField(QString());
    }
    const std::int64_t consumed = QPDumpPosition(file) - start;
    std::int64_t size = mSize;
    if (!mSizeFieldName.isNull()) {
        std::optional<std::int32_t> value = state ? state->valueForField(mSizeFieldName) : std::nullopt;
        if (!value)
            value = memberState->valueForField(mSizeFieldName);
        size = std::int64_t(value.value_or(0)) + mSizeCorrection;
    }
    if (size != NoSize && consumed < size)
        QPDumpBlob::dumpBytes(file, QPDumpAddChild(node, QStringLiteral("padding")), size - consumed);
}
