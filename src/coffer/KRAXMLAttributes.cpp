#include "KRAXMLAttributes.h"

#include "KRACommon.h"
#include "KRAInternal.h"
#include "KRAStringAdditions.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLCoding.h"
#include "KRAXMLSerialization.h"
#include "KRAXMLUnarchiver.h"
#include "KRArchivingUtils.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "Dictionary.h"
#include "Exception.h"
#include "Format.h"
#include "MutableDictionary.h"
#include "String.h"

#include <libxml/tree.h>
#include <libxml/valid.h>

#include <QDir>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <strings.h>

using kraxml_detail::AttributeText;
using kraxml_detail::prefixOf;
using kraxml_detail::text;
using kraxml_detail::uriOf;

namespace {

// ---- finding attributes -------------------------------------------------------------------------

enum class NsMode { Ns, NoNs, AnyNs };

bool hasUri(xmlNsPtr ns)
{
    return ns && ns->href;
}

/// The attribute itself (never a DTD declaration) without namespace, or whose namespace URI is
/// empty.
xmlAttrPtr noNsAttribute(xmlNodePtr node, const char* name)
{
    for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
        if (std::strcmp(text(attribute->name), name) != 0)
            continue;
        if (!attribute->ns || !attribute->ns->href || !attribute->ns->href[0])
            return attribute;
    }
    return nullptr;
}

xmlAttrPtr nsAttribute(xmlNodePtr node, const char* name, const char* uri)
{
    for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
        if (std::strcmp(text(attribute->name), name) == 0 && attribute->ns && attribute->ns->href
            && std::strcmp(text(attribute->ns->href), uri) == 0)
            return attribute;
    }
    return nullptr;
}

/// A found attribute's value as libxml2's getters answer it, when that is one piece of text or
/// CDATA (libxml2 would copy it; a piece without content answers no value, as its copy does) or
/// nothing at all (""). False for a value libxml2 joins from several pieces or entities.
bool valueInPlace(xmlAttrPtr attribute, AttributeText* out)
{
    const xmlNodePtr only = attribute->children;
    if (!only) {
        out->refer("");
        return true;
    }
    if (!only->next && (only->type == XML_TEXT_NODE || only->type == XML_CDATA_SECTION_NODE)) {
        out->refer(only->content ? text(only->content) : nullptr);
        return true;
    }
    return false;
}

/// Whether libxml2 could find a declared default for an attribute the element lacks: only
/// documents with a document type declaration have one.
bool mayHaveDeclaredDefaults(xmlNodePtr node)
{
    return node->doc && node->doc->intSubset;
}

/// The attribute's text as the namespace form reads it: what libxml2's getters answer, read in
/// place where they would copy one piece of text.
bool fetch(xmlNodePtr node, NsMode mode, xmlNsPtr ns, const char* name, AttributeText* out)
{
    if (!node || !name || node->type != XML_ELEMENT_NODE)
        return false;
    if (mode == NsMode::AnyNs) {
        for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
            if (std::strcmp(text(attribute->name), name) == 0) {
                if (!valueInPlace(attribute, out))
                    out->adopt(xmlGetProp(node, BAD_CAST name));
                return out->isPresent();
            }
        }
        if (mayHaveDeclaredDefaults(node))
            out->adopt(xmlGetProp(node, BAD_CAST name));
        return out->isPresent();
    }
    if (mode == NsMode::Ns && hasUri(ns)) {
        if (xmlAttrPtr attribute = nsAttribute(node, name, text(ns->href))) {
            if (!valueInPlace(attribute, out))
                out->adopt(xmlGetNsProp(node, BAD_CAST name, ns->href));
            return out->isPresent();
        }
        if (mayHaveDeclaredDefaults(node))
            out->adopt(xmlGetNsProp(node, BAD_CAST name, ns->href));
        return out->isPresent();
    }
    if (xmlAttrPtr attribute = noNsAttribute(node, name)) {
        if (!valueInPlace(attribute, out))
            out->adopt(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attribute)));
        return out->isPresent();
    }
    // What is left is a default that the DTD declares for the attribute.
    out->adopt(xmlGetNoNsProp(node, BAD_CAST name));
    return out->isPresent();
}

void removeAttribute(xmlNodePtr node, xmlNsPtr ns, const char* name)
{
    if (!node || !name)
        return;
    xmlAttrPtr attribute = hasUri(ns) ? nsAttribute(node, name, text(ns->href)) : noNsAttribute(node, name);
    if (attribute)
        xmlRemoveProp(attribute);
}

/// The room a text node has for a value of its own, NUL included.
constexpr std::size_t InlineTextRoom = 2 * sizeof(void*);

/// A new attribute with the value, as `xmlSetNsProp` makes it, but with a value shorter than
/// `InlineTextRoom` (`length`) kept in its text node itself, as libxml2's parser keeps short text:
/// most of an archive's values are short, and each would otherwise be a block of its own. Null
/// when libxml2 could not make a node.
xmlAttrPtr newShortTextAttribute(xmlNodePtr node, xmlNsPtr ns, const char* name, const char* value,
                                 std::size_t length)
{
    xmlDocPtr doc = node->doc;
    xmlAttrPtr attribute = xmlNewNsProp(node, ns, BAD_CAST name, nullptr);
    if (!attribute)
        return nullptr;
    xmlNodePtr textNode = xmlNewDocText(doc, nullptr);
    if (!textNode) {
        xmlRemoveProp(attribute);
        return nullptr;
    }
    static_assert(sizeof(textNode->properties) + sizeof(textNode->nsDef) == InlineTextRoom);
    textNode->content = reinterpret_cast<xmlChar*>(&textNode->properties);
    std::memcpy(textNode->content, value, length);
    textNode->content[length] = 0;
    textNode->parent = reinterpret_cast<xmlNodePtr>(attribute);
    attribute->children = attribute->last = textNode;
    // libxml2 tells the document of an identifier only when it makes the attribute with its
    // value, and this one was made without.
    if (xmlIsID(doc, node, attribute) == 1)
        xmlAddID(nullptr, doc, BAD_CAST value, attribute);
    return attribute;
}

