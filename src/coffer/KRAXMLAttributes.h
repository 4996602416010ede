#pragma once

// Typed attribute and node helpers: how every archiving class spells its fields in XML.
//
// Values and their text:
//   Bool              "true" / "false"; reads "true", "false", "yes", "no", "t", "f", "y", "n" in
//                     any letter case and exactly "1" and "0"
//   Long              signed 32-bit, decimal          UnsignedLong      unsigned 32-bit, decimal
//   LongLong          signed 64-bit, decimal          UnsignedLongLong  unsigned 64-bit, decimal
//   Float             8 significant digits            Double            17 significant digits
//                     (both "NAN", "INF", "-INF")
//   NSString          the string's UTF-8 bytes; reads any valid UTF-8
//
// Namespace forms: `Ns` takes a namespace (one without URI reads as `NoNs`; a missing one writes
// an attribute without namespace); `NoNs` reads the attribute without namespace, falling back to
// a default declared by the document's DTD; `AnyNs` reads the first attribute of the name.
//
// Per type word W and value type V the family is:
//   bool kraxmlGetW{Ns,NoNs,AnyNs}Prop(node, [ns,] name, V* value)   true when present and valid;
//                                                                    only then is *value set
//   V    kraxmlW{Ns,NoNs,AnyNs}PropDefault(node, [ns,] name, V def)  the value, else the default
//   bool kraxmlSetW{Ns,NoNs}Prop(node, [ns,] name, V value)
//   bool kraxmlSetW{Ns,NoNs}PropDefault(node, [ns,] name, V value, V def)
//        a value equal to the default removes the attribute instead (true)
//   bool kraxmlSetW{Ns,NoNs}PropOrRaise / PropDefaultOrRaise(…)  raise NSGenericException on failure
//   bool kraxmlXmlCharToW(const char* text, V* value)             the whole text must convert
//   int  kraxmlWToXmlChar(V value, char* buffer, size_t size)     the text's length
// Float has only the Ns and NoNs getters, the Ns setter and the conversions. Numbers compare with
// == (a NaN is always written); a null default string never equals, so the value is written.

#include "Geometry.h"
#include "Object.h"

#include "KRAXMLTypes.h"

#include <QString>

#include <cstddef>
#include <cstdint>

class Dictionary;
class MutableDictionary;
class KRAXMLArchiver;
class KRAXMLUnarchiver;

#define KRA_DECLARE_ATTRIBUTE_GETTERS(W, V)                                                                             \
    bool kraxmlGet##W##NsProp(xmlNodePtr node, xmlNsPtr ns, const char* name, V* value);                              \
    bool kraxmlGet##W##NoNsProp(xmlNodePtr node, const char* name, V* value);
#define KRA_DECLARE_ATTRIBUTE_FAMILY(W, V, In)                                                                          \
    KRA_DECLARE_ATTRIBUTE_GETTERS(W, V)                                                                                \
    bool kraxmlGet##W##AnyNsProp(xmlNodePtr node, const char* name, V* value);                                       \
    V kraxml##W##NsPropDefault(xmlNodePtr node, xmlNsPtr ns, const char* name, In defaultValue);                      \
    V kraxml##W##NoNsPropDefault(xmlNodePtr node, const char* name, In defaultValue);                                 \
    V kraxml##W##AnyNsPropDefault(xmlNodePtr node, const char* name, In defaultValue);                                \
    bool kraxmlSet##W##NsProp(xmlNodePtr node, xmlNsPtr ns, const char* name, In value);                              \
    bool kraxmlSet##W##NoNsProp(xmlNodePtr node, const char* name, In value);                                         \
    bool kraxmlSet##W##NsPropDefault(xmlNodePtr node, xmlNsPtr ns, const char* name, In value, In defaultValue);      \
    bool kraxmlSet##W##NoNsPropDefault(xmlNodePtr node, const char* name, In value, In defaultValue);                 \
    bool kraxmlSet##W##NsPropOrRaise(xmlNodePtr node, xmlNsPtr ns, const char* name, In value);                       \
    bool kraxmlSet##W##NoNsPropOrRaise(xmlNodePtr node, const char* name, In value);                                  \
    bool kraxmlSet##W##NsPropDefaultOrRaise(xmlNodePtr node, xmlNsPtr ns, const char* name, In value,                 \
                                            In defaultValue);                                                          \
    bool kraxmlSet##W##NoNsPropDefaultOrRaise(xmlNodePtr node, const char* name, In value, In defaultValue);          \
    bool kraxmlXmlCharTo##W(const char* text, V* value);                                                              \
    int kraxml##W##ToXmlChar(In value, char* buffer, std::size_t size);

