#include "QPDumpUnion.h"

#include "QPDumpBinaryToXmlState.h"
#include "QPDumpFunctions.h"

TV_DEFINE_CLASS(QPDumpUnion, QPDumpType)

QPDumpUnion::QPDumpUnion(const QString& selectorFieldName, Ref<QPDumpEnum> selectorEnumType,
                         Ref<QPDumpNumeric> selectorField, const std::vector<QPDumpUnionMember>& members)
    : mSelectorFieldName(selectorFieldName), mSelectorField(std::move(selectorField))
{
    const QPDumpEnum* names = selectorEnumType ? selectorEnumType.get()
                                               : mSelectorField ? mSelectorField->enumType() : nullptr;
    for (const QPDumpUnionMember& member : members) {
        std::optional<std::int32_t> selector;
        if (!member.selector.isEmpty() && member.selector.at(0).isDigit() && member.selector.at(0).unicode() < 128)
            selector = member.selector.toInt();
        else if (names)
            selector = names->valueForName(member.selector);
        if (selector)
            mSelectorToMemberMap.insert(*selector, QPDumpField::create(member.type, member.name));
    }
}

Ref<QPDumpUnion> QPDumpUnion::create(const QString& selectorFieldName, Ref<QPDumpEnum> selectorEnumType,
                                     Ref<QPDumpNumeric> selectorField, const std::vector<QPDumpUnionMember>& members)
{
    return Ref<QPDumpUnion>::adopt(
        new QPDumpUnion(selectorFieldName, std::move(selectorEnumType), std::move(selectorField), members));
}

Ref<QPDumpUnion> QPDumpUnion::createWithSelectorFieldName(const QString& selectorFieldName,
                                                          Ref<QPDumpEnum> selectorEnumType,
                                                          const std::vector<QPDumpUnionMember>& members)
{
    return create(selectorFieldName, std::move(selectorEnumType), nullptr, members);
}

Ref<QPDumpUnion> QPDumpUnion::createWithSelectorField(Ref<QPDumpNumeric> selectorField,
                                                      const std::vector<QPDumpUnionMember>& members)
{
    return create(QString(), nullptr, std::move(selectorField), members);
}

void QPDumpUnion::fromBinary(std::FILE* file, xmlNodePtr node, QPDumpBinaryToXmlState* state)
{
    std::optional<std::int32_t> selector;
    if (!mSelectorFieldName.isNull())
        selector = state ? state->valueForField(mSelectorFieldName) : std::nullopt;
    else
        selector = QPDumpReadInlineField(mSelectorField.get(), QStringLiteral("selector"), file, node);
    const Ref<QPDumpField> member = mSelectorToMemberMap.value(selector.value_or(0));
    if (member)
        member->fromBinary(file, node, nullptr);
}