bool setText(xmlNodePtr node, xmlNsPtr ns, const char* name, const char* value)
{
    if (!node || !name)
        return false;
    // A new attribute with a short value is made here; every other case (an attribute the
    // element has already, which is replaced, a namespace without URI, no value) is libxml2's.
    // The length is looked at first and no further than the room: a long value goes to libxml2
    // without a walk over the attributes, which libxml2 walks again.
    if (value && node->type == XML_ELEMENT_NODE && (!ns || hasUri(ns))) {
        const std::size_t length = strnlen(value, InlineTextRoom);
        if (length < InlineTextRoom
            && !(ns ? nsAttribute(node, name, text(ns->href)) : noNsAttribute(node, name))
            && newShortTextAttribute(node, ns, name, value, length))
            return true;
    }
    return xmlSetNsProp(node, ns, BAD_CAST name, BAD_CAST value) != nullptr;
}

// ---- conversions --------------------------------------------------------------------------------

locale_t cLocale()
{
    static locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool parseBool(const char* text, bool* value)
{
    if (!text)
        return false;
    struct Word {
        const char* text;
        bool value;
        bool ignoreCase;
    };
    static const Word words[] = {{"TRUE", true, true}, {"FALSE", false, true}, {"1", true, false},
                                 {"0", false, false},  {"y", true, true},      {"n", false, true},
                                 {"t", true, true},    {"f", false, true},     {"yes", true, true},
                                 {"no", false, true}};
    for (const Word& word : words) {
        const bool same =
            word.ignoreCase ? strcasecmp_l(text, word.text, cLocale()) == 0 : std::strcmp(text, word.text) == 0;
        if (same) {
            *value = word.value;
            return true;
        }
    }
    return false;
}

template <class V>
bool parseSigned(const char* text, V* value)
{
    if (!text || !*text)
        return false;
    // Plain decimal digits, as archives write them, are read directly; signs, blanks, long
    // numbers and anything wrong go to the C library, which decides what they mean.
    {
        const char* p = text + (*text == '-');
        long long parsed = 0;
        int digits = 0;
        while (digits < 18 && unsigned(*p - '0') < 10u) {
            parsed = parsed * 10 + (*p++ - '0');
            ++digits;
        }
        if (digits > 0 && !*p) {
            if (*text == '-')
                parsed = -parsed;
            if (parsed > std::numeric_limits<V>::max())
                parsed = std::numeric_limits<V>::max();
            if (parsed < std::numeric_limits<V>::min())
                parsed = std::numeric_limits<V>::min();
            *value = V(parsed);
            return true;
        }
    }
    char* end = nullptr;
    errno = 0;
    long long parsed = std::strtoll(text, &end, 10);
    if (end == text || *end)
        return false;
    // Out of range values clamp, as the conversion of the type's own width would.
    if (parsed > std::numeric_limits<V>::max())
        parsed = std::numeric_limits<V>::max();
    if (parsed < std::numeric_limits<V>::min())
        parsed = std::numeric_limits<V>::min();
    *value = V(parsed);
    return true;
}

template <class V>
bool parseUnsigned(const char* text, V* value)
{
    if (!text || !*text)
        return false;
    const char* p = text;
    while (isBlank(*p))
        ++p;
    const bool negative = *p == '-';
    char* end = nullptr;
    errno = 0;
    unsigned long long parsed = std::strtoull(text, &end, 10);
    if (end == text || *end)
        return false;
    const bool overflow = errno == ERANGE;
    if (overflow) {
        *value = std::numeric_limits<V>::max();
        return true;
    }
    if (negative) {
        // A minus sign wraps, as strtoul of the type's width does: -m becomes 2^bits - m; a
        // magnitude beyond the type clamps to its maximum.
        const unsigned long long magnitude = 0ULL - parsed;
        if (magnitude > std::numeric_limits<V>::max()) {
            *value = std::numeric_limits<V>::max();
            return true;
        }
        *value = V(V(0) - V(magnitude));
        return true;
    }
    *value = parsed > std::numeric_limits<V>::max() ? std::numeric_limits<V>::max() : V(parsed);
    return true;
}

bool parseDouble(const char* text, double* value)
{
    if (!text)
        return false;
    const char* p = text;
    while (isBlank(*p))
        ++p;
    if (*p == '+')
        ++p;
    const std::size_t remaining = std::strlen(p);
    if (remaining >= 3) {
        // Prefix tests: a longer word that starts with these letters reads the same. Letter case
        // is the C locale's: a Turkish process would not match "inf" to "INF".
        if (strncasecmp_l(p, "NAN", 3, cLocale()) == 0) {
            *value = std::nan("");
            return true;
        }
        if (strncasecmp_l(p, "INF", 3, cLocale()) == 0) {
            *value = HUGE_VAL;
            return true;
        }
        if (remaining > 3 && strncasecmp_l(p, "-INF", 4, cLocale()) == 0) {
            *value = -HUGE_VAL;
            return true;
        }
    }
    if (!*p)
        return false;
    char* end = nullptr;
    const double parsed = strtod_l(p, &end, cLocale());
    if (end == p || *end)
        return false;
    *value = parsed;
    return true;
}

int formatDouble(double value, int precision, char* buffer, std::size_t size)
{
    const char* special = nullptr;
    if (std::isnan(value))
        special = "NAN";
    else if (std::isinf(value))
        special = value > 0 ? "INF" : "-INF";
    if (special) {
        const int length = int(std::strlen(special));
        if (size)
            std::snprintf(buffer, size, "%s", special);
        return length;
    }
    // to_chars is the C locale's "%.*g" whatever locale the process runs in.
    char local[64];
    const auto result = std::to_chars(local, local + sizeof local, value, std::chars_format::general, precision);
    const int length = int(result.ptr - local);
    if (size) {
        const std::size_t copied = std::min<std::size_t>(std::size_t(length), size - 1);
        std::memcpy(buffer, local, copied);
        buffer[copied] = 0;
    }
    return length;
}

/// snprintf's answer for text already made: the whole length, with as much as fits copied and
/// terminated.
int copyFormatted(const char* text, std::size_t length, char* buffer, std::size_t size)
{
    if (size) {
        const std::size_t copied = std::min(length, size - 1);
        std::memcpy(buffer, text, copied);
        buffer[copied] = 0;
    }
    return int(length);
}

/// The decimal digits of an integer, as "%ld" and its kin write them, without the formatter's
/// parsing of a format for every attribute an archive writes.
template <class V>
int formatInteger(V value, char* buffer, std::size_t size)
{
    char local[24];
    const auto result = std::to_chars(local, local + sizeof local, value);
    return copyFormatted(local, std::size_t(result.ptr - local), buffer, size);
}

// ---- per-type traits ----------------------------------------------------------------------------

struct BoolTraits {
    using Value = bool;
    static constexpr const char* setterName = "kraxmlSetBoolProp";
    static bool parse(const char* text, bool* value) { return parseBool(text, value); }
    static int format(bool value, char* buffer, std::size_t size) { return copyFormatted(value ? "true" : "false", value ? 4 : 5, buffer, size); }
};
struct LongTraits {
    using Value = std::int32_t;
    static constexpr const char* setterName = "kraxmlSetLongProp";
    static bool parse(const char* text, Value* value) { return parseSigned(text, value); }
    static int format(Value value, char* buffer, std::size_t size) { return formatInteger(value, buffer, size); }
};
struct UnsignedLongTraits {
    using Value = std::uint32_t;
    static constexpr const char* setterName = "kraxmlSetUnsignedLongProp";
    static bool parse(const char* text, Value* value) { return parseUnsigned(text, value); }
    static int format(Value value, char* buffer, std::size_t size) { return formatInteger(value, buffer, size); }
};
struct LongLongTraits {
    using Value = std::int64_t;
    static constexpr const char* setterName = "kraxmlSetLongLongProp";
    static bool parse(const char* text, Value* value) { return parseSigned(text, value); }
    static int format(Value value, char* buffer, std::size_t size) { return formatInteger(value, buffer, size); }
};
struct UnsignedLongLongTraits {
    using Value = std::uint64_t;
    static constexpr const char* setterName = "kraxmlSetUnsignedLongLongProp";
    static bool parse(const char* text, Value* value) { return parseUnsigned(text, value); }
    static int format(Value value, char* buffer, std::size_t size) { return formatInteger(value, buffer, size); }
};
struct FloatTraits {
    using Value = float;
    static constexpr const char* setterName = "kraxmlSetFloatNsProp";
    static bool parse(const char* text, float* value)
    {
        double parsed;
        if (!parseDouble(text, &parsed))
            return false;
        *value = float(parsed);
        return true;
    }
    static int format(float value, char* buffer, std::size_t size) { return formatDouble(value, 8, buffer, size); }
};
struct DoubleTraits {
    using Value = double;
    static constexpr const char* setterName = "kraxmlSetDoubleProp";
    static bool parse(const char* text, double* value) { return parseDouble(text, value); }
    static int format(double value, char* buffer, std::size_t size) { return formatDouble(value, 17, buffer, size); }
};

template <class Tr>
bool getValue(xmlNodePtr node, NsMode mode, xmlNsPtr ns, const char* name, typename Tr::Value* value)
{
    AttributeText textValue;
    if (!fetch(node, mode, ns, name, &textValue))
        return false;
    typename Tr::Value parsed{};
    if (!Tr::parse(textValue.get(), &parsed))
        return false;
    if (value)
        *value = parsed;
    return true;
}

template <class Tr>
typename Tr::Value getDefault(xmlNodePtr node, NsMode mode, xmlNsPtr ns, const char* name, typename Tr::Value def)
{
    typename Tr::Value value = def;
    return getValue<Tr>(node, mode, ns, name, &value) ? value : def;
}

template <class Tr>
bool setValue(xmlNodePtr node, xmlNsPtr ns, const char* name, typename Tr::Value value)
{
    char buffer[64];
    const int length = Tr::format(value, buffer, sizeof buffer);
    KRU_CASSERT(length > 0, "snprintf printed zero characters? in %s", Tr::setterName);
    KRU_CASSERT(length < int(sizeof buffer), "buffer to small for snprintf in %s", Tr::setterName);
    return setText(node, ns, name, buffer);
}

template <class Tr>
bool setDefault(xmlNodePtr node, xmlNsPtr ns, const char* name, typename Tr::Value value, typename Tr::Value def)
{
    if (value == def) {
        removeAttribute(node, ns, name);
        return true;
    }
    return setValue<Tr>(node, ns, name, value);
}

[[noreturn]] void raiseNsFailure(const char* function, xmlNodePtr node, xmlNsPtr ns, const char* name)
{
    raiseException(ExceptionName::Generic,
                   formatted("%s(%p, (%s==%s), %s, something else) failed to set property.", function,
                             static_cast<const void*>(node), prefixOf(ns), uriOf(ns), name ? name : ""));
}
[[noreturn]] void raiseNoNsFailure(const char* format, xmlNodePtr node, const char* name)
{
    raiseException(ExceptionName::Generic, formatted(format, static_cast<const void*>(node), name ? name : ""));
}

// ---- strings ------------------------------------------------------------------------------------

bool parseString(const char* value, QString* out)
{
    if (!value)
        return false;
    // Most values are short ASCII, whose UTF-8 form is their units: widened in one pass, without
    // the validity check and the decoder any other byte needs.
    const char* end = value;
    while (static_cast<unsigned char>(*end) - 1u < 0x7Fu)
        ++end;
    if (!*end) {
        *out = end == value ? QStringLiteral("") : QString::fromLatin1(value, end - value);
        return true;
    }
    if (!xmlCheckUTF8(BAD_CAST value))
        return false;
    *out = stringWithUtf8Text(QByteArrayView(value));
    return true;
}

/// A fetched attribute's text as a string into `value`, which is left alone when the text is not
/// UTF-8.
bool takeString(const AttributeText& textValue, QString* value)
{
    QString parsed;
    if (!parseString(textValue.get(), &parsed))
        return false;
    if (value)
        *value = parsed.isNull() ? QStringLiteral("") : std::move(parsed);
    return true;
}

bool getString(xmlNodePtr node, NsMode mode, xmlNsPtr ns, const char* name, QString* value)
{
    AttributeText textValue;
    if (!fetch(node, mode, ns, name, &textValue))
        return false;
    return takeString(textValue, value);
}

bool setString(xmlNodePtr node, xmlNsPtr ns, const char* name, const QString& value)
{
    // Most values an archive writes are short ASCII: their UTF-8 form is their units as bytes,
    // made on the stack instead of in a new byte array for each attribute.
    constexpr qsizetype ShortText = 256;
    if (value.size() < ShortText) {
        char bytes[ShortText];
        const QChar* units = value.constData();
        const qsizetype length = value.size();
        qsizetype i = 0;
        for (; i < length && units[i].unicode() < 0x80; ++i)
            bytes[i] = char(units[i].unicode());
        if (i == length) {
            bytes[length] = 0;
            return setText(node, ns, name, bytes);
        }
    }
    return setText(node, ns, name, value.toUtf8().constData());
}

bool stringDefaultEquals(const QString& value, const QString& def)
{
    // The default is asked whether it equals the value: a missing one never does.
    return !def.isNull() && !value.isNull() && def == value;
}

} // namespace

