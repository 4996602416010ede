#include "KRUDurationFormatKRAAdditions.h"

#include "KRAValueCodingSupport.h"

#include "KRUDurationFormat.h"

namespace {

void encodeDurationFormat(Object& self, KRAXMLArchiver&, xmlNodePtr node, KRAVersion)
{
    auto& format = static_cast<KRUDurationFormat&>(self);
    kra_values::encodePatternFormat(node, format.format(), format.formatName(), "duration");
}

Ref<Object> initDurationFormat(Object&, KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion)
{
    QString pattern;
    QString name;
    kra_values::decodePatternFormat(node, &pattern, &name, "duration");
    return KRUDurationFormat::formatWithFormat(pattern, name);
}

} // namespace

void kraRegisterDurationFormatCoding()
{
    kra_values::registerCoding(KRUDurationFormat::staticClass(), encodeDurationFormat, initDurationFormat,
                               [] { return Ref<Object>(KRUDurationFormat::formatWithFormat(QStringLiteral(""))); });
}
