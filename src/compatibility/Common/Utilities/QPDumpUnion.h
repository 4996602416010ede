#pragma once

#include "QPDumpEnum.h"
#include "QPDumpField.h"
#include "QPDumpNumeric.h"
#include "QPDumpType.h"

#include <QHash>

#include <cstdint>
#include <vector>

/// One alternative of a union as descriptions list it: its selector (decimal digits, or a name
/// of the selector enumeration), its name and its type.
struct QPDumpUnionMember {
    QString selector;
    QString name;
    Ref<QPDumpType> type;
};

/// One of several member types, chosen by a selector: a field of the enclosing structure, or a
/// number read in front of the member (a "selector" child). The chosen member is written into a
/// child of its name; a selector without member writes nothing more.
class QPDumpUnion : public QPDumpType {
    TV_OBJECT(QPDumpUnion)
public:
    /// Selector names are looked up in `selectorEnumType`, or without one in the selector
    /// field's enumeration; a name found in neither leaves its member out.
    static Ref<QPDumpUnion> create(const QString& selectorFieldName, Ref<QPDumpEnum> selectorEnumType,
                                   Ref<QPDumpNumeric> selectorField, const std::vector<QPDumpUnionMember>& members);
    static Ref<QPDumpUnion> createWithSelectorFieldName(const QString& selectorFieldName,
                                                        Ref<QPDumpEnum> selectorEnumType,
                                                        const std::vector<QPDumpUnionMember>& members);
    static Ref<QPDumpUnion> createWithSelectorField(Ref<QPDumpNumeric> selectorField,
                                                    const std::vector<QPDumpUnionMember>& members);

    void fromBinary(std::FILE* file, xmlNodePtr node, QPDumpBinaryToXmlState* state) override;

protected:
    QPDumpUnion(const QString& selectorFieldName, Ref<QPDumpEnum> selectorEnumType, Ref<QPDumpNumeric> selectorField,
                const std::vector<QPDumpUnionMember>& members);
    ~QPDumpUnion() override = default;

private:
    QString mSelectorFieldName;
    Ref<QPDumpNumeric> mSelectorField;
    QHash<std::int32_t, Ref<QPDumpField>> mSelectorToMemberMap;
};
