#pragma once

// How the text classes spell themselves in XML: typed attribute getters with defaults, setters
// (each with a raising variant; the forms without "NS" write in the current namespace of the
// archiving stack), child lookup and creation, enumerations written as names, and text content
// whose break characters become empty elements.
//
// Values: integers are written "%ld", doubles with 17 significant digits ("NAN", "INF", "-INF"),
// booleans only when true, as "true" (false removes the attribute). Readers are forgiving: a
// missing or unparsable attribute gives the default, and an out argument is written only on
// success. `BoolValueOfAttribute`, `IndexOfAttributeValue`, `SetValueOfNSAttributeOrRaise`,
// `NamespacesEqual` and `AttributeNamed` live with the archiving library (KRAXMLAttributes.h).

#include "KRAXMLAttributes.h"

#include <QString>

#include <cstddef>
#include <cstdint>

class Class;
class KRAXMLArchiver;
class KRAXMLUnarchiver;
class KRRStroke;

/// One entry of an enumeration table; tables are searched front to back, the first match wins.
struct KRWPxmlNameValuePair {
    const char* name;
    std::int32_t value;
};

// ---- attribute lookup and getters ---------------------------------------------------------------

/// The first text of the first attribute with this name and namespace URI (an attribute without
/// namespace never matches), pointing into the tree; null when there is none.
const char* FastXMLAttrVal(xmlNodePtr node, const char* name, const char* namespaceURI);
/// A new copy of the whole value (free with xmlFree), "" for an attribute without text, null when
/// absent.
xmlChar* ValueOfAttribute(xmlNodePtr node, xmlNsPtr ns, const char* name);
QString CreateStringValueOfAttribute(xmlNodePtr node, xmlNsPtr ns, const char* name,
                                     const QString& defaultValue = QString());
QString StringValueOfAttribute(xmlNodePtr node, xmlNsPtr ns, const char* name,
                               const QString& defaultValue = QString());
/// A C long with automatic base ("0x10" is 16, "010" is 8); trailing text is ignored.
bool GetIntValueOfAttribute(xmlNodePtr node, xmlNsPtr ns, const char* name, std::int32_t* out);
std::int32_t IntValueOfAttribute(xmlNodePtr node, xmlNsPtr ns, const char* name, std::int32_t defaultValue);
/// A double; "NAN", "INF" and "-INF" in any case (after one optional "+") are read too.
bool GetFloatValueOfAttribute(xmlNodePtr node, xmlNsPtr ns, const char* name, double* out);
double FloatValueOfAttribute(xmlNodePtr node, xmlNsPtr ns, const char* name, double defaultValue);
/// The index of the first name equal to the value, or −1 (also when absent).
int IndexOfNSAttributeValue(int count, const char* const* names, xmlNodePtr node, xmlNsPtr ns, const char* name);
/// Reads the alternate attribute when the first is absent.
int IndexOfNSAttributeValue2(int count, const char* const* names, xmlNodePtr node, xmlNsPtr ns, const char* name,
                             const char* alternateName);
/// A listed name's index, else the value as an integer.
bool IndexOfAttributeValueOrIntegerValue(int count, const char* const* names, xmlNodePtr node, xmlNsPtr ns,
                                         const char* name, std::int32_t* out);
/// Names are matched in the first or the alternate attribute; the integer is read from the first.
bool IndexOfAttributeValueOrIntegerValue2(int count, const char* const* names, xmlNodePtr node, xmlNsPtr ns,
                                          const char* name, const char* alternateName, std::int32_t* out);
bool EnumerationForNSAttributeValue(int count, const KRWPxmlNameValuePair* pairs, xmlNodePtr node, xmlNsPtr ns,
                                    const char* name, std::int32_t* out);

// ---- setters ------------------------------------------------------------------------------------

bool SetValueOfAttribute(xmlNodePtr node, xmlNsPtr ns, const char* name, const char* utf8Value);
/// A null string writes an empty value.
bool SetStringValueOfAttribute(xmlNodePtr node, xmlNsPtr ns, const char* name, const QString& string);
bool SetBoolValueOfAttribute(xmlNodePtr node, xmlNsPtr ns, const char* name, bool value);
bool SetIntValueOfAttribute(xmlNodePtr node, xmlNsPtr ns, const char* name, long value);
bool SetFloatValueOfAttribute(xmlNodePtr node, xmlNsPtr ns, const char* name, double value);

