#include "KRAValueCodingSupport.h"

#include "KRACommon.h"
#include "KRAInternal.h"
#include "KRAXMLAttributes.h"

#include "Exception.h"

#include <libxml/tree.h>

#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace kra_values {

void setLongOrRaise(xmlNodePtr node, const char* name, std::int32_t value, const char* failure)
{
    if (!kraxmlSetLongNsProp(node, KeyrackNamespace, name, value))
        raiseException(ExceptionName::Generic, QString::fromUtf8(failure));
}

void registerCoding(const Class& cls, FunctionCoding::Encode encode, FunctionCoding::Init init,
                    std::function<Ref<Object>()> factory, FunctionCoding::CoderClass coderClass)
{
    kraxmlRegisterCodingAddition(cls, std::make_shared<FunctionCoding>(std::move(encode), std::move(init),
                                                                       std::move(coderClass)));
    if (factory)
        cls.setFactory(std::move(factory));
}

namespace {
locale_t cLocale()
{
    static locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}
} // namespace

double cStrtod(const char* text, char** end)
{
    return strtod_l(text, end, cLocale());
}

float cStrtof(const char* text, char** end)
{
    return strtof_l(text, end, cLocale());
}

QByteArray attribute(xmlNodePtr node, xmlNsPtr ns, const char* name)
{
    if (!node || !name)
        return QByteArray();
    xmlChar* value = ns && ns->href ? xmlGetNsProp(node, BAD_CAST name, ns->href) : xmlGetProp(node, BAD_CAST name);
    if (!value)
        return QByteArray();
    QByteArray text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    if (text.isNull())
        text = QByteArray("");
    return text;
}

QByteArray identifierOf(xmlNodePtr node)
{
    QByteArray identifier = attribute(node, KRANamespace, KRAIDAttribute);
    if (identifier.isNull())
        identifier = attribute(node, KRANamespace, KRAIDRefAttribute);
    return identifier;
}

void encodePatternFormat(xmlNodePtr node, const QString& pattern, const QString& name, const char* kind)
{
    if (!kraxmlSetNSStringNsProp(node, KeyrackNamespace, "fmt", pattern))
        raiseException(ExceptionName::Generic, QStringLiteral("Couldn't set %1 format format string.").arg(QLatin1String(kind)));
    if (!name.isNull() && !kraxmlSetNSStringNsProp(node, KeyrackNamespace, "name", name))
        raiseException(ExceptionName::Generic, QStringLiteral("Couldn't set %1 format name.").arg(QLatin1String(kind)));
}

void decodePatternFormat(xmlNodePtr node, QString* pattern, QString* name, const char* kind)
{
    if (!kraxmlGetNSStringNsProp(node, KeyrackNamespace, "fmt", pattern))
        raiseException(ExceptionName::Generic, QStringLiteral("Couldn't get %1 format format string.").arg(QLatin1String(kind)));
    kraxmlGetNSStringNsProp(node, KeyrackNamespace, "name", name);
}

} // namespace kra_values