// ---- the generated family -----------------------------------------------------------------------

#define KRA_DEFINE_ATTRIBUTE_GETTERS(W, Tr)                                                                             \
    bool kraxmlGet##W##NsProp(xmlNodePtr node, xmlNsPtr ns, const char* name, Tr::Value* value)                       \
    {                                                                                                                  \
        return getValue<Tr>(node, NsMode::Ns, ns, name, value);                                                       \
    }                                                                                                                  \
    bool kraxmlGet##W##NoNsProp(xmlNodePtr node, const char* name, Tr::Value* value)                                  \
    {                                                                                                                  \
        return getValue<Tr>(node, NsMode::NoNs, nullptr, name, value);                                                \
    }                                                                                                                  \
    bool kraxmlXmlCharTo##W(const char* text, Tr::Value* value)                                                       \
    {                                                                                                                  \
        Tr::Value parsed{};                                                                                            \
        if (!Tr::parse(text, &parsed))                                                                                 \
            return false;                                                                                              \
        *value = parsed;                                                                                               \
        return true;                                                                                                   \
    }                                                                                                                  \
    int kraxml##W##ToXmlChar(Tr::Value value, char* buffer, std::size_t size)                                         \
    {                                                                                                                  \
        return Tr::format(value, buffer, size);                                                                        \
    }

