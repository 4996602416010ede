#pragma once

#include "QPDumpEnum.h"
#include "QPDumpType.h"

#include <cstdint>

/// Numeric kinds of a dump description.
enum QPDumpNumericKind : std::int32_t {
    QPDumpNoNumeric = 0,
    QPDumpUInt8 = 1,
    QPDumpSInt8 = 2,
    QPDumpUInt16 = 3,
    QPDumpSInt16 = 4,
    QPDumpUInt32 = 5,
    QPDumpSInt32 = 6,
    QPDumpFloat32 = 7,
    QPDumpFloat64 = 8,
};

/// A little-endian number, its value written as attributes of the node it is given; integers
/// may be named by an enumeration. A kind outside 1 to 8 reads and writes nothing.
class QPDumpNumeric : public QPDumpType {
    TV_OBJECT(QPDumpNumeric)
public:
    static Ref<QPDumpNumeric> create(std::int32_t kind, Ref<QPDumpEnum> enumType = nullptr);

    std::int32_t type() const noexcept { return mType; }
    QPDumpEnum* enumType() const noexcept { return mEnumType.get(); }

    void fromBinary(std::FILE* file, xmlNodePtr node, QPDumpBinaryToXmlState* state) override;

protected:
    QPDumpNumeric(std::int32_t kind, Ref<QPDumpEnum> enumType) : mType(kind), mEnumType(std::move(enumType)) {}
    ~QPDumpNumeric() override = default;

private:
    std::int32_t mType;
    Ref<QPDumpEnum> mEnumType;
};
