#include "KRWPlibxmlUtils.h"

#include "CUTF8Converter.h"

#include "KRACommon.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"
#include "KRArchivingUtils.h"
#include "KRRStroke.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "Class.h"
#include "Exception.h"
#include "Format.h"

#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <locale.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <strings.h>

namespace {

const char* xmlText(const xmlChar* text)
{
    return reinterpret_cast<const char*>(text);
}

xmlNsPtr currentNamespace()
{
    return gKRAXMLNS_STACK_TOP ? gKRAXMLNS_STACK_TOP->ns : nullptr;
}

[[noreturn]] void raiseSetFailure(const char* name)
{
    raiseException(ExceptionName::Generic, formatted("Failed to set %s attribute", name ? name : ""));
}

[[noreturn]] void raiseCreateFailure(const char* name)
{
    raiseException(ExceptionName::Generic, formatted("Failed to create %s element", name ? name : ""));
}

struct LibxmlBreak {
    const char* name;
    char16_t character;
    bool written;
};

const LibxmlBreak kLibxmlBreaks[] = {
    {"br", 0x000A, true},     {"pgbr", 0x0005, true},    {"crbr", 0x000D, true},
    {"lnbr", 0x2028, true},   {"parabr", 0x2029, true},  {"intratopicbr", 0x000B, false},
    {"sectbr", 0x0004, true}, {"layoutbr", 0x0007, true}, {"contbr", 0x000C, true},
    {"footnotebr", 0x0006, true}, {"tab", 0x0009, true},
};

const char* const kLibxmlBorderNames[] = {"top", "left", "bottom", "right", "between"};

/// The value of the attribute as a C string parse reads it: the first text child, in place.
const char* firstText(xmlNodePtr node, xmlNsPtr ns, const char* name)
{
    return AttributeFirstText(AttributeNamed(node, ns, name));
}

bool parseLong(const char* text, std::int32_t* out)
{
    if (!text)
        return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 0);
    if (end == text)
        return false;
    if (out)
        *out = std::int32_t(value);
    return true;
}

/// Documents always use a full stop, whatever the process locale.
locale_t libxmlCLocale()
{
    static locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

bool parseDouble(const char* text, double* out)
{
    if (!text)
        return false;
    char* end = nullptr;
    const double value = strtod_l(text, &end, libxmlCLocale());
    if (end == text)
        return false;
    if (out)
        *out = value;
    return true;
}

/// Stripped of leading line ends; blank runs that start with a line end are dropped.
QString textRun(xmlNodePtr child)
{
    const char* content = child->content ? xmlText(child->content) : "";
    if (content[0] == '\r' || content[0] == '\n') {
        bool blank = true;
        for (const char* p = content; *p; ++p) {
            if (!(*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) {
                blank = false;
                break;
            }
        }
        if (blank)
            return QString();
    }
    while (*content == '\r' || *content == '\n')
        ++content;
    return QString::fromUtf8(content);
}

bool isTextChild(xmlNodePtr child)
{
    return child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE;
}

bool appendBytes(char*& target, char* targetEnd, const char* bytes, std::size_t count)
{
    if (std::size_t(targetEnd - target) < count)
        return false;
    std::memcpy(target, bytes, count);
    target += count;
    return true;
}

} // namespace

// ---- attribute lookup and getters ---------------------------------------------------------------

const char* FastXMLAttrVal(xmlNodePtr node, const char* name, const char* namespaceURI)
{
    if (!node || !name || !namespaceURI)
        return nullptr;
    for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
        if (!attribute->ns || !attribute->ns->href)
            continue;
        if (std::strcmp(xmlText(attribute->name), name) == 0
            && std::strcmp(xmlText(attribute->ns->href), namespaceURI) == 0)
            return AttributeFirstText(attribute);
    }
    return nullptr;
}

xmlChar* ValueOfAttribute(xmlNodePtr node, xmlNsPtr ns, const char* name)
{
    xmlAttrPtr attribute = AttributeNamed(node, ns, name);
    if (!attribute)
        return nullptr;
    xmlChar* value = xmlNodeListGetString(node->doc, attribute->children, 1);
    return value ? value : xmlStrdup(BAD_CAST "");
}