#define KRA_DEFINE_ATTRIBUTE_FAMILY(W, Tr)                                                                              \
    KRA_DEFINE_ATTRIBUTE_GETTERS(W, Tr)                                                                                \
    bool kraxmlGet##W##AnyNsProp(xmlNodePtr node, const char* name, Tr::Value* value)                                 \
    {                                                                                                                  \
        return getValue<Tr>(node, NsMode::AnyNs, nullptr, name, value);                                               \
    }                                                                                                                  \
    Tr::Value kraxml##W##NsPropDefault(xmlNodePtr node, xmlNsPtr ns, const char* name, Tr::Value def)                 \
    {                                                                                                                  \
        return getDefault<Tr>(node, NsMode::Ns, ns, name, def);                                                       \
    }                                                                                                                  \
    Tr::Value kraxml##W##NoNsPropDefault(xmlNodePtr node, const char* name, Tr::Value def)                            \
    {                                                                                                                  \
        return getDefault<Tr>(node, NsMode::NoNs, nullptr, name, def);                                                \
    }                                                                                                                  \
    Tr::Value kraxml##W##AnyNsPropDefault(xmlNodePtr node, const char* name, Tr::Value def)                           \
    {                                                                                                                  \
        return getDefault<Tr>(node, NsMode::AnyNs, nullptr, name, def);                                               \
    }                                                                                                                  \
    bool kraxmlSet##W##NsProp(xmlNodePtr node, xmlNsPtr ns, const char* name, Tr::Value value)                        \
    {                                                                                                                  \
        return setValue<Tr>(node, ns, name, value);                                                                   \
    }                                                                                                                  \
    bool kraxmlSet##W##NoNsProp(xmlNodePtr node, const char* name, Tr::Value value)                                   \
    {                                                                                                                  \
        return setValue<Tr>(node, nullptr, name, value);                                                              \
    }                                                                                                                  \
    bool kraxmlSet##W##NsPropDefault(xmlNodePtr node, xmlNsPtr ns, const char* name, Tr::Value value, Tr::Value def)  \
    {                                                                                                                  \
        return setDefault<Tr>(node, ns, name, value, def);                                                            \
    }                                                                                                                  \
    bool kraxmlSet##W##NoNsPropDefault(xmlNodePtr node, const char* name, Tr::Value value, Tr::Value def)             \
    {                                                                                                                  \
        return setDefault<Tr>(node, nullptr, name, value, def);                                                       \
    }                                                                                                                  \
    bool kraxmlSet##W##NsPropOrRaise(xmlNodePtr node, xmlNsPtr ns, const char* name, Tr::Value value)                 \
    {                                                                                                                  \
        if (!setValue<Tr>(node, ns, name, value))                                                                     \
            raiseNsFailure("kraxmlSet" #W "NsPropOrRaise", node, ns, name);                                           \
        return true;                                                                                                   \
    }                                                                                                                  \
    bool kraxmlSet##W##NoNsPropOrRaise(xmlNodePtr node, const char* name, Tr::Value value)                            \
    {                                                                                                                  \
        if (!setValue<Tr>(node, nullptr, name, value))                                                                \
            raiseNoNsFailure("kraxmlSet" #W "NoNsPropOrRaise(%p, %s, something else) failed to set property.", node, \
                             name);                                                                                    \
        return true;                                                                                                   \
    }                                                                                                                  \
    bool kraxmlSet##W##NsPropDefaultOrRaise(xmlNodePtr node, xmlNsPtr ns, const char* name, Tr::Value value,          \
                                            Tr::Value def)                                                             \
    {                                                                                                                  \
        if (!setDefault<Tr>(node, ns, name, value, def))                                                              \
            raiseNsFailure("kraxmlSet" #W "NsPropOrRaise", node, ns, name);                                    \
        return true;                                                                                                   \
    }                                                                                                                  \
    bool kraxmlSet##W##NoNsPropDefaultOrRaise(xmlNodePtr node, const char* name, Tr::Value value, Tr::Value def)      \
    {                                                                                                                  \
        if (!setDefault<Tr>(node, nullptr, name, value, def))                                                         \
            raiseNoNsFailure("kraxmlSet" #W "NsPropDefaultOrRaise(%p, %s, something else, something else) failed to " \
                             "set property.",                                                                          \
                             node, name);                                                                              \
        return true;                                                                                                   \
    }

KRA_DEFINE_ATTRIBUTE_FAMILY(Bool, BoolTraits)
KRA_DEFINE_ATTRIBUTE_FAMILY(Long, LongTraits)
KRA_DEFINE_ATTRIBUTE_FAMILY(UnsignedLong, UnsignedLongTraits)
KRA_DEFINE_ATTRIBUTE_FAMILY(LongLong, LongLongTraits)
KRA_DEFINE_ATTRIBUTE_FAMILY(UnsignedLongLong, UnsignedLongLongTraits)
KRA_DEFINE_ATTRIBUTE_FAMILY(Double, DoubleTraits)
KRA_DEFINE_ATTRIBUTE_GETTERS(Float, FloatTraits)

bool kraxmlSetFloatNsProp(xmlNodePtr node, xmlNsPtr ns, const char* name, float value)
{
    return setValue<FloatTraits>(node, ns, name, value);
}

// ---- strings ------------------------------------------------------------------------------------

bool kraxmlGetNSStringNsProp(xmlNodePtr node, xmlNsPtr ns, const char* name, QString* value)
{
    AttributeText textValue;
    if (!fetch(node, NsMode::Ns, ns, name, &textValue)) {
        // A value asked for in a namespace and not found there is cleared.
        if (value && hasUri(ns))
            *value = QString();
        return false;
    }
    return takeString(textValue, value);
}
bool kraxmlGetNSStringNoNsProp(xmlNodePtr node, const char* name, QString* value)
{
    return getString(node, NsMode::NoNs, nullptr, name, value);
}
bool kraxmlGetNSStringAnyNsProp(xmlNodePtr node, const char* name, QString* value)
{
    return getString(node, NsMode::AnyNs, nullptr, name, value);
}
QString kraxmlNSStringNsPropDefault(xmlNodePtr node, xmlNsPtr ns, const char* name, const QString& def)
{
    QString value;
    return getString(node, NsMode::Ns, ns, name, &value) ? value : def;
}
QString kraxmlNSStringNoNsPropDefault(xmlNodePtr node, const char* name, const QString& def)
{
    QString value;
    return getString(node, NsMode::NoNs, nullptr, name, &value) ? value : def;
}
QString kraxmlNSStringAnyNsPropDefault(xmlNodePtr node, const char* name, const QString& def)
{
    QString value;
    return getString(node, NsMode::AnyNs, nullptr, name, &value) ? value : def;
}
bool kraxmlSetNSStringNsProp(xmlNodePtr node, xmlNsPtr ns, const char* name, const QString& value)
{
    return setString(node, ns, name, value);
}
bool kraxmlSetNSStringNoNsProp(xmlNodePtr node, const char* name, const QString& value)
{
    return setString(node, nullptr, name, value);
}
bool kraxmlSetNSStringNsPropDefault(xmlNodePtr node, xmlNsPtr ns, const char* name, const QString& value,
                                    const QString& def)
{
    if (stringDefaultEquals(value, def)) {
        removeAttribute(node, ns, name);
        return true;
    }
    return setString(node, ns, name, value);
}
bool kraxmlSetNSStringNoNsPropDefault(xmlNodePtr node, const char* name, const QString& value, const QString& def)
{
    return kraxmlSetNSStringNsPropDefault(node, nullptr, name, value, def);
}
bool kraxmlSetNSStringNsPropOrRaise(xmlNodePtr node, xmlNsPtr ns, const char* name, const QString& value)
{
    if (!setString(node, ns, name, value))
        raiseNsFailure("kraxmlSetNSStringNsPropOrRaise", node, ns, name);
    return true;
}
bool kraxmlSetNSStringNoNsPropOrRaise(xmlNodePtr node, const char* name, const QString& value)
{
    if (!setString(node, nullptr, name, value))
        raiseNoNsFailure("kraxmlSetNSStringNoNsPropOrRaise(%p, %s, something else) failed to set property.", node, name);
    return true;
}
bool kraxmlSetNSStringNsPropDefaultOrRaise(xmlNodePtr node, xmlNsPtr ns, const char* name, const QString& value,
                                           const QString& def)
{
    if (!kraxmlSetNSStringNsPropDefault(node, ns, name, value, def))
        raiseNsFailure("kraxmlSetNSStringNsPropOrRaise", node, ns, name);
    return true;
}
bool kraxmlSetNSStringNoNsPropDefaultOrRaise(xmlNodePtr node, const char* name, const QString& value,
                                             const QString& def)
{
    if (!kraxmlSetNSStringNsPropDefault(node, nullptr, name, value, def))
        raiseNoNsFailure("kraxmlSetNSStringNsPropDefaultOrRaise(%p, %s, something else, something else) failed to set "
                         "property.",
                         node, name);
    return true;
}
bool kraxmlXmlCharToNSString(const char* text, QString* value)
{
    return parseString(text, value);
}
int kraxmlNSStringToXmlChar(const QString& value, char* buffer, std::size_t size)
{
    const QByteArray utf8 = value.toUtf8();
    const std::size_t length = std::min<std::size_t>(std::size_t(utf8.size()), size);
    std::memcpy(buffer, utf8.constData(), length);
    buffer[length] = 0;
    return int(length);
}

void kraxmlSetNsPropOrRaise(xmlNodePtr node, xmlNsPtr ns, const char* name, const char* value)
{
    if (!setText(node, ns, name, value ? value : ""))
        raiseNsFailure("kraxmlSetNsPropOrRaise", node, ns, name);
}

QString KRACreateStringValueOfAttribute(xmlNodePtr node, xmlNsPtr ns, const char* name, const QString& defaultValue)
{
    AttributeText value;
    const bool found = ns ? fetch(node, NsMode::Ns, ns, name, &value) : fetch(node, NsMode::AnyNs, nullptr, name, &value);
    return found ? stringWithUtf8Text(QByteArrayView(value.get())) : defaultValue;
}

bool NamespacesEqual(xmlNsPtr a, xmlNsPtr b)
{
    if (a && a->href)
        return b && b->href && std::strcmp(text(a->href), text(b->href)) == 0;
    return !b || !b->href;
}

xmlAttrPtr AttributeNamed(xmlNodePtr node, xmlNsPtr ns, const char* name)
{
    if (!node || !name || node->type != XML_ELEMENT_NODE)
        return nullptr;
    if (hasUri(ns)) {
        if (xmlAttrPtr attribute = nsAttribute(node, name, text(ns->href)))
            return attribute;
        if (!NamespacesEqual(ns, node->ns))
            return nullptr;
    }
    for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
        if (std::strcmp(text(attribute->name), name) == 0)
            return attribute;
    }
    return nullptr;
}