// Raising forms: NSGenericException "Failed to set <name> attribute" when the plain setter fails.
void SetValueOfAttributeOrRaise(xmlNodePtr node, const char* name, const char* utf8Value);
void SetStringValueOfNSAttributeOrRaise(xmlNodePtr node, xmlNsPtr ns, const char* name, const QString& string);
void SetStringValueOfAttributeOrRaise(xmlNodePtr node, const char* name, const QString& string);
void SetBoolValueOfNSAttributeOrRaise(xmlNodePtr node, xmlNsPtr ns, const char* name, bool value);
void SetBoolValueOfAttributeOrRaise(xmlNodePtr node, const char* name, bool value);
void SetIntValueOfNSAttributeOrRaise(xmlNodePtr node, xmlNsPtr ns, const char* name, long value);
void SetIntValueOfAttributeOrRaise(xmlNodePtr node, const char* name, long value);
void SetFloatValueOfNSAttributeOrRaise(xmlNodePtr node, xmlNsPtr ns, const char* name, double value);
void SetFloatValueOfAttributeOrRaise(xmlNodePtr node, const char* name, double value);
/// Writes the name at the index; an index outside the table raises
/// NSInternalInconsistencyException and writes nothing.
void SetIndexedNSAttributeValueOrRaise(xmlNodePtr node, xmlNsPtr ns, const char* name, int index, int count,
                                       const char* const* names);
void SetIndexedAttributeValueOrRaise(xmlNodePtr node, const char* name, int index, int count,
                                     const char* const* names);
/// Writes the name of the first pair with the value; an unlisted value raises
/// NSInternalInconsistencyException.
void SetEnumerationForNSAttributeValueOrRaise(xmlNodePtr node, xmlNsPtr ns, const char* name, std::int32_t value,
                                              int count, const KRWPxmlNameValuePair* pairs);

// ---- elements -----------------------------------------------------------------------------------

/// The first child element named `name` (or its "-ref" form) in an equal namespace.
xmlNodePtr FirstElementNamed(xmlNodePtr parent, xmlNsPtr ns, const char* name);
xmlNodePtr NextElementNamed(xmlNodePtr element, xmlNsPtr ns, const char* name);
xmlNodePtr FirstElementNamed2(xmlNodePtr parent, xmlNsPtr ns, const char* name, const char* alternateName);
/// From the cursor on, the class of the first element whose name is registered; the cursor is
/// left on that element, or null when none is left.
const Class* NextClassFromElementList(xmlNodePtr* cursor);
/// The same, for the base class or its subclasses only; other registered elements are passed.
const Class* NextSubclassOfClassFromElementList(const Class& baseClass, xmlNodePtr* cursor);
xmlNodePtr FirstNodeForXPathQuery(xmlDocPtr document, const char* expression);

/// New empty child, appended; raises NSGenericException "Failed to create <name> element".
xmlNodePtr CreateNSElementOrRaise(xmlNodePtr parent, xmlNsPtr ns, const char* name);
xmlNodePtr CreateElementOrRaise(xmlNodePtr parent, const char* name);
/// Inserted right after the parent's first child (or appended to a childless parent).
xmlNodePtr CreateNSElementAtFrontOrRaise(xmlNodePtr parent, xmlNsPtr ns, const char* name);
/// Raises NSInternalInconsistencyException when the node cannot be made.
xmlNodePtr CreateElementNamed(xmlNodePtr parent, xmlNsPtr ns, const QString& name);
/// Named by the class's registered element name, in the current namespace.
xmlNodePtr CreateElementForClass(const Class& cls, xmlNodePtr parent);
xmlNodePtr CreateElementForClassOrRaise(const Class& cls, xmlNodePtr parent);

// ---- text content -------------------------------------------------------------------------------

/// The break character of an empty break element ("br", "tab" …), else 0.
char16_t BreakFromElement(xmlNodePtr element);
/// Appends the character's break element ("kr" namespace); false for any other character.
bool CreateBreakElement(char16_t character, xmlNodePtr parent);
/// Converts UTF-16 to UTF-8 until a control character, U+2028 or U+2029 (consumed and answered),
/// the end of the source or a full target (0). A lone surrogate becomes U+FFFD.
char16_t ConvertUTF16toUTF8ToBreak(const char16_t* sourceStart, const char16_t* sourceEnd, std::size_t* consumed,
                                   char* targetStart, char* targetEnd, std::size_t* written);
/// Short plain ASCII goes into the "kra:string" attribute when allowed, anything else into a
/// "string" child whose breaks are break elements.
void WriteStringTextToElement(const QString& string, xmlNodePtr element, bool attributeFormAllowed);
QString CreateStringTextFromElement(xmlNodePtr element);
/// The last non-empty text child (leading line ends stripped), or a null string.
QString CreateTextContentFromElement(xmlNodePtr element);
QString CreateStringFromUnformattedNodeDump(xmlNodePtr node);

// ---- border strokes ("top", "left", "bottom", "right", "between") -------------------------------

bool ReadBorderStrokesArray(Ref<KRRStroke>* strokes, int count, KRAXMLUnarchiver& unarchiver, xmlNodePtr element);
void WriteBorderStrokesArray(const Ref<KRRStroke>* strokes, int count, KRAXMLArchiver& archiver, xmlNodePtr element);
