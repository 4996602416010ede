#include "KRAStringAdditions.h"

#include "KRACommon.h"
#include "KRAValueCodingSupport.h"
#include "KRAXMLAttributes.h"

#include "MutableString.h"

#include <QStringDecoder>

#include <libxml/tree.h>

QString stringWithUtf8Text(QByteArrayView text)
{
    if (text.isNull())
        return QString();
    if (text.isEmpty())
        return QStringLiteral("");
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(text);
}

QString stringWithXmlChars(const xmlChar* text)
{
    if (!text)
        return QString();
    return stringWithUtf8Text(QByteArrayView(reinterpret_cast<const char*>(text)));
}

QString stringFromXmlNode(xmlNodePtr node, const char* attribute, xmlNsPtr ns)
{
    if (!node || !attribute || !ns || !ns->href)
        return QString();
    xmlChar* value = xmlGetNsProp(node, BAD_CAST attribute, ns->href);
    if (!value)
        return QString();
    QString string = stringWithXmlChars(value);
    xmlFree(value);
    return string;
}

namespace {

void encodeString(Object& self, KRAXMLArchiver&, xmlNodePtr node, KRAVersion)
{
    kraxmlSetNSStringNsPropOrRaise(node, KRANamespace, "string", static_cast<String&>(self).string());
}

Ref<Object> initString(Object& self, KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion)
{
    QString text;
    if (!kraxmlGetNSStringNsProp(node, KRANamespace, "string", &text))
        return nullptr;
    if (objectCast<MutableString>(&self))
        return MutableString::make(text);
    return String::make(text);
}

} // namespace

void kraRegisterStringCoding()
{
    kra_values::registerCoding(
        String::staticClass(), encodeString, initString, [] { return Ref<Object>(String::make()); },
        [](const Object&) -> const Class& { return String::staticClass(); });
}
