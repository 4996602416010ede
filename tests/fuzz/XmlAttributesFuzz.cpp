// The typed attributes and child forms every archived class reads its fields with. Each attribute
// of each element is read as every type; a number that reads must write a text that reads back
// as the same number.

#include "XmlFuzzSupport.h"

#include "CofferTestSupport.h"

#include "KRACommon.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"

#include "MutableDictionary.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace {

/// Writes the value as its attribute text and reads that back. Floats are written with 8
/// significant digits, which need not give back the same float, so only their reading is checked.
template <typename V>
void checkNumberRoundTrip(V value, bool (*read)(const char*, V*), int (*write)(V, char*, std::size_t))
{
    char text[64];
    const int length = write(value, text, sizeof text);
    TOLVANE_FUZZ_CHECK(length > 0 && std::size_t(length) < sizeof text);
    V again{};
    TOLVANE_FUZZ_CHECK(read(text, &again));
    if constexpr (std::is_same_v<V, float>)
        return;
    else if constexpr (std::is_floating_point_v<V>)
        TOLVANE_FUZZ_CHECK((std::isnan(value) && std::isnan(again)) || again == value);
    else
        TOLVANE_FUZZ_CHECK(again == value);
}

void readEveryType(xmlNodePtr node, xmlAttrPtr attribute)
{
    const char* name = reinterpret_cast<const char*>(attribute->name);
    xmlNsPtr ns = attribute->ns;
    bool b = false;
    kraxmlGetBoolNsProp(node, ns, name, &b);
    kraxmlGetBoolAnyNsProp(node, name, &b);
    std::int32_t l = 0;
    if (kraxmlGetLongNsProp(node, ns, name, &l))
        checkNumberRoundTrip<std::int32_t>(l, kraxmlXmlCharToLong, kraxmlLongToXmlChar);
    std::uint32_t ul = 0;
    if (kraxmlGetUnsignedLongNoNsProp(node, name, &ul))
        checkNumberRoundTrip<std::uint32_t>(ul, kraxmlXmlCharToUnsignedLong, kraxmlUnsignedLongToXmlChar);
    std::int64_t ll = 0;
    if (kraxmlGetLongLongAnyNsProp(node, name, &ll))
        checkNumberRoundTrip<std::int64_t>(ll, kraxmlXmlCharToLongLong, kraxmlLongLongToXmlChar);
    std::uint64_t ull = 0;
    if (kraxmlGetUnsignedLongLongNsProp(node, ns, name, &ull))
        checkNumberRoundTrip<std::uint64_t>(ull, kraxmlXmlCharToUnsignedLongLong, kraxmlUnsignedLongLongToXmlChar);
    double d = 0;
    if (kraxmlGetDoubleNsProp(node, ns, name, &d))
        checkNumberRoundTrip<double>(d, kraxmlXmlCharToDouble, kraxmlDoubleToXmlChar);
    float f = 0;
    if (kraxmlGetFloatNsProp(node, ns, name, &f))
        checkNumberRoundTrip<float>(f, kraxmlXmlCharToFloat, kraxmlFloatToXmlChar);
    kraxmlGetFloatNoNsProp(node, name, &f);
    QString s;
    if (kraxmlGetNSStringNsProp(node, ns, name, &s)) {
        // A string that reads writes back, and reads again as itself.
        TOLVANE_FUZZ_CHECK(kraxmlSetNSStringNsProp(node, ns, name, s));
        QString again;
        TOLVANE_FUZZ_CHECK(kraxmlGetNSStringNsProp(node, ns, name, &again) && again == s);
    }
    KRACreateStringValueOfAttribute(node, ns, name, QString());
}

void readElement(xmlNodePtr node, KRAXMLUnarchiver& unarchiver, int depth)
{
    if (depth > 64)
        return;
    std::vector<xmlAttrPtr> attributes;
    for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next)
        attributes.push_back(attribute);
    for (xmlAttrPtr attribute : attributes)
        readEveryType(node, attribute);
    Point point;
    Size size;
    float floats[16];
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        const char* name = reinterpret_cast<const char*>(child->name);
        kraxmlPopulatePointFromChild(node, child->ns, name, &point);
        kraxmlPopulateSizeFromChild(node, child->ns, name, &size);
        kraxmlPopulateFloatArrayFromChild(node, child->ns, name, floats, 16);
        kraxmlNameIsSameOrRefVariant(name, "item");
        readElement(child, unarchiver, depth + 1);
    }
    kraxmlCountChildElements(node);
    kraxmlFirstNonTextChild(node);
    kraxmlDecodeStringKeyDictionary(node, unarchiver);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tolvanefuzz::ensureApplication();
    coffertest::ensureArchiving();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return tolvanefuzz::readXmlInput(data, size, [](xmlDocPtr doc, xmlNodePtr root) {
        const Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QStringLiteral("/tmp/fuzz.tvpkg"), doc);
        readElement(root, *unarchiver, 0);
    });
}
