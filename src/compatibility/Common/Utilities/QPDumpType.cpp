#include "QPDumpType.h"

TV_DEFINE_CLASS(QPDumpType, Object)

Ref<QPDumpType> QPDumpType::create(const QString& name)
{
    return Ref<QPDumpType>::adopt(new QPDumpType(name));
}

void QPDumpType::fromBinary(std::FILE*, xmlNodePtr, QPDumpBinaryToXmlState*) {}

void QPDumpType::fromXml(xmlNodePtr, std::FILE*, QPDumpBinaryToXmlState*) {}