const char* AttributeFirstText(xmlAttrPtr attribute)
{
    if (!attribute)
        return nullptr;
    for (xmlNodePtr child = attribute->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE)
            return child->content ? text(child->content) : "";
    }
    return "";
}

bool BoolValueOfAttribute(xmlNodePtr node, xmlNsPtr ns, const char* name, bool defaultValue)
{
    const char* value = AttributeFirstText(AttributeNamed(node, ns, name));
    if (!value)
        return defaultValue;
    struct Word {
        const char* text;
        bool value;
    };
    static const Word words[] = {{"TRUE", true}, {"FALSE", false}, {"YES", true}, {"NO", false}};
    for (const Word& word : words) {
        if (strcasecmp_l(value, word.text, cLocale()) == 0)
            return word.value;
    }
    if (std::strcmp(value, "1") == 0)
        return true;
    if (std::strcmp(value, "0") == 0)
        return false;
    return defaultValue;
}

int IndexOfAttributeValue(int count, const char* const* names, xmlNodePtr node, const char* name)
{
    AttributeText text;
    if (!names || !fetch(node, NsMode::AnyNs, nullptr, name, &text))
        return -1;
    for (int i = 0; i < count; ++i) {
        if (names[i] && std::strcmp(text.get(), names[i]) == 0)
            return i;
    }
    return -1;
}

