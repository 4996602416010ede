#include "QPDumpField.h"

#include "QPDumpFunctions.h"

TV_DEFINE_CLASS(QPDumpField, Object)

Ref<QPDumpField> QPDumpField::create(Ref<QPDumpType> type, const QString& name)
{
    return Ref<QPDumpField>::adopt(new QPDumpField(std::move(type), name));
}

void QPDumpField::fromBinary(std::FILE* file, xmlNodePtr parent, QPDumpBinaryToXmlState* state) const
{
    xmlNodePtr target = mName.isNull() ? parent : QPDumpAddChild(parent, mName);
    if (mType)
        mType->fromBinary(file, target, state);
}