QString CreateStringValueOfAttribute(xmlNodePtr node, xmlNsPtr ns, const char* name, const QString& defaultValue)
{
    xmlChar* value = ValueOfAttribute(node, ns, name);
    if (!value)
        return defaultValue;
    QString string = QString::fromUtf8(xmlText(value));
    xmlFree(value);
    return string;
}

QString StringValueOfAttribute(xmlNodePtr node, xmlNsPtr ns, const char* name, const QString& defaultValue)
{
    return CreateStringValueOfAttribute(node, ns, name, defaultValue);
}

bool GetIntValueOfAttribute(xmlNodePtr node, xmlNsPtr ns, const char* name, std::int32_t* out)
{
    return parseLong(firstText(node, ns, name), out);
}

std::int32_t IntValueOfAttribute(xmlNodePtr node, xmlNsPtr ns, const char* name, std::int32_t defaultValue)
{
    std::int32_t value = defaultValue;
    GetIntValueOfAttribute(node, ns, name, &value);
    return value;
}

bool GetFloatValueOfAttribute(xmlNodePtr node, xmlNsPtr ns, const char* name, double* out)
{
    const char* text = firstText(node, ns, name);
    if (!text)
        return false;
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v')
        ++text;
    if (*text == '+')
        ++text;
    const std::size_t length = std::strlen(text);
    double value = 0;
    if (length < 3)
        return parseDouble(text, out);
    if (strncasecmp(text, "NAN", 3) == 0)
        value = std::numeric_limits<double>::quiet_NaN();
    else if (strncasecmp(text, "INF", 3) == 0)
        value = std::numeric_limits<double>::infinity();
    else if (length == 3)
        return parseDouble(text, out);
    else if (strncasecmp(text, "-INF", 4) == 0)
        value = -std::numeric_limits<double>::infinity();
    else
        return parseDouble(text, out);
    if (out)
        *out = value;
    return true;
}

double FloatValueOfAttribute(xmlNodePtr node, xmlNsPtr ns, const char* name, double defaultValue)
{
    double value = defaultValue;
    GetFloatValueOfAttribute(node, ns, name, &value);
    return value;
}

namespace {

int indexOfValue(int count, const char* const* names, const xmlChar* value)
{
    if (!names || !value)
        return -1;
    for (int i = 0; i < count; ++i) {
        if (names[i] && std::strcmp(names[i], xmlText(value)) == 0)
            return i;
    }
    return -1;
}

int indexOfAttribute(int count, const char* const* names, xmlNodePtr node, xmlNsPtr ns, const char* name)
{
    xmlChar* value = ValueOfAttribute(node, ns, name);
    const int index = indexOfValue(count, names, value);
    if (value)
        xmlFree(value);
    return index;
}

} // namespace

int IndexOfNSAttributeValue(int count, const char* const* names, xmlNodePtr node, xmlNsPtr ns, const char* name)
{
    return indexOfAttribute(count, names, node, ns, name);
}

int IndexOfNSAttributeValue2(int count, const char* const* names, xmlNodePtr node, xmlNsPtr ns, const char* name,
                             const char* alternateName)
{
    if (AttributeNamed(node, ns, name))
        return indexOfAttribute(count, names, node, ns, name);
    return indexOfAttribute(count, names, node, ns, alternateName);
}

bool IndexOfAttributeValueOrIntegerValue(int count, const char* const* names, xmlNodePtr node, xmlNsPtr ns,
                                         const char* name, std::int32_t* out)
{
    const int index = indexOfAttribute(count, names, node, ns, name);
    if (index >= 0) {
        if (out)
            *out = index;
        return true;
    }
    return GetIntValueOfAttribute(node, ns, name, out);
}

bool IndexOfAttributeValueOrIntegerValue2(int count, const char* const* names, xmlNodePtr node, xmlNsPtr ns,
                                          const char* name, const char* alternateName, std::int32_t* out)
{
    const int index = IndexOfNSAttributeValue2(count, names, node, ns, name, alternateName);
    if (index >= 0) {
        if (out)
            *out = index;
        return true;
    }
    return GetIntValueOfAttribute(node, ns, name, out);
}