void SetValueOfNSAttributeOrRaise(xmlNodePtr node, xmlNsPtr ns, const char* name, const char* utf8Value)
{
    if (!setText(node, ns, name, utf8Value ? utf8Value : ""))
        raiseException(ExceptionName::Generic, formatted("Failed to set %s attribute", name ? name : ""));
}

void SetValueOfNSAttributeOrRaise(xmlNodePtr node, xmlNsPtr ns, const char* name, const QString& value)
{
    SetValueOfNSAttributeOrRaise(node, ns, name, value.toUtf8().constData());
}

// ---- child lookups ------------------------------------------------------------------------------

bool kraxmlNameIsSameOrRefVariant(const char* nodeName, const char* name)
{
    if (!nodeName || !name)
        return !nodeName && !name;
    const std::size_t length = std::strlen(name);
    if (std::strncmp(nodeName, name, length) != 0)
        return false;
    return nodeName[length] == 0 || std::strcmp(nodeName + length, "-ref") == 0;
}

bool kraxmlNsEqual(xmlNsPtr a, xmlNsPtr b)
{
    if (!a || !b)
        return !a && !b;
    if (!a->href || !b->href)
        return a->href == b->href;
    return xmlStrEqual(a->href, b->href);
}

namespace {

bool namespaceMatches(xmlNodePtr element, xmlNsPtr ns)
{
    if (!ns)
        return element->ns == nullptr;
    return element->ns && element->ns->href && ns->href && xmlStrEqual(element->ns->href, ns->href);
}

bool matches(xmlNodePtr candidate, bool useNs, xmlNsPtr ns, const char* name, bool exact)
{
    if (candidate->type != XML_ELEMENT_NODE || !candidate->name)
        return false;
    const char* candidateName = text(candidate->name);
    const bool nameMatches = exact ? (name && std::strcmp(candidateName, name) == 0)
                                   : kraxmlNameIsSameOrRefVariant(candidateName, name);
    return nameMatches && (!useNs || namespaceMatches(candidate, ns));
}

xmlNodePtr nth(xmlNodePtr first, bool useNs, xmlNsPtr ns, const char* name, int n)
{
    for (xmlNodePtr child = first; child; child = child->next) {
        if (matches(child, useNs, ns, name, false) && n-- == 0)
            return child;
    }
    return nullptr;
}

int count(xmlNodePtr node, bool useNs, xmlNsPtr ns, const char* name)
{
    if (!node)
        return 0;
    int result = 0;
    for (xmlNodePtr child = node->children; child; child = child->next)
        result += matches(child, useNs, ns, name, true) ? 1 : 0;
    return result;
}

} // namespace

