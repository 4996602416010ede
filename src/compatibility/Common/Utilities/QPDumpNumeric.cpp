#include "QPDumpNumeric.h"

#include "QPDumpFunctions.h"

TV_DEFINE_CLASS(QPDumpNumeric, QPDumpType)

Ref<QPDumpNumeric> QPDumpNumeric::create(std::int32_t kind, Ref<QPDumpEnum> enumType)
{
    return Ref<QPDumpNumeric>::adopt(new QPDumpNumeric(kind, std::move(enumType)));
}

void QPDumpNumeric::fromBinary(std::FILE* file, xmlNodePtr node, QPDumpBinaryToXmlState* state)
{
    switch (mType) {
    case QPDumpUInt8:
        QPDumpWriteInteger(node, QPDumpReadByte(file), 1, false, mEnumType.get(), state);
        break;
    case QPDumpSInt8:
        QPDumpWriteInteger(node, std::int8_t(QPDumpReadByte(file)), 1, true, mEnumType.get(), state);
        break;
    case QPDumpUInt16:
        QPDumpWriteInteger(node, QPDumpReadUInt16LE(file), 2, false, mEnumType.get(), state);
        break;
    case QPDumpSInt16:
        QPDumpWriteInteger(node, std::int16_t(QPDumpReadUInt16LE(file)), 2, true, mEnumType.get(), state);
        break;
    case QPDumpUInt32:
        QPDumpWriteInteger(node, QPDumpReadUInt32LE(file), 4, false, mEnumType.get(), state);
        break;
    case QPDumpSInt32:
        QPDumpWriteInteger(node, std::int32_t(QPDumpReadUInt32LE(file)), 4, true, mEnumType.get(), state);
        break;
    case QPDumpFloat32:
        QPDumpWriteReal(node, QPDumpReadFloat32LE(file), 4);
        break;
    case QPDumpFloat64:
        QPDumpWriteReal(node, QPDumpReadFloat64LE(file), 8);
        break;
    default:
        break;
    }
}
