#include "QPDumpField.h"

TV_DEFINE_CLASS(QPDumpField, Object)

Ref<QPDumpField> QPDumpField::create(Ref<QPDumpType> type, const QString& name)
{
    return Ref<QPDumpField>::adopt(new QPDumpField(std::move(type), name));
}
