#include "QPDumpFunctions.h"

#include "QPDumpBinaryToXmlState.h"
#include "QPDumpEnum.h"
#include "QPDumpType.h"

#include "KRAXMLAttributes.h"

#include <cstring>

std::uint8_t QPDumpReadByte(std::FILE* file)
{
    const int c = std::fgetc(file);
    return c == EOF ? 0 : std::uint8_t(c);
}

std::uint16_t QPDumpReadUInt16LE(std::FILE* file)
{
    const std::uint16_t low = QPDumpReadByte(file);
    const std::uint16_t high = QPDumpReadByte(file);
    return std::uint16_t(low | (high << 8));
}

std::uint32_t QPDumpReadUInt32LE(std::FILE* file)
{
    const std::uint32_t low = QPDumpReadUInt16LE(file);
    const std::uint32_t high = QPDumpReadUInt16LE(file);
    return low | (high << 16);
}

float QPDumpReadFloat32LE(std::FILE* file)
{
    const std::uint32_t bits = QPDumpReadUInt32LE(file);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double QPDumpReadFloat64LE(std::FILE* file)
{
    const std::uint64_t low = QPDumpReadUInt32LE(file);
    const std::uint64_t high = QPDumpReadUInt32LE(file);
    const std::uint64_t bits = low | (high << 32);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void QPDumpWriteInteger(xmlNodePtr node, std::int64_t value, int byteCount, bool isSigned, const QPDumpEnum* enumType,
                        QPDumpBinaryToXmlState* state)
{
    const std::int32_t stored = std::int32_t(std::uint32_t(value));
    if (enumType) {
        if (!enumType->typeName().isNull())
            kraxmlSetNSStringNoNsProp(node, "enumType", enumType->typeName());
        const QString valueName = enumType->nameForValue(stored);
        if (!valueName.isNull())
            kraxmlSetNSStringNoNsProp(node, "enumValue", valueName);
    }
    kraxmlSetNSStringNoNsProp(node, "type",
                              QString::asprintf("%ci%d", isSigned ? 's' : 'u', byteCount * 8));
    kraxmlSetNSStringNoNsProp(node, "dec",
                              isSigned ? QString::number(stored) : QString::number(std::uint32_t(stored)));
    kraxmlSetNSStringNoNsProp(node, "hex", QString::asprintf("%08lX", (unsigned long)std::uint32_t(stored))
                                               .right(2 * byteCount));
    if (state)
        state->cacheValueforCurrentField(stored);
}

void QPDumpWriteReal(xmlNodePtr node, double value, int byteCount)
{
    kraxmlSetNSStringNoNsProp(node, "type", QString::asprintf("f%d", byteCount * 8));
    kraxmlSetDoubleNoNsProp(node, "real", value);
}

std::optional<std::int32_t> QPDumpReadInlineField(QPDumpType* type, const QString& name, std::FILE* file,
                                                  xmlNodePtr parent)
{
    if (!type)
        return std::nullopt;
    xmlNodePtr child = QPDumpAddChild(parent, name);
    const Ref<QPDumpBinaryToXmlState> state = QPDumpBinaryToXmlState::create();
    state->setCurrentField(name);
    type->fromBinary(file, child, state.get());
    return state->valueForField(name);
}

bool QPDumpIndexedElement(QPDumpType* type, std::FILE* file, xmlNodePtr parent, const QString& name,
                          std::int32_t index)
{
    xmlNodePtr element = QPDumpAddChild(parent, name);
    kraxmlSetLongNoNsProp(element, "index", index);
    const std::int64_t start = QPDumpPosition(file);
    if (type)
        type->fromBinary(file, element, nullptr);
    return QPDumpPosition(file) != start;
}

xmlNodePtr QPDumpAddChild(xmlNodePtr parent, const QString& name)
{
    return xmlNewChild(parent, nullptr, BAD_CAST name.toUtf8().constData(), nullptr);
}

bool QPDumpAtEndOfInput(std::FILE* file)
{
    const int c = std::fgetc(file);
    if (c == EOF)
        return true;
    std::ungetc(c, file);
    return false;
}

std::int64_t QPDumpPosition(std::FILE* file)
{
    const long position = std::ftell(file);
    return position < 0 ? 0 : position;
}
