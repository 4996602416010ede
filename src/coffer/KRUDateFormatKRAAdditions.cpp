#include "KRUDateFormatKRAAdditions.h"

#include "KRACommon.h"
#include "KRAValueCodingSupport.h"
#include "KRAXMLAttributes.h"

#include "KRUDateFormat.h"

#include "Exception.h"

namespace {

void encodeDateFormat(Object& self, KRAXMLArchiver&, xmlNodePtr node, KRAVersion)
{
    auto& format = static_cast<KRUDateFormat&>(self);
    if (!kraxmlSetNSStringNsProp(node, KeyrackNamespace, "fmt", format.format()))
        raiseException(ExceptionName::Generic, QStringLiteral("Couldn't set date format format string."));
    if (!format.formatName().isNull() && !kraxmlSetNSStringNsProp(node, KeyrackNamespace, "name", format.formatName()))
        raiseException(ExceptionName::Generic, QStringLiteral("Couldn't set date format name."));
}

Ref<Object> initDateFormat(Object&, KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion)
{
    QString pattern;
    if (!kraxmlGetNSStringNsProp(node, KeyrackNamespace, "fmt", &pattern))
        raiseException(ExceptionName::Generic, QStringLiteral("Couldn't get date format format string."));
    QString name;
    kraxmlGetNSStringNsProp(node, KeyrackNamespace, "name", &name);
    return KRUDateFormat::formatWithFormat(pattern, name);
}

} // namespace

void kraRegisterDateFormatCoding()
{
    kra_values::registerCoding(KRUDateFormat::staticClass(), encodeDateFormat, initDateFormat,
                               [] { return Ref<Object>(KRUDateFormat::formatWithFormat(QStringLiteral(""))); });
}
