#pragma once

// Reading libxml2 trees by namespace: child elements and typed attributes by name, each in a
// required form (logged when absent), a defaulted form and, for nodes, a form that raises
// QPXmlException. A null node finds nothing; a null namespace object contains nothing.
//
// Attribute values are the attribute's text (entities substituted) read by the archive's
// converters: decimal signed and unsigned 32-bit integers, doubles (also NAN, INF, -INF) and
// booleans. A present attribute that does not convert answers 0 (or NO) with a log line, never the
// default: a wrong value is not a missing one.

#include "QXNamespace.h"

#include <QString>

#include <cstdint>

xmlNodePtr QPXmlFirstChildNamed(xmlNodePtr node, const char* name);
xmlNodePtr QPXmlFirstChildNamedInNs(xmlNodePtr node, QXNamespace* ns, const char* name);
xmlNodePtr QPXmlFirstChildElement(xmlNodePtr node);
std::int32_t QPXmlCountChildrenNamedInNs(xmlNodePtr node, QXNamespace* ns, const char* name);
/// The whole text of the first such child as a decimal integer (leading white space allowed,
/// trailing not); 0, logged as an error, when the child is absent or its text does not convert.
std::int32_t QPXmlRequiredChildLong(xmlNodePtr node, QXNamespace* ns, const char* name);

xmlAttrPtr QPXmlAttributeInNs(xmlNodePtr node, QXNamespace* ns, const char* name);
/// The same, with a warning when absent.
xmlAttrPtr QPXmlRequiredAttributeInNs(xmlNodePtr node, QXNamespace* ns, const char* name);

std::int32_t QPXmlAttributeLong(xmlAttrPtr attribute);
std::uint32_t QPXmlAttributeUnsignedLong(xmlAttrPtr attribute);
double QPXmlAttributeDouble(xmlAttrPtr attribute);
bool QPXmlAttributeBool(xmlAttrPtr attribute);

std::int32_t QPXmlRequiredLongAttribute(xmlNodePtr node, QXNamespace* ns, const char* name);
std::uint32_t QPXmlRequiredUnsignedLongAttribute(xmlNodePtr node, QXNamespace* ns, const char* name);
double QPXmlRequiredDoubleAttribute(xmlNodePtr node, QXNamespace* ns, const char* name);
bool QPXmlRequiredBoolAttribute(xmlNodePtr node, QXNamespace* ns, const char* name);

std::int32_t QPXmlLongAttributeDefault(xmlNodePtr node, QXNamespace* ns, const char* name, std::int32_t defaultValue);
std::uint32_t QPXmlUnsignedLongAttributeDefault(xmlNodePtr node, QXNamespace* ns, const char* name,
                                                std::uint32_t defaultValue);
bool QPXmlBoolAttributeDefault(xmlNodePtr node, QXNamespace* ns, const char* name, bool defaultValue);
/// Whether the attribute is present; its value is stored only then.
bool QPXmlDoubleAttributeIfPresent(xmlNodePtr node, QXNamespace* ns, const char* name, double* value);

/// The attribute's text; a null QString, with a warning, when absent.
QString QPXmlRequiredStringAttribute(xmlNodePtr node, QXNamespace* ns, const char* name);
QString QPXmlStringAttributeDefault(xmlNodePtr node, QXNamespace* ns, const char* name, const QString& defaultValue);

bool QPXmlNodeIsNamedInNs(xmlNodePtr node, QXNamespace* ns, const char* name);
/// YES, or raises QPXmlException "Could not find node: <name>".
bool QPXmlCheckNodeNamedInNs(xmlNodePtr node, QXNamespace* ns, const char* name);
/// The next sibling element, which must have the name in the namespace; raises as above
/// otherwise, also when there is none.
xmlNodePtr QPXmlNextSiblingElementNamedInNs(xmlNodePtr node, QXNamespace* ns, const char* name);

class Bundle;

/// XML resources of the program's bundle.
class QPXmlUtilities {
public:
    /// The path of the resource "<name>.xml.gz", else "<name>.xml"; raises the message exception
    /// of kQPMessageResourceNotLoaded (name, "xml") when neither exists.
    static QString bundlePathForXmlResource(const QString& name);
    /// The same lookup in the given bundle.
    static QString bundlePathForXmlResource(const QString& name, const Bundle* bundle);
};
