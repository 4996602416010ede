#include "QPXmlUtilities.h"

#include "QPCommonMessages.h"
#include "QPMessageException.h"
#include "QPProgramBundle.h"
#include "QPStringAdditions.h"
#include "QPXmlException.h"
#include "QPXmlOwnedText.h"

#include "KRAXMLAttributes.h"
#include "KRULog.h"

#include "Bundle.h"
#include "Format.h"


namespace {

const char* qpXmlPrintable(const char* name)
{
    return name ? name : "";
}

bool qpXmlElementIsNamed(xmlNodePtr node, const char* name)
{
    return node && node->type == XML_ELEMENT_NODE && name && xmlStrEqual(node->name, BAD_CAST name);
}

/// The attribute's text, entities substituted; empty for an attribute without text.
QByteArray qpXmlAttributeText(xmlAttrPtr attribute, bool* present)
{
    const QPXmlOwnedText value(attribute->children ? xmlNodeListGetString(attribute->doc, attribute->children, 1)
                                                   : nullptr);
    *present = value != nullptr;
    return value ? QByteArray(reinterpret_cast<const char*>(value.get())) : QByteArray();
}

template <class V, bool (*Convert)(const char*, V*)>
V qpXmlConvertAttribute(xmlAttrPtr attribute, const char* failureFormat)
{
    if (!attribute)
        return V{};
    bool present = false;
    const QByteArray text = qpXmlAttributeText(attribute, &present);
    V value{};
    if (present && Convert(text.constData(), &value))
        return value;
    KRULog(10, failureFormat, reinterpret_cast<const char*>(attribute->name));
    return V{};
}

} // namespace

xmlNodePtr QPXmlFirstChildNamed(xmlNodePtr node, const char* name)
{
    if (!node)
        return nullptr;
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (qpXmlElementIsNamed(child, name))
            return child;
    }
    return nullptr;
}

xmlNodePtr QPXmlFirstChildNamedInNs(xmlNodePtr node, QXNamespace* ns, const char* name)
{
    if (!node || !ns)
        return nullptr;
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (qpXmlElementIsNamed(child, name) && ns->containsNode(child))
            return child;
    }
    return nullptr;
}

xmlNodePtr QPXmlFirstChildElement(xmlNodePtr node)
{
    if (!node)
        return nullptr;
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            return child;
    }
    return nullptr;
}

std::int32_t QPXmlCountChildrenNamedInNs(xmlNodePtr node, QXNamespace* ns, const char* name)
{
    if (!node || !ns)
        return 0;
    std::int32_t count = 0;
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (qpXmlElementIsNamed(child, name) && ns->containsNode(child))
            ++count;
    }
    return count;
}

std::int32_t QPXmlRequiredChildLong(xmlNodePtr node, QXNamespace* ns, const char* name)
{
    xmlNodePtr child = QPXmlFirstChildNamedInNs(node, ns, name);
    if (!child) {
        KRULog(1, "Couldn't find required child: %s.", qpXmlPrintable(name));
        return 0;
    }
    const QPXmlOwnedText content(xmlNodeGetContent(child));
    const char* text = content ? reinterpret_cast<const char*>(content.get()) : "";
    std::int32_t value = 0;
    if (!kraxmlXmlCharToLong(text, &value)) {
        KRULog(1, "Couldn't convert to long: %s.", text);
        return 0;
    }
    return value;
}

xmlAttrPtr QPXmlAttributeInNs(xmlNodePtr node, QXNamespace* ns, const char* name)
{
    if (!node || !ns || !name || node->type != XML_ELEMENT_NODE)
        return nullptr;
    for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
        if (xmlStrEqual(attribute->name, BAD_CAST name) && ns->containsAttribute(attribute))
            return attribute;
    }
    return nullptr;
}

xmlAttrPtr QPXmlRequiredAttributeInNs(xmlNodePtr node, QXNamespace* ns, const char* name)
{
    xmlAttrPtr attribute = QPXmlAttributeInNs(node, ns, name);
    if (!attribute)
        KRULog(10, "Could not find required attribute: %s", qpXmlPrintable(name));
    return attribute;
}

std::int32_t QPXmlAttributeLong(xmlAttrPtr attribute)
{
    return qpXmlConvertAttribute<std::int32_t, kraxmlXmlCharToLong>(attribute, "Could not parse attribute as long: %s");
}

std::uint32_t QPXmlAttributeUnsignedLong(xmlAttrPtr attribute)
{
    return qpXmlConvertAttribute<std::uint32_t, kraxmlXmlCharToUnsignedLong>(
        attribute, "Could not parse attribute as unsigned long: %s");
}

double QPXmlAttributeDouble(xmlAttrPtr attribute)
{
    return qpXmlConvertAttribute<double, kraxmlXmlCharToDouble>(attribute, "Could not parse attribute as double: %s");
}