xmlNodePtr kraxmlFirstChildNamed(xmlNodePtr node, const char* name)
{
    return node ? nth(node->children, false, nullptr, name, 0) : nullptr;
}
xmlNodePtr kraxmlFirstChildNsNamed(xmlNodePtr node, xmlNsPtr ns, const char* name)
{
    return node ? nth(node->children, true, ns, name, 0) : nullptr;
}
xmlNodePtr kraxmlNthChildNamed(xmlNodePtr node, const char* name, int n)
{
    return node && n >= 0 ? nth(node->children, false, nullptr, name, n) : nullptr;
}
xmlNodePtr kraxmlNthChildNsNamed(xmlNodePtr node, xmlNsPtr ns, const char* name, int n)
{
    return node && n >= 0 ? nth(node->children, true, ns, name, n) : nullptr;
}
xmlNodePtr kraxmlNextSiblingNamed(xmlNodePtr node, const char* name)
{
    return node ? nth(node->next, false, nullptr, name, 0) : nullptr;
}
xmlNodePtr kraxmlNextSiblingNsNamed(xmlNodePtr node, xmlNsPtr ns, const char* name)
{
    return node ? nth(node->next, true, ns, name, 0) : nullptr;
}
int kraxmlCountChildrenNamed(xmlNodePtr node, const char* name)
{
    return count(node, false, nullptr, name);
}
int kraxmlCountChildrenNsNamed(xmlNodePtr node, xmlNsPtr ns, const char* name)
{
    return count(node, true, ns, name);
}
int kraxmlCountChildElements(xmlNodePtr node)
{
    int result = 0;
    for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next)
        result += child->type == XML_ELEMENT_NODE ? 1 : 0;
    return result;
}
xmlNodePtr kraxmlFirstNonTextChild(xmlNodePtr node)
{
    for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next) {
        if (child->type != XML_TEXT_NODE)
            return child;
    }
    return nullptr;
}

// ---- points, sizes, float arrays ----------------------------------------------------------------

namespace {

/// Appends a child that was built whole; on any failure the child goes and null is answered.
xmlNodePtr appendBuilt(xmlNodePtr parent, xmlNodePtr child, bool ok)
{
    if (ok && xmlAddChild(parent, child))
        return child;
    xmlUnlinkNode(child);
    xmlFreeNode(child);
    return nullptr;
}

xmlNodePtr newDetachedElement(xmlNodePtr parent, xmlNsPtr ns, const char* name)
{
    return name ? xmlNewDocNode(parent->doc, ns, BAD_CAST name, nullptr) : nullptr;
}

/// A child element holding two numbers as kra attributes (a point, a size), with the messages of
/// its writer and reader.
struct NumberPairForm {
    const char* first;
    const char* second;
    const char* createdWithoutParent;
    const char* childNotCreated;
    const char* populatedWithoutNode;
    const char* firstMissing;
    const char* secondMissing;
};

constexpr NumberPairForm pointForm{"x",
                                   "y",
                                   "kraxmlCreatePointChild received nil node.",
                                   "Could not create child inkraxmlCreatePointChild.",
                                   "kraxmlPopulatePointFromChild received nil node.",
                                   "Could not get x coordinate from node.",
                                   "Could not get y coordinate from node."};

constexpr NumberPairForm sizeForm{"w",
                                  "h",
                                  "kraxmlCreateSizeFromChild received nil node.",
                                  "Could not create child in kraxmlCreateSizeChild.",
                                  "kraxmlPopulateSizeFromChild received nil node.",
                                  "Could not get width of size from node.",
                                  "Could not get height of size from node."};

xmlNodePtr createNumberPairChild(xmlNodePtr parent, xmlNsPtr ns, const char* name, const NumberPairForm& form,
                                 double first, double second)
{
    if (!parent)
        raiseException(ExceptionName::InvalidArgument, QString::fromUtf8(form.createdWithoutParent));
    xmlNodePtr child = newDetachedElement(parent, ns, name);
    if (!child) {
        KRULog(1, form.childNotCreated);
        return nullptr;
    }
    const bool ok = kraxmlSetDoubleNsProp(child, KRANamespace, form.first, first)
        && kraxmlSetDoubleNsProp(child, KRANamespace, form.second, second);
    return appendBuilt(parent, child, ok);
}

/// False, without touching the numbers, when the node, the child or either attribute is missing.
bool populateNumberPairFromChild(xmlNodePtr node, xmlNsPtr ns, const char* name, const NumberPairForm& form,
                                 double* first, double* second)
{
    if (!node) {
        KRULog(1, form.populatedWithoutNode);
        return false;
    }
    xmlNodePtr child = kraxmlFirstChildNsNamed(node, ns, name);
    if (!child)
        return false;
    double a, b;
    if (!kraxmlGetDoubleNsProp(child, KRANamespace, form.first, &a)) {
        KRULog(1, form.firstMissing);
        return false;
    }
    if (!kraxmlGetDoubleNsProp(child, KRANamespace, form.second, &b)) {
        KRULog(1, form.secondMissing);
        return false;
    }
    *first = a;
    *second = b;
    return true;
}

} // namespace

xmlNodePtr kraxmlCreatePointChild(xmlNodePtr parent, xmlNsPtr ns, const char* name, Point point)
{
    return createNumberPairChild(parent, ns, name, pointForm, point.x, point.y);
}

xmlNodePtr kraxmlCreateSizeChild(xmlNodePtr parent, xmlNsPtr ns, const char* name, Size size)
{
    return createNumberPairChild(parent, ns, name, sizeForm, size.width, size.height);
}

bool kraxmlPopulatePointFromChild(xmlNodePtr node, xmlNsPtr ns, const char* name, Point* point)
{
    double x, y;
    if (!populateNumberPairFromChild(node, ns, name, pointForm, &x, &y))
        return false;
    if (point)
        *point = Point::make(float(x), float(y));
    return true;
}

