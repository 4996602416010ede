#pragma once

#include "QPXmlMapCallBacks.h"

#include "Object.h"

#include <libxml/tree.h>

#include <cstdint>
#include <unordered_map>

/// One name of an enumerated attribute and its value. A list of them ends with a null name.
struct QPXmlEnumDescription {
    std::int32_t value;
    const char* name;
};

/// Reads enumerated attribute values by exact name. The names are not copied: the descriptions
/// live as long as the map (usually static tables).
class QPXmlEnumMap : public Object {
    TV_OBJECT(QPXmlEnumMap)
public:
    /// From the descriptions up to the first one without a name.
    static Ref<QPXmlEnumMap> createWithDescriptions(const QPXmlEnumDescription* descriptions);

    /// Whether the attribute (in the namespace of that URI; without namespace for none) is
    /// present; its value is stored only then. A value that is not in the map raises
    /// QPXmlException "Attribute "<name>" has bad value: <value>".
    bool readFromNode(xmlNodePtr node, const char* nsUri, const char* name, std::int32_t* value) const;
    /// The value; an absent attribute raises QPXmlException "Couldn't find attribute: <name>".
    std::int32_t readFromNode(xmlNodePtr node, const char* nsUri, const char* name) const;
    /// The value, or the default when the attribute is absent (a present, unknown value raises).
    std::int32_t readFromNodeWithDefault(xmlNodePtr node, const char* nsUri, const char* name,
                                         std::int32_t defaultValue) const;

protected:
    explicit QPXmlEnumMap(const QPXmlEnumDescription* descriptions);
    ~QPXmlEnumMap() override = default;

private:
    std::unordered_map<const char*, std::int32_t, QPXmlStringKeyHash<QPXmlStringNonOwnedKeyCallBacks>,
                       QPXmlStringKeyEqual<QPXmlStringNonOwnedKeyCallBacks>>
        mNameToValueMap;
};