bool EnumerationForNSAttributeValue(int count, const KRWPxmlNameValuePair* pairs, xmlNodePtr node, xmlNsPtr ns,
                                    const char* name, std::int32_t* out)
{
    xmlChar* value = ValueOfAttribute(node, ns, name);
    if (!value)
        return false;
    for (int i = 0; pairs && i < count; ++i) {
        if (pairs[i].name && std::strcmp(pairs[i].name, xmlText(value)) == 0) {
            xmlFree(value);
            if (out)
                *out = pairs[i].value;
            return true;
        }
    }
    xmlFree(value);
    return GetIntValueOfAttribute(node, ns, name, out);
}

// ---- setters ------------------------------------------------------------------------------------

bool SetValueOfAttribute(xmlNodePtr node, xmlNsPtr ns, const char* name, const char* utf8Value)
{
    if (!node || !name || !xmlSetNsProp(node, ns, BAD_CAST name, BAD_CAST(utf8Value ? utf8Value : ""))) {
        KRU_CFAIL("Unable to create attribute\n");
        return false;
    }
    return true;
}

bool SetStringValueOfAttribute(xmlNodePtr node, xmlNsPtr ns, const char* name, const QString& string)
{
    CUTF8Converter<1024> converter(string);
    return SetValueOfAttribute(node, ns, name, converter.result() ? converter.result() : "");
}

bool SetBoolValueOfAttribute(xmlNodePtr node, xmlNsPtr ns, const char* name, bool value)
{
    if (!value) {
        if (node && name) {
            for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
                if (std::strcmp(xmlText(attribute->name), name) == 0 && NamespacesEqual(ns, attribute->ns)
                    && NamespacesEqual(attribute->ns, ns)) {
                    xmlRemoveProp(attribute);
                    break;
                }
            }
        }
        return true;
    }
    if (!node || !name || !xmlSetNsProp(node, ns, BAD_CAST name, BAD_CAST "true")) {
        KRU_CFAIL("Unable to create BOOL attribute\n");
        return false;
    }
    return true;
}

namespace {

void checkFormatted(int printed, std::size_t size)
{
    if (printed <= 0)
        KRU_CFAIL("snprintf printed zero characters?");
    else if (std::size_t(printed) >= size)
        KRU_CFAIL("buffer too small for snprintf");
}

} // namespace

bool SetIntValueOfAttribute(xmlNodePtr node, xmlNsPtr ns, const char* name, long value)
{
    char buffer[32];
    checkFormatted(std::snprintf(buffer, sizeof buffer, "%ld", value), sizeof buffer);
    if (!node || !name || !xmlSetNsProp(node, ns, BAD_CAST name, BAD_CAST buffer)) {
        KRU_CFAIL("Unable to create integer attribute\n");
        return false;
    }
    return true;
}

bool SetFloatValueOfAttribute(xmlNodePtr node, xmlNsPtr ns, const char* name, double value)
{
    char buffer[64];
    if (std::isnan(value))
        std::strcpy(buffer, "NAN");
    else if (std::isinf(value))
        std::strcpy(buffer, value > 0 ? "INF" : "-INF");
    else {
        // Seventeen significant digits, as "%.17g" in the C locale, so every double reads back.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::general, 17);
        const int printed = result.ec == std::errc() ? int(result.ptr - buffer) : int(sizeof buffer);
        checkFormatted(printed, sizeof buffer);
        *(result.ec == std::errc() ? result.ptr : buffer + sizeof buffer - 1) = 0;
    }
    if (!node || !name || !xmlSetNsProp(node, ns, BAD_CAST name, BAD_CAST buffer)) {
        KRU_CFAIL("Unable to create float attribute\n");
        return false;
    }
    return true;
}

void SetValueOfAttributeOrRaise(xmlNodePtr node, const char* name, const char* utf8Value)
{
    if (!SetValueOfAttribute(node, currentNamespace(), name, utf8Value))
        raiseSetFailure(name);
}

void SetStringValueOfNSAttributeOrRaise(xmlNodePtr node, xmlNsPtr ns, const char* name, const QString& string)
{
    if (!SetStringValueOfAttribute(node, ns, name, string))
        raiseSetFailure(name);
}

