#include "KRUDurationFormatKRAAdditions.h"

#include "KRACommon.h"
#include "KRAValueCodingSupport.h"
#include "KRAXMLAttributes.h"

#include "KRUDurationFormat.h"

#include "Exception.h"

namespace {

void encodeDurationFormat(Object& self, KRAXMLArchiver&, xmlNodePtr node, KRAVersion)
{
    auto& format = static_cast<KRUDurationFormat&>(self);
    if (!kraxmlSetNSStringNsProp(node, KeyrackNamespace, "fmt", format.format()))
        raiseException(ExceptionName::Generic, QStringLiteral("Couldn't set duration format format string."));
    if (!format.formatName().isNull() && !kraxmlSetNSStringNsProp(node, KeyrackNamespace, "name", format.formatName()))
        raiseException(ExceptionName::Generic, QStringLiteral("Couldn't set duration format name."));
}

Ref<Object> initDurationFormat(Object&, KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion)
{
    QString pattern;
    if (!kraxmlGetNSStringNsProp(node, KeyrackNamespace, "fmt", &pattern))
        raiseException(ExceptionName::Generic, QStringLiteral("Couldn't get duration format format string."));
    QString name;
    kraxmlGetNSStringNsProp(node, KeyrackNamespace, "name", &name);
    return KRUDurationFormat::formatWithFormat(pattern, name);
}

} // namespace

void kraRegisterDurationFormatCoding()
{
    kra_values::registerCoding(KRUDurationFormat::staticClass(), encodeDurationFormat, initDurationFormat,
                               [] { return Ref<Object>(KRUDurationFormat::formatWithFormat(QStringLiteral(""))); });
}