KRA_DECLARE_ATTRIBUTE_FAMILY(Bool, bool, bool)
KRA_DECLARE_ATTRIBUTE_FAMILY(Long, std::int32_t, std::int32_t)
KRA_DECLARE_ATTRIBUTE_FAMILY(UnsignedLong, std::uint32_t, std::uint32_t)
KRA_DECLARE_ATTRIBUTE_FAMILY(LongLong, std::int64_t, std::int64_t)
KRA_DECLARE_ATTRIBUTE_FAMILY(UnsignedLongLong, std::uint64_t, std::uint64_t)
KRA_DECLARE_ATTRIBUTE_FAMILY(Double, double, double)
KRA_DECLARE_ATTRIBUTE_FAMILY(NSString, QString, const QString&)

KRA_DECLARE_ATTRIBUTE_GETTERS(Float, float)
bool kraxmlSetFloatNsProp(xmlNodePtr node, xmlNsPtr ns, const char* name, float value);
bool kraxmlXmlCharToFloat(const char* text, float* value);
int kraxmlFloatToXmlChar(float value, char* buffer, std::size_t size);

#undef KRA_DECLARE_ATTRIBUTE_FAMILY
#undef KRA_DECLARE_ATTRIBUTE_GETTERS

/// Sets raw text; raises NSGenericException on failure.
void kraxmlSetNsPropOrRaise(xmlNodePtr node, xmlNsPtr ns, const char* name, const char* value);
/// The attribute's text (in the namespace's URI when one is given, else the first attribute of
/// the name whatever its namespace), or the default when it is absent.
QString KRACreateStringValueOfAttribute(xmlNodePtr node, xmlNsPtr ns, const char* name, const QString& defaultValue);
/// With a URI on `a`: `b` has the same URI; else `b` is missing or has no URI. Prefixes are not
/// compared.
bool NamespacesEqual(xmlNsPtr a, xmlNsPtr b);
/// The attribute of the name in the namespace; when there is none and the element itself is in
/// that namespace, the first attribute of the name in any namespace (an unprefixed attribute
/// belongs to its element). A missing namespace, or one without URI, takes any namespace.
xmlAttrPtr AttributeNamed(xmlNodePtr node, xmlNsPtr ns, const char* name);
/// The attribute's first text, or null: in place, never copied.
const char* AttributeFirstText(xmlAttrPtr attribute);
/// The attribute (found by `AttributeNamed`) as a boolean: "TRUE", "FALSE", "YES", "NO" in any
/// letter case, then exactly "1" and "0"; anything else, or no attribute, gives the default.
bool BoolValueOfAttribute(xmlNodePtr node, xmlNsPtr ns, const char* name, bool defaultValue);
/// The index of the attribute's value (in any namespace) among the `count` names, compared
/// exactly; −1 when the attribute is absent or its value is not listed.
int IndexOfAttributeValue(int count, const char* const* names, xmlNodePtr node, const char* name);
/// Sets the attribute in the namespace to the string's UTF-8 bytes; raises NSGenericException
/// ("Failed to set <name> attribute") on failure.
void SetValueOfNSAttributeOrRaise(xmlNodePtr node, xmlNsPtr ns, const char* name, const QString& value);
void SetValueOfNSAttributeOrRaise(xmlNodePtr node, xmlNsPtr ns, const char* name, const char* utf8Value);