void SetStringValueOfAttributeOrRaise(xmlNodePtr node, const char* name, const QString& string)
{
    SetStringValueOfNSAttributeOrRaise(node, currentNamespace(), name, string);
}

void SetBoolValueOfNSAttributeOrRaise(xmlNodePtr node, xmlNsPtr ns, const char* name, bool value)
{
    if (!SetBoolValueOfAttribute(node, ns, name, value))
        raiseSetFailure(name);
}

void SetBoolValueOfAttributeOrRaise(xmlNodePtr node, const char* name, bool value)
{
    SetBoolValueOfNSAttributeOrRaise(node, currentNamespace(), name, value);
}

void SetIntValueOfNSAttributeOrRaise(xmlNodePtr node, xmlNsPtr ns, const char* name, long value)
{
    if (!SetIntValueOfAttribute(node, ns, name, value))
        raiseSetFailure(name);
}

void SetIntValueOfAttributeOrRaise(xmlNodePtr node, const char* name, long value)
{
    SetIntValueOfNSAttributeOrRaise(node, currentNamespace(), name, value);
}

void SetFloatValueOfNSAttributeOrRaise(xmlNodePtr node, xmlNsPtr ns, const char* name, double value)
{
    if (!SetFloatValueOfAttribute(node, ns, name, value))
        raiseSetFailure(name);
}

void SetFloatValueOfAttributeOrRaise(xmlNodePtr node, const char* name, double value)
{
    SetFloatValueOfNSAttributeOrRaise(node, currentNamespace(), name, value);
}

void SetIndexedNSAttributeValueOrRaise(xmlNodePtr node, xmlNsPtr ns, const char* name, int index, int count,
                                       const char* const* names)
{
    if (!names || index < 0 || index >= count)
        raiseException(ExceptionName::InternalInconsistency,
                       formatted("invalid index (%d) for \"%s\" attribute", index, name ? name : ""));
    SetValueOfNSAttributeOrRaise(node, ns, name, names[index]);
}

void SetIndexedAttributeValueOrRaise(xmlNodePtr node, const char* name, int index, int count,
                                     const char* const* names)
{
    SetIndexedNSAttributeValueOrRaise(node, currentNamespace(), name, index, count, names);
}

void SetEnumerationForNSAttributeValueOrRaise(xmlNodePtr node, xmlNsPtr ns, const char* name, std::int32_t value,
                                              int count, const KRWPxmlNameValuePair* pairs)
{
    for (int i = 0; pairs && i < count; ++i) {
        if (pairs[i].value == value) {
            SetValueOfNSAttributeOrRaise(node, ns, name, pairs[i].name);
            return;
        }
    }
    raiseException(ExceptionName::InternalInconsistency,
                   formatted("invalid value (%d) for \"%s\" attribute", int(value), name ? name : ""));
}

// ---- elements -----------------------------------------------------------------------------------

namespace {

bool elementMatches(xmlNodePtr node, xmlNsPtr ns, const char* name)
{
    return node->type == XML_ELEMENT_NODE && kraxmlNameIsSameOrRefVariant(xmlText(node->name), name)
           && NamespacesEqual(ns, node->ns);
}

} // namespace

xmlNodePtr FirstElementNamed(xmlNodePtr parent, xmlNsPtr ns, const char* name)
{
    if (!parent)
        return nullptr;
    for (xmlNodePtr child = parent->children; child; child = child->next) {
        if (elementMatches(child, ns, name))
            return child;
    }
    return nullptr;
}

xmlNodePtr NextElementNamed(xmlNodePtr element, xmlNsPtr ns, const char* name)
{
    for (xmlNodePtr next = element ? element->next : nullptr; next; next = next->next) {
        if (elementMatches(next, ns, name))
            return next;
    }
    return nullptr;
}

xmlNodePtr FirstElementNamed2(xmlNodePtr parent, xmlNsPtr ns, const char* name, const char* alternateName)
{
    if (!parent)
        return nullptr;
    for (xmlNodePtr child = parent->children; child; child = child->next) {
        if (elementMatches(child, ns, name) || elementMatches(child, ns, alternateName))
            return child;
    }
    return nullptr;
}

