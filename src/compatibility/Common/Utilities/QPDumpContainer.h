#pragma once

#include "QPDumpType.h"

#include <cstdint>

/// Elements of one type filling a number of bytes, each written into a "child" element with its
/// "index". The byte size is fixed, read from a number in front of the elements (a "byteSize"
/// child) or taken from a field of the enclosing structure, plus a correction. The container ends
/// early at the end of the input or at an element that read nothing.
class QPDumpContainer : public QPDumpType {
    TV_OBJECT(QPDumpContainer)
public:
    static Ref<QPDumpContainer> create(std::int32_t byteSize, std::int32_t byteSizeFieldType,
                                       const QString& byteSizeFieldName, std::int32_t byteSizeCorrection,
                                       Ref<QPDumpType> elementType);
    static Ref<QPDumpContainer> createWithByteSize(std::int32_t byteSize, Ref<QPDumpType> elementType);
    static Ref<QPDumpContainer> createWithByteSizeFieldType(std::int32_t byteSizeFieldType,
                                                            Ref<QPDumpType> elementType);
    static Ref<QPDumpContainer> createWithByteSizeFieldType(std::int32_t byteSizeFieldType,
                                                            std::int32_t byteSizeCorrection,
                                                            Ref<QPDumpType> elementType);
    static Ref<QPDumpContainer> createWithByteSizeFieldName(const QString& byteSizeFieldName,
                                                            Ref<QPDumpType> elementType);
    static Ref<QPDumpContainer> createWithByteSizeFieldName(const QString& byteSizeFieldName,
                                                            std::int32_t byteSizeCorrection,
                                                            Ref<QPDumpType> elementType);

    void fromBinary(std::FILE* file, xmlNodePtr node, QPDumpBinaryToXmlState* state) override;

protected:
    QPDumpContainer(std::int32_t byteSize, std::int32_t byteSizeFieldType, const QString& byteSizeFieldName,
                    std::int32_t byteSizeCorrection, Ref<QPDumpType> elementType)
        : mByteSize(byteSize), mByteSizeFieldType(byteSizeFieldType), mByteSizeFieldName(byteSizeFieldName),
          mByteSizeCorrection(byteSizeCorrection), mElementType(std::move(elementType))
    {
    }
    ~QPDumpContainer() override = default;

private:
    std::int32_t mByteSize;
    std::int32_t mByteSizeFieldType;
    QString mByteSizeFieldName;
    std::int32_t mByteSizeCorrection;
    Ref<QPDumpType> mElementType;
};