bool kraxmlPopulateSizeFromChild(xmlNodePtr node, xmlNsPtr ns, const char* name, Size* size)
{
    double w, h;
    if (!populateNumberPairFromChild(node, ns, name, sizeForm, &w, &h))
        return false;
    if (size)
        *size = Size::make(float(w), float(h));
    return true;
}

xmlNodePtr kraxmlCreateFloatArrayChild(xmlNodePtr parent, xmlNsPtr ns, const char* name, const float* floats,
                                       int count)
{
    if (!parent)
        raiseException(ExceptionName::InvalidArgument, QStringLiteral("kraxmlCreateFloatArrayChild received nil node."));
    xmlNodePtr child = newDetachedElement(parent, ns, name);
    if (!child) {
        KRULog(1, "Could not create child in kraxmlCreateFloatArrayChild.");
        return nullptr;
    }
    bool ok = kraxmlSetLongNsProp(child, KRANamespace, "fdata-size", count);
    for (int i = 0; ok && i < count; ++i) {
        xmlNodePtr element = xmlNewChild(child, KRANamespace, BAD_CAST "fdata-element", nullptr);
        ok = element && kraxmlSetDoubleNsProp(element, KRANamespace, "fdata-value", floats[i]);
    }
    return appendBuilt(parent, child, ok);
}

bool kraxmlPopulateFloatArrayFromChild(xmlNodePtr node, xmlNsPtr ns, const char* name, float* floats, int capacity)
{
    if (!node) {
        KRULog(1, "kraxmlPopulateFloatArrayFromChild received nil node.");
        return false;
    }
    xmlNodePtr child = kraxmlFirstChildNsNamed(node, ns, name);
    if (!child) {
        KRULog(1, "Node has no child named '%s', so cannot make a float array from it.", name ? name : "");
        return false;
    }
    std::int32_t size;
    if (!kraxmlGetLongNsProp(child, KRANamespace, "fdata-size", &size)) {
        KRULog(1, "Could not get array size from node.");
        return false;
    }
    const int elements = kraxmlCountChildrenNsNamed(child, KRANamespace, "fdata-element");
    if (elements != size) {
        KRULog(1, "Archived size attribute disagrees with number of child nodes.  Bailing.");
        return false;
    }
    if (size <= 0)
        return true;
    if (size > capacity) {
        KRULog(1, "Archived float array of %d values does not fit in %d.", int(size), capacity);
        return false;
    }
    std::vector<float> values(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) {
        double value;
        if (!kraxmlGetDoubleNsProp(kraxmlNthChildNsNamed(child, KRANamespace, "fdata-element", i), KRANamespace,
                                   "fdata-value", &value)) {
            KRULog(1, "Could not get archived float value from node.");
            return false;
        }
        values[std::size_t(i)] = float(value);
    }
    std::copy(values.begin(), values.end(), floats);
    return true;
}

// ---- dictionaries with string keys --------------------------------------------------------------

void kraxmlEncodeStringKeyDictionary(const Dictionary& dictionary, xmlNodePtr node, xmlNsPtr ns,
                                     KRAXMLArchiver& archiver)
{
    for (const auto& [key, value] : dictionary) {
        const QString keyText = key ? key->description() : QString();
        xmlNodePtr keyNode = kraxmlNewNsChildNode(node, ns, keyText);
        if (!keyNode)
            raiseException(ExceptionName::Generic,
                           formatted("Could not create node of name %@ in namespace %p as child of node %p", keyText,
                                     static_cast<const void*>(ns), static_cast<const void*>(node)));
        if (!value) {
            KRU_CFAIL("dictionary had a null value in it.");
            continue;
        }
        const char* name = kraxmlNameForClassInVersion(kraClassForCoder(*value), archiver.documentVersion());
        archiver.encodeObjectAsChildOf(value.get(), keyNode, name, ns);
    }
}

Ref<MutableDictionary> kraxmlDecodeStringKeyDictionary(xmlNodePtr node, KRAXMLUnarchiver& unarchiver)
{
    Ref<MutableDictionary> dictionary = MutableDictionary::make();
    if (!node)
        return dictionary;
    for (xmlNodePtr keyNode = node->children; keyNode; keyNode = keyNode->next) {
        if (keyNode->type != XML_ELEMENT_NODE)
            continue;
        const QString key = QString::fromUtf8(kraxml_detail::nameOf(keyNode));
        Ref<Object> value;
        for (xmlNodePtr child = keyNode->children; child && !value; child = child->next) {
            if (child->type != XML_ELEMENT_NODE)
                continue;
            value = unarchiver.createObjectFromNode(child);
            if (!value)
                KRULog(1, "Couldn't create value for key %@ on dictionary node %s", key, kraxml_detail::nameOf(node));
        }
        if (!value) {
            KRULog(1, "Unarchiving dictionary node %s, for key %@ there was no value node.", kraxml_detail::nameOf(node),
                   key);
            continue;
        }
        dictionary->setObject(value, key);
    }
    return dictionary;
}

// ---- diagnostics --------------------------------------------------------------------------------

QString kraxmlNodeDescription(xmlNodePtr node)
{
    if (!node)
        return QStringLiteral("null node");
    QByteArray text;
    xmlOutputBufferPtr buffer = xmlOutputBufferCreateIO(
        [](void* context, const char* bytes, int length) {
            static_cast<QByteArray*>(context)->append(bytes, length);
            return length;
        },
        nullptr, &text, nullptr);
    if (buffer) {
        kraxmlNodeDumpOutputInternal(buffer, node->doc, node, 0, true, nullptr);
        xmlOutputBufferClose(buffer);
    }
    if (text.size() <= 9999)
        return QString::fromUtf8(text);
    // Long dumps go to a new file of their own in the temporary folder, never into the current
    // directory, where they could overwrite a file of the same name.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/dump-XXXXXX.xml"));
    file.setAutoRemove(false);
    if (!file.open() || file.write(text) != text.size())
        return formatted("XML dump was too long (%ud chars), and could not be written to a file", unsigned(text.size()));
    return formatted("XML dump was too long (%ud chars), written to %@", unsigned(text.size()), file.fileName());
}