namespace {

const Class* registeredClassOf(xmlNodePtr node)
{
    if (node->type != XML_ELEMENT_NODE || !node->name || !node->name[0])
        return nullptr;
    return kraxmlClassForName(xmlText(node->name));
}

} // namespace

const Class* NextClassFromElementList(xmlNodePtr* cursor)
{
    if (!cursor)
        return nullptr;
    for (xmlNodePtr node = *cursor; node; node = node->next) {
        if (const Class* cls = registeredClassOf(node)) {
            *cursor = node;
            return cls;
        }
    }
    *cursor = nullptr;
    return nullptr;
}

const Class* NextSubclassOfClassFromElementList(const Class& baseClass, xmlNodePtr* cursor)
{
    if (!cursor)
        return nullptr;
    for (xmlNodePtr node = *cursor; node; node = node->next) {
        const Class* cls = registeredClassOf(node);
        if (cls && (cls == &baseClass || cls->isSubclassOf(baseClass))) {
            *cursor = node;
            return cls;
        }
    }
    *cursor = nullptr;
    return nullptr;
}

xmlNodePtr FirstNodeForXPathQuery(xmlDocPtr document, const char* expression)
{
    if (!document || !expression)
        return nullptr;
    xmlXPathContextPtr context = xmlXPathNewContext(document);
    if (!context)
        return nullptr;
    xmlNodePtr found = nullptr;
    if (xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST expression, context)) {
        if (result->nodesetval && result->nodesetval->nodeNr > 0)
            found = result->nodesetval->nodeTab[0];
        xmlXPathFreeObject(result);
    }
    xmlXPathFreeContext(context);
    return found;
}

xmlNodePtr CreateNSElementOrRaise(xmlNodePtr parent, xmlNsPtr ns, const char* name)
{
    xmlNodePtr node = parent && name ? xmlNewChild(parent, ns, BAD_CAST name, nullptr) : nullptr;
    if (!node)
        raiseCreateFailure(name);
    return node;
}

xmlNodePtr CreateElementOrRaise(xmlNodePtr parent, const char* name)
{
    return CreateNSElementOrRaise(parent, currentNamespace(), name);
}

xmlNodePtr CreateNSElementAtFrontOrRaise(xmlNodePtr parent, xmlNsPtr ns, const char* name)
{
    if (!parent || !parent->children)
        return CreateNSElementOrRaise(parent, ns, name);
    xmlNodePtr node = name ? xmlNewDocNode(parent->doc, ns, BAD_CAST name, nullptr) : nullptr;
    if (!node)
        raiseCreateFailure(name);
    if (!xmlAddNextSibling(parent->children, node)) {
        xmlFreeNode(node);
        raiseCreateFailure(name);
    }
    return node;
}

xmlNodePtr CreateElementNamed(xmlNodePtr parent, xmlNsPtr ns, const QString& name)
{
    CUTF8Converter<1024> converter(name);
    xmlNodePtr node = parent && converter.result() && converter.result()[0]
                          ? xmlNewChild(parent, ns, BAD_CAST converter.result(), nullptr)
                          : nullptr;
    if (!node)
        raiseException(ExceptionName::InternalInconsistency,
                       formatted("CreateElementNamed(%@) failed to create element\n", name));
    return node;
}

xmlNodePtr CreateElementForClass(const Class& cls, xmlNodePtr parent)
{
    const char* name = kraxmlNameForClass(cls);
    if (!parent || !name)
        return nullptr;
    // The name lookup falls back to the class's own name for a class without a registered one.
    if (cls.name().toUtf8() == name)
        KRULog(10, "Using class name for element name\n");
    return xmlNewChild(parent, currentNamespace(), BAD_CAST name, nullptr);
}

xmlNodePtr CreateElementForClassOrRaise(const Class& cls, xmlNodePtr parent)
{
    xmlNodePtr node = CreateElementForClass(cls, parent);
    if (!node)
        raiseException(ExceptionName::Generic, formatted("Failed to create element for class %@", cls.name()));
    return node;
}

// ---- text content -------------------------------------------------------------------------------