// Child lookups: element children in document order. A child matches a name when its name is the
// name or the name followed by "-ref"; the Ns forms also need the namespace URI of a given
// namespace, or no namespace for none. The count functions match the exact name only.
xmlNodePtr kraxmlFirstChildNamed(xmlNodePtr node, const char* name);
xmlNodePtr kraxmlFirstChildNsNamed(xmlNodePtr node, xmlNsPtr ns, const char* name);
/// n counts from 0 among the matching children.
xmlNodePtr kraxmlNthChildNamed(xmlNodePtr node, const char* name, int n);
xmlNodePtr kraxmlNthChildNsNamed(xmlNodePtr node, xmlNsPtr ns, const char* name, int n);
/// The next matching sibling after the node.
xmlNodePtr kraxmlNextSiblingNamed(xmlNodePtr node, const char* name);
xmlNodePtr kraxmlNextSiblingNsNamed(xmlNodePtr node, xmlNsPtr ns, const char* name);
int kraxmlCountChildrenNamed(xmlNodePtr node, const char* name);
int kraxmlCountChildrenNsNamed(xmlNodePtr node, xmlNsPtr ns, const char* name);
int kraxmlCountChildElements(xmlNodePtr node);
/// The first child that is not a plain text node.
xmlNodePtr kraxmlFirstNonTextChild(xmlNodePtr node);
/// Equal names, or the node name is the name followed by "-ref"; two missing names are equal.
bool kraxmlNameIsSameOrRefVariant(const char* nodeName, const char* name);
/// Both missing, or both present with equal URIs (prefixes are not compared).
bool kraxmlNsEqual(xmlNsPtr a, xmlNsPtr b);

// Points and sizes: a child with kra:x and kra:y (kra:w and kra:h) written with 17 digits.
/// The new child, or null when it could not be made whole. A null parent raises
/// NSInvalidArgumentException.
xmlNodePtr kraxmlCreatePointChild(xmlNodePtr parent, xmlNsPtr ns, const char* name, Point point);
xmlNodePtr kraxmlCreateSizeChild(xmlNodePtr parent, xmlNsPtr ns, const char* name, Size size);
/// True, with the value stored, when the first such child has both attributes.
bool kraxmlPopulatePointFromChild(xmlNodePtr node, xmlNsPtr ns, const char* name, Point* point);
bool kraxmlPopulateSizeFromChild(xmlNodePtr node, xmlNsPtr ns, const char* name, Size* size);

// Float arrays: a child with kra:fdata-size and that many kra:fdata-element children carrying
// kra:fdata-value.
xmlNodePtr kraxmlCreateFloatArrayChild(xmlNodePtr parent, xmlNsPtr ns, const char* name, const float* floats,
                                       int count);
/// Reads the array into `floats`, which holds `capacity` floats; a stored size above the capacity
/// is refused (false) and nothing is written.
bool kraxmlPopulateFloatArrayFromChild(xmlNodePtr node, xmlNsPtr ns, const char* name, float* floats, int capacity);

// Dictionaries with string keys: one child per key, named by the key, holding the value's element.
/// Keys must be valid XML element names; they are used as they are.
void kraxmlEncodeStringKeyDictionary(const Dictionary& dictionary, xmlNodePtr node, xmlNsPtr ns,
                                     KRAXMLArchiver& archiver);
/// The key is each child's local name; the value the first element inside it that yields an
/// object. Keys without a value are left out.
Ref<MutableDictionary> kraxmlDecodeStringKeyDictionary(xmlNodePtr node, KRAXMLUnarchiver& unarchiver);

/// A text for diagnostics: "null node", or the node serialised. A text above 9999 bytes is
/// written to a new file in the temporary folder instead, and the answer names that file.
QString kraxmlNodeDescription(xmlNodePtr node);
