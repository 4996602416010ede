#include "QPXmlEnumMap.h"

#include "QPXmlException.h"
#include "QPXmlOwnedText.h"

#include "Format.h"


TV_DEFINE_CLASS(QPXmlEnumMap, Object)

QPXmlEnumMap::QPXmlEnumMap(const QPXmlEnumDescription* descriptions) : mNameToValueMap(10)
{
    for (const QPXmlEnumDescription* description = descriptions; description && description->name; ++description)
        mNameToValueMap.emplace(description->name, description->value);
}

Ref<QPXmlEnumMap> QPXmlEnumMap::createWithDescriptions(const QPXmlEnumDescription* descriptions)
{
    return Ref<QPXmlEnumMap>::adopt(new QPXmlEnumMap(descriptions));
}

bool QPXmlEnumMap::readFromNode(xmlNodePtr node, const char* nsUri, const char* name, std::int32_t* value) const
{
    if (!node || !name)
        return false;
    const QPXmlOwnedText text(xmlGetNsProp(node, BAD_CAST name, BAD_CAST nsUri));
    if (!text)
        return false;
    const char* valueText = reinterpret_cast<const char*>(text.get());
    const auto found = mNameToValueMap.find(valueText);
    if (found == mNameToValueMap.end())
        QPRaiseXmlException(formatted("Attribute \"%s\" has bad value: %s", name, valueText));
    if (value)
        *value = found->second;
    return true;
}

std::int32_t QPXmlEnumMap::readFromNode(xmlNodePtr node, const char* nsUri, const char* name) const
{
    std::int32_t value = 0;
    if (!readFromNode(node, nsUri, name, &value))
        QPRaiseXmlException(formatted("Couldn't find attribute: %s", name ? name : ""));
    return value;
}

std::int32_t QPXmlEnumMap::readFromNodeWithDefault(xmlNodePtr node, const char* nsUri, const char* name,
                                                   std::int32_t defaultValue) const
{
    std::int32_t value = defaultValue;
    return readFromNode(node, nsUri, name, &value) ? value : defaultValue;
}