char16_t BreakFromElement(xmlNodePtr element)
{
    if (!element || element->type != XML_ELEMENT_NODE || !element->name || element->children
        || element->properties)
        return 0;
    for (const LibxmlBreak& entry : kLibxmlBreaks) {
        if (std::strcmp(entry.name, xmlText(element->name)) == 0)
            return entry.character;
    }
    return 0;
}

bool CreateBreakElement(char16_t character, xmlNodePtr parent)
{
    if (!parent)
        return false;
    for (const LibxmlBreak& entry : kLibxmlBreaks) {
        if (entry.written && entry.character == character)
            return xmlNewChild(parent, KeyrackNamespace, BAD_CAST entry.name, nullptr) != nullptr;
    }
    return false;
}

char16_t ConvertUTF16toUTF8ToBreak(const char16_t* sourceStart, const char16_t* sourceEnd, std::size_t* consumed,
                                   char* targetStart, char* targetEnd, std::size_t* written)
{
    const char16_t* source = sourceStart;
    char* target = targetStart;
    char16_t stop = 0;
    while (source < sourceEnd) {
        const char16_t unit = *source;
        if (unit < 0x20 || unit == 0x2028 || unit == 0x2029) {
            ++source;
            stop = unit;
            break;
        }
        char bytes[4];
        std::size_t count = 0;
        std::size_t units = 1;
        char32_t code = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF && source + 1 < sourceEnd && source[1] >= 0xDC00
            && source[1] <= 0xDFFF) {
            code = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(source[1]) - 0xDC00);
            units = 2;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // A lone surrogate has no UTF-8 form; its three-byte encoding would make the saved
            // document unreadable.
            code = 0xFFFD;
        }
        if (code < 0x80) {
            bytes[count++] = char(code);
        } else if (code < 0x800) {
            bytes[count++] = char(0xC0 | (code >> 6));
            bytes[count++] = char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            bytes[count++] = char(0xE0 | (code >> 12));
            bytes[count++] = char(0x80 | ((code >> 6) & 0x3F));
            bytes[count++] = char(0x80 | (code & 0x3F));
        } else {
            bytes[count++] = char(0xF0 | (code >> 18));
            bytes[count++] = char(0x80 | ((code >> 12) & 0x3F));
            bytes[count++] = char(0x80 | ((code >> 6) & 0x3F));
            bytes[count++] = char(0x80 | (code & 0x3F));
        }
        if (!appendBytes(target, targetEnd, bytes, count))
            break;
        source += units;
    }
    if (consumed)
        *consumed = std::size_t(source - sourceStart);
    if (written)
        *written = std::size_t(target - targetStart);
    return stop;
}

void WriteStringTextToElement(const QString& string, xmlNodePtr element, bool attributeFormAllowed)
{
    if (string.isNull() || !element)
        return;
    if (string.isEmpty()) {
        if (attributeFormAllowed)
            SetValueOfNSAttributeOrRaise(element, KRANamespace, "string", "");
        else
            CreateNSElementOrRaise(element, KeyrackNamespace, "string");
        return;
    }
    constexpr std::size_t kWindow = 256;
    const char16_t* units = reinterpret_cast<const char16_t*>(string.utf16());
    const std::size_t length = std::size_t(string.size());
    std::size_t position = 0;
    xmlNodePtr stringElement = nullptr;
    bool first = true;
    while (position < length) {
        char buffer[kWindow];
        std::size_t consumed = 0;
        std::size_t written = 0;
        std::size_t windowEnd = std::min(length, position + kWindow);
        // A pair split by the window's edge would read as two lone surrogates: keep it whole.
        if (windowEnd < length && windowEnd - position > 1 && QChar::isHighSurrogate(units[windowEnd - 1]))
            --windowEnd;
        const char16_t stop = ConvertUTF16toUTF8ToBreak(units + position, units + windowEnd, &consumed, buffer,
                                                        buffer + kWindow, &written);
        if (consumed == 0) {
            KRULog(10, "ConvertUTF16toUTF8() didn't consume any chars");
            return;
        }
        if (first && attributeFormAllowed && position + consumed == length && written <= 255 && stop == 0) {
            bool plain = true;
            for (std::size_t i = 0; i < written; ++i) {
                const auto byte = static_cast<unsigned char>(buffer[i]);
                if (byte < 0x20 || byte > 0x7F || byte == '"') {
                    plain = false;
                    break;
                }
            }
            if (plain) {
                buffer[written] = 0;
                SetValueOfNSAttributeOrRaise(element, KRANamespace, "string", buffer);
                return;
            }
        }
        first = false;
        if (!stringElement)
            stringElement = CreateNSElementOrRaise(element, KeyrackNamespace, "string");
        if (written > 0)
            xmlNodeAddContentLen(stringElement, BAD_CAST buffer, int(written));
        if (stop != 0 && !CreateBreakElement(stop, stringElement))
            KRULog(10, "Unrecognized break character");
        position += consumed;
    }
}

