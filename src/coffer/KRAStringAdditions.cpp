#include "KRAStringAdditions.h"

#include "KRACommon.h"
#include "KRAValueCodingSupport.h"
#include "KRAXMLAttributes.h"

#include "MutableString.h"

#include <libxml/tree.h>

QString stringWithXmlChars(const xmlChar* text)
{
    if (!text)
        return QString();
    QString string = QString::fromUtf8(reinterpret_cast<const char*>(text));
    if (string.isNull())
        string = QStringLiteral("");
    return string;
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
