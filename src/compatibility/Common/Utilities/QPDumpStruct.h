#pragma once

#include "QPDumpField.h"
#include "QPDumpType.h"

#include <cstdint>
#include <vector>

/// A record of members read one after another. Each named member is written into a child element
/// of its name, an unnamed one into the structure's own element. When the structure has a size
/// (fixed, or taken from a field plus a correction) and its members read less, the rest is dumped
/// as a blob into a "padding" element.
class QPDumpStruct : public QPDumpType {
    TV_OBJECT(QPDumpStruct)
public:
    static constexpr std::int32_t NoSize = -1;

    /// A size field is looked up in the enclosing structure's fields first, then among the
    /// structure's own members.
    static Ref<QPDumpStruct> create(std::int32_t size, const QString& sizeFieldName, std::int32_t sizeCorrection,
                                    const std::vector<QPDumpMember>& members);
    static Ref<QPDumpStruct> createWithMembers(const std::vector<QPDumpMember>& members);
    static Ref<QPDumpStruct> createWithSize(std::int32_t size, const std::vector<QPDumpMember>& members);
    static Ref<QPDumpStruct> createWithSizeFieldName(const QString& sizeFieldName,
                                                     const std::vector<QPDumpMember>& members);
    static Ref<QPDumpStruct> createWithSizeFieldName(const QString& sizeFieldName, std::int32_t sizeCorrection,
                                                     const std::vector<QPDumpMember>& members);

    void fromBinary(std::FILE* file, xmlNodePtr node, QPDumpBinaryToXmlState* state) override;

protected:
    QPDumpStruct(std::int32_t size, const QString& sizeFieldName, std::int32_t sizeCorrection,
                 const std::vector<QPDumpMember>& members);
    ~QPDumpStruct() override = default;

private:
    std::int32_t mSize;
    QString mSizeFieldName;
    std::int32_t mSizeCorrection;
    std::vector<Ref<QPDumpField>> mMembers;
};
