#include "QPDumpBlob.h"

#include "QPDumpFunctions.h"

#include "KRAXMLAttributes.h"

#include <algorithm>

TV_DEFINE_CLASS(QPDumpBlob, QPDumpType)

Ref<QPDumpBlob> QPDumpBlob::create(std::int32_t size)
{
    return Ref<QPDumpBlob>::adopt(new QPDumpBlob(size));
}

void QPDumpBlob::fromBinary(std::FILE* file, xmlNodePtr node, QPDumpBinaryToXmlState*)
{
    dumpBytes(file, node, mSize);
}

void QPDumpBlob::dumpBytes(std::FILE* file, xmlNodePtr node, std::int64_t size)
{
    constexpr std::int64_t rowLength = 16;
    for (std::int64_t offset = 0; offset < size; offset += rowLength) {
        unsigned char bytes[rowLength];
        const std::size_t wanted = std::size_t(std::min(rowLength, size - offset));
        const std::size_t read = std::fread(bytes, 1, wanted, file);
        if (read == 0)
            return;
        QString hex, chars;
        for (std::size_t i = 0; i < read; ++i) {
            hex += QString::asprintf("%02X ", unsigned(bytes[i]));
            chars += bytes[i] >= 32 && bytes[i] <= 126 ? QChar(bytes[i]) : QChar(u'.');
        }
        xmlNodePtr row = QPDumpAddChild(node, QStringLiteral("row"));
        kraxmlSetNSStringNoNsProp(row, "offset", QString::asprintf("%04lX", (unsigned long)offset));
        kraxmlSetNSStringNoNsProp(row, "hex", hex);
        kraxmlSetNSStringNoNsProp(row, "chars", chars);
        if (read < wanted)
            return;
    }
}
