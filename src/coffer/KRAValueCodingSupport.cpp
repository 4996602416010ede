#include "KRAValueCodingSupport.h"

#include "KRACommon.h"
#include "KRAInternal.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace kra_values {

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

} // namespace kra_values