QString CreateStringTextFromElement(xmlNodePtr element)
{
    QString result = QStringLiteral("");
    if (!element)
        return result;
    for (xmlNodePtr child = element->children; child; child = child->next) {
        if (isTextChild(child)) {
            result += textRun(child);
        } else if (child->type == XML_ELEMENT_NODE) {
            if (const char16_t character = BreakFromElement(child)) {
                result += QChar(character);
                continue;
            }
            const char* name = child->name ? xmlText(child->name) : "";
            const Class* cls = name[0] ? kraxmlClassForName(name) : nullptr;
            if (!cls) {
                if (const char* className = FastXMLAttrVal(child, "krclass", KRANamespaceURI))
                    cls = kraxmlClassForName(className);
            }
            if (cls)
                KRULog(10, "CreateStringTextFromElement() skipping %@ from element <%s>", cls->name(), name);
            else
                KRULog(10, "CreateStringTextFromElement() skipping unknown element <%s>", name);
        } else if (child->type == XML_ENTITY_REF_NODE) {
            KRULog(10, "CreateStringTextFromElement() encountered XML_ENTITY_REF_NODE");
        }
    }
    return result;
}

QString CreateTextContentFromElement(xmlNodePtr element)
{
    QString result;
    if (!element)
        return result;
    for (xmlNodePtr child = element->children; child; child = child->next) {
        if (!isTextChild(child))
            continue;
        const QString run = textRun(child);
        if (!run.isEmpty())
            result = run;
    }
    return result;
}

QString CreateStringFromUnformattedNodeDump(xmlNodePtr node)
{
    if (!node)
        return QString();
    xmlBufferPtr buffer = xmlBufferCreate();
    if (!buffer)
        return QString();
    xmlNodeDump(buffer, node->doc, node, 0, 0);
    QString result = QString::fromUtf8(xmlText(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return result;
}

// ---- border strokes -----------------------------------------------------------------------------

bool ReadBorderStrokesArray(Ref<KRRStroke>* strokes, int count, KRAXMLUnarchiver& unarchiver, xmlNodePtr element)
{
    if (count > 5) {
        KRU_CFAIL("Too many strokes!");
        count = 5;
    }
    for (int i = 0; i < count; ++i)
        strokes[i] = nullptr;
    for (xmlNodePtr child = element ? element->children : nullptr; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || std::strcmp(xmlText(child->name), "strokestyle") != 0)
            continue;
        const int side = IndexOfAttributeValue(count, kLibxmlBorderNames, child, "side");
        if (side < 0)
            continue;
        Ref<KRRStroke> stroke = objectCast<KRRStroke>(
            KRRStroke::make()->initWithXMLUnarchiver(unarchiver, child, unarchiver.documentVersion()));
        if (stroke)
            strokes[side] = stroke;
    }
    return true;
}

void WriteBorderStrokesArray(const Ref<KRRStroke>* strokes, int count, KRAXMLArchiver& archiver, xmlNodePtr element)
{
    if (count > 5) {
        KRU_CFAIL("Too many strokes!");
        count = 5;
    }
    for (int i = 0; i < count; ++i) {
        if (!strokes[i])
            continue;
        xmlNodePtr child = CreateElementOrRaise(element, "strokestyle");
        strokes[i]->encodeWithXMLArchiver(archiver, child, archiver.documentVersion());
        SetValueOfAttributeOrRaise(child, "side", kLibxmlBorderNames[i]);
    }
}