bool QPXmlAttributeBool(xmlAttrPtr attribute)
{
    return qpXmlConvertAttribute<bool, kraxmlXmlCharToBool>(attribute, "Could not parse attribute as BOOL: %s");
}

std::int32_t QPXmlRequiredLongAttribute(xmlNodePtr node, QXNamespace* ns, const char* name)
{
    return QPXmlAttributeLong(QPXmlRequiredAttributeInNs(node, ns, name));
}

std::uint32_t QPXmlRequiredUnsignedLongAttribute(xmlNodePtr node, QXNamespace* ns, const char* name)
{
    return QPXmlAttributeUnsignedLong(QPXmlRequiredAttributeInNs(node, ns, name));
}

double QPXmlRequiredDoubleAttribute(xmlNodePtr node, QXNamespace* ns, const char* name)
{
    return QPXmlAttributeDouble(QPXmlRequiredAttributeInNs(node, ns, name));
}

bool QPXmlRequiredBoolAttribute(xmlNodePtr node, QXNamespace* ns, const char* name)
{
    return QPXmlAttributeBool(QPXmlRequiredAttributeInNs(node, ns, name));
}

std::int32_t QPXmlLongAttributeDefault(xmlNodePtr node, QXNamespace* ns, const char* name, std::int32_t defaultValue)
{
    xmlAttrPtr attribute = QPXmlAttributeInNs(node, ns, name);
    return attribute ? QPXmlAttributeLong(attribute) : defaultValue;
}

std::uint32_t QPXmlUnsignedLongAttributeDefault(xmlNodePtr node, QXNamespace* ns, const char* name,
                                                std::uint32_t defaultValue)
{
    xmlAttrPtr attribute = QPXmlAttributeInNs(node, ns, name);
    return attribute ? QPXmlAttributeUnsignedLong(attribute) : defaultValue;
}

bool QPXmlBoolAttributeDefault(xmlNodePtr node, QXNamespace* ns, const char* name, bool defaultValue)
{
    xmlAttrPtr attribute = QPXmlAttributeInNs(node, ns, name);
    return attribute ? QPXmlAttributeBool(attribute) : defaultValue;
}

bool QPXmlDoubleAttributeIfPresent(xmlNodePtr node, QXNamespace* ns, const char* name, double* value)
{
    xmlAttrPtr attribute = QPXmlAttributeInNs(node, ns, name);
    if (!attribute)
        return false;
    const double read = QPXmlAttributeDouble(attribute);
    if (value)
        *value = read;
    return true;
}

QString QPXmlRequiredStringAttribute(xmlNodePtr node, QXNamespace* ns, const char* name)
{
    xmlAttrPtr attribute = QPXmlRequiredAttributeInNs(node, ns, name);
    return attribute ? stringWithValueOfXmlAttribute(attribute) : QString();
}

QString QPXmlStringAttributeDefault(xmlNodePtr node, QXNamespace* ns, const char* name, const QString& defaultValue)
{
    xmlAttrPtr attribute = QPXmlAttributeInNs(node, ns, name);
    return attribute ? stringWithValueOfXmlAttribute(attribute) : defaultValue;
}

bool QPXmlNodeIsNamedInNs(xmlNodePtr node, QXNamespace* ns, const char* name)
{
    return node && ns && name && xmlStrEqual(node->name, BAD_CAST name) && ns->containsNode(node);
}

bool QPXmlCheckNodeNamedInNs(xmlNodePtr node, QXNamespace* ns, const char* name)
{
    if (!QPXmlNodeIsNamedInNs(node, ns, name))
        QPRaiseXmlException(formatted("Could not find node: %s", qpXmlPrintable(name)));
    return true;
}

xmlNodePtr QPXmlNextSiblingElementNamedInNs(xmlNodePtr node, QXNamespace* ns, const char* name)
{
    xmlNodePtr sibling = node ? node->next : nullptr;
    while (sibling && sibling->type != XML_ELEMENT_NODE)
        sibling = sibling->next;
    QPXmlCheckNodeNamedInNs(sibling, ns, name);
    return sibling;
}

QString QPXmlUtilities::bundlePathForXmlResource(const QString& name)
{
    const Ref<Bundle> bundle = QPProgramBundle();
    return bundlePathForXmlResource(name, bundle.get());
}

QString QPXmlUtilities::bundlePathForXmlResource(const QString& name, const Bundle* bundle)
{
    if (bundle) {
        QString path = bundle->pathForResource(name, QStringLiteral("xml.gz"));
        if (path.isNull())
            path = bundle->pathForResource(name, QStringLiteral("xml"));
        if (!path.isNull())
            return path;
    }
    QPEnsureCommonMessages();
    QPMessageException::raise(kQPMessageResourceNotLoaded, name, QStringLiteral("xml"));
}
