#include "KRUDateFormatKRAAdditions.h"

#include "KRAValueCodingSupport.h"

#include "KRUDateFormat.h"

namespace {

void encodeDateFormat(Object& self, KRAXMLArchiver&, xmlNodePtr node, KRAVersion)
{
    auto& format = static_cast<KRUDateFormat&>(self);
    kra_values::encodePatternFormat(node, format.format(), format.formatName(), "date");
}

Ref<Object> initDateFormat(Object&, KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion)
{
    QString pattern;
    QString name;
    kra_values::decodePatternFormat(node, &pattern, &name, "date");
    return KRUDateFormat::formatWithFormat(pattern, name);
}

} // namespace

void kraRegisterDateFormatCoding()
{
    kra_values::registerCoding(KRUDateFormat::staticClass(), encodeDateFormat, initDateFormat,
                               [] { return Ref<Object>(KRUDateFormat::formatWithFormat(QStringLiteral(""))); });
}
