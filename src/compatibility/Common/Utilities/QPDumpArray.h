#pragma once

#include "QPDumpType.h"

#include <cstdint>

/// Elements of one type, each written into an "element" child with its "index". The count is
/// fixed, read from a number in front of the elements (a "count" child), or taken from a field of
/// the enclosing structure. The input's end ends the array, so a count larger than the input
/// dumps only what is there.
class QPDumpArray : public QPDumpType {
    TV_OBJECT(QPDumpArray)
public:
    static Ref<QPDumpArray> create(std::int32_t count, std::int32_t countFieldType, const QString& countFieldName,
                                   Ref<QPDumpType> elementType);
    static Ref<QPDumpArray> createWithCount(std::int32_t count, Ref<QPDumpType> elementType);
    static Ref<QPDumpArray> createWithCountFieldType(std::int32_t countFieldType, Ref<QPDumpType> elementType);
    static Ref<QPDumpArray> createWithCountFieldName(const QString& countFieldName, Ref<QPDumpType> elementType);

    void fromBinary(std::FILE* file, xmlNodePtr node, QPDumpBinaryToXmlState* state) override;

protected:
    QPDumpArray(std::int32_t count, std::int32_t countFieldType, const QString& countFieldName,
                Ref<QPDumpType> elementType)
        : mCount(count), mCountFieldType(countFieldType), mCountFieldName(countFieldName),
          mElementType(std::move(elementType))
    {
    }
    ~QPDumpArray() override = default;

private:
    std::int32_t mCount;
    std::int32_t mCountFieldType;
    QString mCountFieldName;
    // No description sets a padding; kept so that the layout of a description stays complete.
    std::int32_t mPaddingSize = 0;
    Ref<QPDumpType> mElementType;
};
