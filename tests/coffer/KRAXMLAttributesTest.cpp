#include "CofferTestSupport.h"

#include "KRACommon.h"
#include "KRAStringAdditions.h"
#include "KRAXMLAttributes.h"

#include "ScopedLocale.h"
#include "TestSupport.h"

#include "Exception.h"

#include <libxml/dict.h>
#include <libxml/tree.h>
#include <libxml/valid.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using namespace coffertest;

namespace {

class KRAXMLAttributesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureArchiving();
        m_doc = std::make_unique<DocumentHolder>(xmlNewDoc(BAD_CAST "1.0"));
        m_node = xmlNewDocNode(m_doc->doc, nullptr, BAD_CAST "node", nullptr);
        xmlDocSetRootElement(m_doc->doc, m_node);
    }
    QByteArray attribute(const char* name, xmlNsPtr ns = nullptr) const
    {
        xmlChar* value = ns ? xmlGetNsProp(m_node, BAD_CAST name, ns->href) : xmlGetNoNsProp(m_node, BAD_CAST name);
        QByteArray text = value ? QByteArray(reinterpret_cast<const char*>(value)) : QByteArray();
        xmlFree(value);
        return text;
    }
    void setRaw(const char* name, const char* value) { xmlSetNsProp(m_node, nullptr, BAD_CAST name, BAD_CAST value); }

    std::unique_ptr<DocumentHolder> m_doc;
    xmlNodePtr m_node = nullptr;
};

TEST_F(KRAXMLAttributesTest, BooleanSpellings)
{
    const struct {
        const char* text;
        int value; // -1: does not convert
    } cases[] = {{"true", 1},  {"TRUE", 1},   {"tRuE", 1}, {"false", 0}, {"FaLsE", 0}, {"yes", 1}, {"YES", 1},
                 {"no", 0},    {"No", 0},     {"y", 1},    {"N", 0},     {"t", 1},     {"F", 0},   {"1", 1},
                 {"0", 0},     {"01", -1},    {"00", -1},  {" true", -1}, {"true ", -1}, {"", -1},  {"2", -1},
                 {"on", -1},   {"truely", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        setRaw("flag", c.text);
        bool value = false;
        EXPECT_EQ(kraxmlGetBoolNoNsProp(m_node, "flag", &value), c.value >= 0);
        if (c.value >= 0) {
            EXPECT_EQ(value, c.value == 1);
        }
        EXPECT_EQ(kraxmlBoolNoNsPropDefault(m_node, "flag", true), c.value >= 0 ? c.value == 1 : true);
    }
    kraxmlSetBoolNsProp(m_node, KRANamespace, "flag", true);
    EXPECT_EQ(attribute("flag", KRANamespace), QByteArray("true"));
    kraxmlSetBoolNoNsProp(m_node, "flag", false);
    EXPECT_EQ(attribute("flag"), QByteArray("false"));
}

TEST_F(KRAXMLAttributesTest, IntegerText)
{
    const struct {
        const char* text;
        bool converts;
        long long value;
    } longs[] = {{"42", true, 42},       {" 42", true, 42},          {"+7", true, 7},        {"-13", true, -13},
                 {"42 ", false, 0},      {"0x10", false, 0},         {"", false, 0},         {"4a", false, 0},
                 {"99999999999", true, 2147483647}, {"-99999999999", true, -2147483648LL},
                 {"007", true, 7},       {"-0", true, 0},            {"-", false, 0},        {"--1", false, 0},
                 {"1-", false, 0},       {"-+1", false, 0},          {"2147483647", true, 2147483647},
                 {"2147483648", true, 2147483647},                   {"-2147483648", true, -2147483648LL},
                 {"-2147483649", true, -2147483648LL},               {"999999999999999999", true, 2147483647},
                 {"-9999999999999999999", true, -2147483648LL},      {"12\n", false, 0}};
    for (const auto& c : longs) {
        SCOPED_TRACE(c.text);
        std::int32_t value = 5;
        EXPECT_EQ(kraxmlXmlCharToLong(c.text, &value), c.converts);
        EXPECT_EQ(value, c.converts ? c.value : 5);
    }
    std::uint32_t unsignedValue = 0;
    EXPECT_TRUE(kraxmlXmlCharToUnsignedLong("-1", &unsignedValue));
    EXPECT_EQ(unsignedValue, 4294967295u);
    EXPECT_TRUE(kraxmlXmlCharToUnsignedLong("-5", &unsignedValue));
    EXPECT_EQ(unsignedValue, 4294967291u);
    EXPECT_TRUE(kraxmlXmlCharToUnsignedLong("5000000000", &unsignedValue));
    EXPECT_EQ(unsignedValue, 4294967295u);
    std::uint64_t version = 0;
    EXPECT_TRUE(kraxmlXmlCharToUnsignedLongLong("92008102400", &version));
    EXPECT_EQ(version, 92008102400ULL);
    const struct {
        const char* text;
        std::int64_t value;
    } longLongs[] = {{"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
                     {"-9223372036854775809", std::numeric_limits<std::int64_t>::min()},
                     {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
                     {"9223372036854775808", std::numeric_limits<std::int64_t>::max()},
                     {"999999999999999999", 999999999999999999LL},
                     {"-1000000000000000000", -1000000000000000000LL}};
    for (const auto& c : longLongs) {
        SCOPED_TRACE(c.text);
        std::int64_t big = 0;
        EXPECT_TRUE(kraxmlXmlCharToLongLong(c.text, &big));
        EXPECT_EQ(big, c.value);
    }

    kraxmlSetLongNoNsProp(m_node, "n", -12);
    EXPECT_EQ(attribute("n"), QByteArray("-12"));
    kraxmlSetUnsignedLongLongNoNsProp(m_node, "n", 18446744073709551615ULL);
    EXPECT_EQ(attribute("n"), QByteArray("18446744073709551615"));
}

TEST_F(KRAXMLAttributesTest, IntegersAreWrittenInDecimalAtEveryWidthsLimits)
{
    kraxmlSetLongNoNsProp(m_node, "n", std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(attribute("n"), QByteArray("-2147483648"));
    kraxmlSetLongNoNsProp(m_node, "n", 0);
    EXPECT_EQ(attribute("n"), QByteArray("0"));
    kraxmlSetUnsignedLongNoNsProp(m_node, "n", std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(attribute("n"), QByteArray("4294967295"));
    kraxmlSetLongLongNoNsProp(m_node, "n", std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(attribute("n"), QByteArray("-9223372036854775808"));
    kraxmlSetLongLongNsProp(m_node, KRANamespace, "n", std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(attribute("n", KRANamespace), QByteArray("9223372036854775807"));
    kraxmlSetLongNsPropDefaultOrRaise(m_node, KeyrackNamespace, "c", -7, 0);
    EXPECT_EQ(attribute("c", KeyrackNamespace), QByteArray("-7"));
}

TEST_F(KRAXMLAttributesTest, StringsOfEveryLengthAndRangeAreWrittenAsUtf8)
{
    const QString longAscii(300, u'x');
    const struct {
        QString value;
        QByteArray utf8;
    } cases[] = {
        {QString(), QByteArray("")},
        {QStringLiteral(""), QByteArray("")},
        {QStringLiteral("plain"), QByteArray("plain")},
        {QString(255, u'a'), QByteArray(255, 'a')},
        {QString(256, u'b'), QByteArray(256, 'b')},
        {longAscii, longAscii.toUtf8()},
        {QString(254, u'c') + QChar(0xE9), QByteArray(254, 'c') + "\xc3\xa9"},
        {QStringLiteral("ab\u20ACcd"), QByteArray("ab\xe2\x82\xac" "cd")},
        {QString::fromUtf16(u"\U0001F600!"), QByteArray("\xf0\x9f\x98\x80!")},
        {QStringLiteral("\x7F"), QByteArray("\x7f")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.left(12).toStdString());
        kraxmlSetNSStringNoNsProp(m_node, "s", c.value);
        EXPECT_EQ(attribute("s"), c.utf8);
        kraxmlSetNSStringNsPropOrRaise(m_node, KRANamespace, "s", c.value);
        EXPECT_EQ(attribute("s", KRANamespace), c.utf8);
    }
}

TEST_F(KRAXMLAttributesTest, FloatingText)
{
    const double values[] = {0.1, 1.0 / 3.0, -2.5e-300, 6.02214076e23, 0.0, -0.0, 123456789.123456789};
    for (double value : values) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(kraxmlSetDoubleNoNsProp(m_node, "d", value));
        double read = 0;
        ASSERT_TRUE(kraxmlGetDoubleNoNsProp(m_node, "d", &read));
        EXPECT_EQ(std::memcmp(&read, &value, sizeof value), 0);
    }
    kraxmlSetFloatNsProp(m_node, nullptr, "f", 0.1f);
    EXPECT_EQ(attribute("f"), QByteArray("0.1"));
    kraxmlSetDoubleNoNsProp(m_node, "d", double(0.1f));
    EXPECT_EQ(attribute("d"), QByteArray("0.10000000149011612"));

    const struct {
        const char* text;
        int kind; // 0 no conversion, 1 +inf, 2 -inf, 3 nan, 4 the number 2.5
    } cases[] = {{"INF", 1}, {"inf", 1}, {"+Inf", 1}, {"  infinite", 1}, {"-INF", 2}, {"-inf", 2}, {"-in", 0},
                 {"nan", 3}, {"NaNa", 3}, {"2.5", 4}, {" +2.5", 4}, {"2.5x", 0}, {"", 0}, {"+", 0}};
    // The words are read alike whatever the process's locale: Turkish case mapping pairs "i"
    // with a dotted capital, not with "I".
    for (const auto& c : cases) {
        for (const char* processLocale : {"C", "tr_TR.UTF-8"}) {
            testsupport::ScopedCLocale scoped(processLocale);
            SCOPED_TRACE(std::string(c.text) + " under " + processLocale);
            double value = 0;
            const bool converts = kraxmlXmlCharToDouble(c.text, &value);
            EXPECT_EQ(converts, c.kind != 0);
            switch (c.kind) {
            case 1:
                EXPECT_TRUE(std::isinf(value) && value > 0);
                break;
            case 2:
                EXPECT_TRUE(std::isinf(value) && value < 0);
                break;
            case 3:
                EXPECT_TRUE(std::isnan(value));
                break;
            case 4:
                EXPECT_EQ(value, 2.5);
                break;
            }
        }
    }
    char buffer[64];
    EXPECT_EQ(kraxmlDoubleToXmlChar(std::nan(""), buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "NAN");
    EXPECT_EQ(kraxmlDoubleToXmlChar(-HUGE_VAL, buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "-INF");
}

TEST_F(KRAXMLAttributesTest, DefaultsAreLeftOut)
{
    kraxmlSetLongNsProp(m_node, KRANamespace, "count", 3);
    EXPECT_TRUE(kraxmlSetLongNsPropDefault(m_node, KRANamespace, "count", 0, 0));
    EXPECT_TRUE(attribute("count", KRANamespace).isNull());
    EXPECT_TRUE(kraxmlSetLongNsPropDefault(m_node, KRANamespace, "count", 0, 0));
    EXPECT_EQ(m_node->properties, nullptr);
    // A NaN never equals its default.
    kraxmlSetDoubleNoNsPropDefault(m_node, "d", std::nan(""), std::nan(""));
    EXPECT_EQ(attribute("d"), QByteArray("NAN"));
    // A missing default string never equals, so the value is written.
    kraxmlSetNSStringNoNsPropDefault(m_node, "s", QString(), QString());
    EXPECT_EQ(attribute("s"), QByteArray(""));
    kraxmlSetNSStringNoNsPropDefault(m_node, "s", QStringLiteral("a"), QStringLiteral("a"));
    EXPECT_TRUE(attribute("s").isNull());
}

TEST_F(KRAXMLAttributesTest, StringsAndNamespaceForms)
{
    kraxmlSetNSStringNsProp(m_node, KRANamespace, "title", QStringLiteral("\u00c9t\u00e9"));
    kraxmlSetNSStringNoNsProp(m_node, "title", QStringLiteral("plain"));
    QString value = QStringLiteral("stale");
    EXPECT_TRUE(kraxmlGetNSStringNsProp(m_node, KRANamespace, "title", &value));
    EXPECT_EQ(value, QStringLiteral("\u00c9t\u00e9"));
    EXPECT_EQ(kraxmlNSStringNoNsPropDefault(m_node, "title", QString()), QStringLiteral("plain"));
    EXPECT_EQ(kraxmlNSStringAnyNsPropDefault(m_node, "title", QString()), QStringLiteral("\u00c9t\u00e9"));
    // The Ns string getter clears the value when the attribute is absent.
    EXPECT_FALSE(kraxmlGetNSStringNsProp(m_node, KeyrackNamespace, "title", &value));
    EXPECT_TRUE(value.isNull());
    // Invalid UTF-8 does not convert.
    QString text;
    EXPECT_FALSE(kraxmlXmlCharToNSString("\xff\xfe", &text));
    char buffer[4];
    EXPECT_EQ(kraxmlNSStringToXmlChar(QStringLiteral("abcdef"), buffer, 3), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(KRACreateStringValueOfAttribute(m_node, nullptr, "missing", QStringLiteral("d")), QStringLiteral("d"));
}

/// Links a text node to the attribute's children by hand: libxml2's own functions merge texts.
void appendPiece(xmlAttrPtr attribute, xmlNodePtr piece)
{
    piece->parent = reinterpret_cast<xmlNodePtr>(attribute);
    piece->doc = attribute->doc;
    if (xmlNodePtr last = attribute->last) {
        last->next = piece;
        piece->prev = last;
    } else {
        attribute->children = piece;
    }
    attribute->last = piece;
}

TEST_F(KRAXMLAttributesTest, ValuesReadAsLibxml2AnswersThem)
{
    // Values of every shape a tree can hold: one piece of text, none, entities to join, character
    // references, declared defaults, CDATA, several pieces, a piece without content, bytes that
    // are not UTF-8. Each getter must answer what libxml2's copy of the value would give.
    auto parsed = parse("<?xml version=\"1.0\"?>\n"
                        "<!DOCTYPE doc [<!ENTITY e \"mid\">"
                        "<!ATTLIST doc k:declared CDATA \"fromDTD\" plainDeclared CDATA \"17\">]>\n"
                        "<doc xmlns:k=\"urn:test\" k:text=\"Shape 7\" k:number=\"-42\" k:empty=\"\" "
                        "k:joined=\"a&e;b\" k:joinedNumber=\"1&e;\" k:accented=\"caf&#233;\" k:spaced=\" 12\" "
                        "plain=\"9\" k:dup=\"ns\" dup=\"none\"/>");
    xmlNodePtr parsedRoot = parsed->root();
    xmlNsPtr ns = xmlSearchNsByHref(parsed->doc, parsedRoot, BAD_CAST "urn:test");
    ASSERT_NE(ns, nullptr);

    xmlNodePtr built = xmlNewChild(m_node, nullptr, BAD_CAST "built", nullptr);
    xmlNsPtr builtNs = xmlNewNs(built, BAD_CAST "urn:test", BAD_CAST "k");
    xmlAttrPtr cdata = xmlNewNsProp(built, builtNs, BAD_CAST "cdata", nullptr);
    appendPiece(cdata, xmlNewCDataBlock(m_doc->doc, BAD_CAST "in cdata", 8));
    xmlAttrPtr pieces = xmlNewNsProp(built, builtNs, BAD_CAST "pieces", BAD_CAST "one ");
    appendPiece(pieces, xmlNewText(BAD_CAST "two"));
    xmlAttrPtr nullText = xmlNewNsProp(built, builtNs, BAD_CAST "nullText", nullptr);
    appendPiece(nullText, xmlNewText(nullptr));
    xmlNewNsProp(built, builtNs, BAD_CAST "bad", BAD_CAST "\xff\xfe");
    xmlNewNsProp(built, builtNs, BAD_CAST "number", BAD_CAST "+5");
    xmlAttrPtr plainPieces = xmlNewProp(built, BAD_CAST "plainPieces", nullptr);
    appendPiece(plainPieces, xmlNewText(BAD_CAST "3"));
    appendPiece(plainPieces, xmlNewText(BAD_CAST "4"));

    const char* names[] = {"text",   "number", "empty",  "joined", "joinedNumber", "accented", "spaced",
                           "declared", "plainDeclared", "plain", "dup", "absent", "cdata", "pieces",
                           "nullText", "bad",    "plainPieces"};
    const struct {
        xmlNodePtr node;
        xmlNsPtr ns;
    } elements[] = {{parsedRoot, ns}, {built, builtNs}};

    // What the getters answered before they read in place: libxml2's copy, checked and decoded.
    const auto expectString = [](xmlChar* copy, bool found, const QString& value) {
        const bool converts = copy && xmlCheckUTF8(copy);
        EXPECT_EQ(found, converts);
        if (converts && found) {
            EXPECT_EQ(value, QString::fromUtf8(reinterpret_cast<const char*>(copy)));
            EXPECT_FALSE(value.isNull());
        }
        xmlFree(copy);
    };
    const auto expectLong = [](xmlChar* copy, bool found, std::int32_t value) {
        std::int32_t expected = -1;
        const bool converts = copy && kraxmlXmlCharToLong(reinterpret_cast<const char*>(copy), &expected);
        EXPECT_EQ(found, converts);
        if (converts && found) {
            EXPECT_EQ(value, expected);
        }
        xmlFree(copy);
    };
    for (const auto& element : elements) {
        for (const char* name : names) {
            SCOPED_TRACE(testing::Message() << "<" << element.node->name << "> " << name);
            const xmlChar* href = element.ns->href;
            QString value;
            bool found = kraxmlGetNSStringNsProp(element.node, element.ns, name, &value);
            expectString(xmlGetNsProp(element.node, BAD_CAST name, href), found, value);
            found = kraxmlGetNSStringNoNsProp(element.node, name, &value);
            expectString(xmlGetNoNsProp(element.node, BAD_CAST name), found, value);
            found = kraxmlGetNSStringAnyNsProp(element.node, name, &value);
            expectString(xmlGetProp(element.node, BAD_CAST name), found, value);

            std::int32_t number = -1;
            found = kraxmlGetLongNsProp(element.node, element.ns, name, &number);
            expectLong(xmlGetNsProp(element.node, BAD_CAST name, href), found, number);
            found = kraxmlGetLongNoNsProp(element.node, name, &number);
            expectLong(xmlGetNoNsProp(element.node, BAD_CAST name), found, number);
            found = kraxmlGetLongAnyNsProp(element.node, name, &number);
            expectLong(xmlGetProp(element.node, BAD_CAST name), found, number);
        }
    }
    // A few of the answers spelled out, so that the comparison cannot pass by both sides failing.
    QString value;
    EXPECT_TRUE(kraxmlGetNSStringNsProp(parsedRoot, ns, "joined", &value));
    EXPECT_EQ(value, QStringLiteral("amidb"));
    EXPECT_TRUE(kraxmlGetNSStringNsProp(parsedRoot, ns, "accented", &value));
    EXPECT_EQ(value, QStringLiteral("caf\u00e9"));
    EXPECT_EQ(kraxmlLongNoNsPropDefault(parsedRoot, "plainDeclared", 0), 17);
    EXPECT_TRUE(kraxmlGetNSStringNsProp(built, builtNs, "cdata", &value));
    EXPECT_EQ(value, QStringLiteral("in cdata"));
    EXPECT_TRUE(kraxmlGetNSStringNsProp(built, builtNs, "pieces", &value));
    EXPECT_EQ(value, QStringLiteral("one two"));
    EXPECT_EQ(kraxmlLongNoNsPropDefault(built, "plainPieces", 0), 34);
    EXPECT_FALSE(kraxmlGetNSStringNsProp(built, builtNs, "nullText", &value));
    EXPECT_FALSE(kraxmlGetNSStringNsProp(built, builtNs, "bad", &value));
    EXPECT_EQ(kraxmlLongNsPropDefault(built, builtNs, "number", 0), 5);
}

TEST_F(KRAXMLAttributesTest, NoNsReadsDefaultsDeclaredByTheDTD)
{
    auto document = parse("<?xml version=\"1.0\"?>\n<!DOCTYPE doc [<!ATTLIST doc mode CDATA \"fast\">]>\n<doc/>");
    xmlNodePtr root = document->root();
    EXPECT_EQ(kraxmlNSStringNoNsPropDefault(root, "mode", QString()), QStringLiteral("fast"));
    xmlNs noUri{};
    EXPECT_EQ(kraxmlNSStringNsPropDefault(root, &noUri, "mode", QString()), QStringLiteral("fast"));
    EXPECT_EQ(kraxmlNSStringNsPropDefault(root, KRANamespace, "mode", QStringLiteral("none")), QStringLiteral("none"));
}

TEST_F(KRAXMLAttributesTest, RaisingSettersRaiseWithTheirName)
{
    try {
        kraxmlSetLongNoNsPropOrRaise(nullptr, "n", 1);
        FAIL() << "no exception";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.name(), QStringLiteral("NSGenericException"));
        EXPECT_EQ(exception.reason(), QStringLiteral("kraxmlSetLongNoNsPropOrRaise(0x0, n, something else) failed to set property."));
    }
    EXPECT_THROW(kraxmlSetDoubleNsPropOrRaise(nullptr, KRANamespace, "d", 1), Exception);
}

TEST_F(KRAXMLAttributesTest, ChildLookupsMatchReferenceForms)
{
    auto document = parse(QByteArray("<doc xmlns:kra=\"") + KRANamespaceURI
                          + "\"><kra:value-ref/><other/><kra:value/><value/><kra:value/></doc>");
    xmlNodePtr root = document->root();
    xmlNodePtr first = kraxmlFirstChildNsNamed(root, KRANamespace, "value");
    ASSERT_TRUE(first);
    EXPECT_STREQ(reinterpret_cast<const char*>(first->name), "value-ref");
    EXPECT_EQ(kraxmlCountChildrenNsNamed(root, KRANamespace, "value"), 2);
    EXPECT_EQ(kraxmlCountChildrenNamed(root, "value"), 3);
    EXPECT_EQ(kraxmlCountChildElements(root), 5);
    EXPECT_EQ(kraxmlNthChildNsNamed(root, nullptr, "value", 0), xmlLastElementChild(root)->prev);
    EXPECT_EQ(kraxmlNextSiblingNsNamed(first, KRANamespace, "value"), first->next->next);
    EXPECT_TRUE(kraxmlNameIsSameOrRefVariant("value-ref", "value"));
    EXPECT_FALSE(kraxmlNameIsSameOrRefVariant("value-refs", "value"));
    EXPECT_TRUE(kraxmlNameIsSameOrRefVariant(nullptr, nullptr));
    EXPECT_FALSE(kraxmlNameIsSameOrRefVariant("value", nullptr));
}

TEST_F(KRAXMLAttributesTest, PointsSizesAndFloatArrays)
{
    ASSERT_TRUE(kraxmlCreatePointChild(m_node, KeyrackNamespace, "origin", Point::make(0.1f, -3)));
    ASSERT_TRUE(kraxmlCreateSizeChild(m_node, KeyrackNamespace, "size", Size::make(10, 20.5f)));
    Point point;
    Size size;
    ASSERT_TRUE(kraxmlPopulatePointFromChild(m_node, KeyrackNamespace, "origin", &point));
    ASSERT_TRUE(kraxmlPopulateSizeFromChild(m_node, KeyrackNamespace, "size", &size));
    EXPECT_EQ(point, Point::make(0.1f, -3));
    EXPECT_EQ(size, Size::make(10, 20.5f));
    EXPECT_FALSE(kraxmlPopulatePointFromChild(m_node, KeyrackNamespace, "missing", &point));
    EXPECT_THROW(kraxmlCreatePointChild(nullptr, nullptr, "p", point), Exception);

    const float floats[] = {1.5f, -0.25f, 3};
    ASSERT_TRUE(kraxmlCreateFloatArrayChild(m_node, nullptr, "array", floats, 3));
    float read[3] = {};
    EXPECT_FALSE(kraxmlPopulateFloatArrayFromChild(m_node, nullptr, "array", read, 2));
    ASSERT_TRUE(kraxmlPopulateFloatArrayFromChild(m_node, nullptr, "array", read, 3));
    EXPECT_EQ(read[1], -0.25f);

    // A stored size that disagrees with the children leaves the array untouched.
    xmlNodePtr array = kraxmlFirstChildNamed(m_node, "array");
    xmlNodePtr last = xmlLastElementChild(array);
    xmlUnlinkNode(last);
    xmlFreeNode(last);
    float untouched[3] = {7, 7, 7};
    testsupport::CapturedLog log;
    EXPECT_FALSE(kraxmlPopulateFloatArrayFromChild(m_node, nullptr, "array", untouched, 3));
    EXPECT_EQ(untouched[0], 7);
    EXPECT_TRUE(log.messages().contains(QStringLiteral("Archived size attribute disagrees with number of child nodes.  Bailing.")));
}

TEST_F(KRAXMLAttributesTest, PointAndSizeChildrenMissingAPartSayWhichAndLeaveTheValueAlone)
{
    ASSERT_TRUE(kraxmlCreatePointChild(m_node, KeyrackNamespace, "origin", Point::make(1, 2)));
    ASSERT_TRUE(kraxmlCreateSizeChild(m_node, KeyrackNamespace, "extent", Size::make(3, 4)));
    xmlNodePtr origin = kraxmlFirstChildNsNamed(m_node, KeyrackNamespace, "origin");
    xmlNodePtr extent = kraxmlFirstChildNsNamed(m_node, KeyrackNamespace, "extent");
    ASSERT_TRUE(origin && extent);
    EXPECT_TRUE(xmlHasNsProp(origin, BAD_CAST "x", KRANamespace->href));
    EXPECT_TRUE(xmlHasNsProp(extent, BAD_CAST "h", KRANamespace->href));
    xmlUnsetNsProp(origin, KRANamespace, BAD_CAST "y");
    xmlUnsetNsProp(extent, KRANamespace, BAD_CAST "w");

    testsupport::CapturedLog log;
    Point point = Point::make(7, 7);
    Size size = Size::make(7, 7);
    EXPECT_FALSE(kraxmlPopulatePointFromChild(m_node, KeyrackNamespace, "origin", &point));
    EXPECT_FALSE(kraxmlPopulateSizeFromChild(m_node, KeyrackNamespace, "extent", &size));
    EXPECT_FALSE(kraxmlPopulateSizeFromChild(nullptr, KeyrackNamespace, "extent", &size));
    EXPECT_EQ(point, Point::make(7, 7));
    EXPECT_EQ(size, Size::make(7, 7));
    EXPECT_EQ(log.messages(), (QStringList{QStringLiteral("Could not get y coordinate from node."),
                                           QStringLiteral("Could not get width of size from node."),
                                           QStringLiteral("kraxmlPopulateSizeFromChild received nil node.")}));

    try {
        kraxmlCreateSizeChild(nullptr, nullptr, "s", size);
        ADD_FAILURE() << "nothing raised";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.reason(), QStringLiteral("kraxmlCreateSizeFromChild received nil node."));
    }
}

TEST_F(KRAXMLAttributesTest, LongDescriptionsGoToATemporaryFileNotTheCurrentDirectory)
{
    EXPECT_EQ(kraxmlNodeDescription(nullptr), QStringLiteral("null node"));
    EXPECT_EQ(kraxmlNodeDescription(m_node), QStringLiteral("<node/>"));
    xmlNodeSetContent(m_node, BAD_CAST QByteArray(12000, 'x').constData());
    const bool hadDump = QFile::exists(QStringLiteral("dump.xml"));
    const QString description = kraxmlNodeDescription(m_node);
    EXPECT_TRUE(description.startsWith(QStringLiteral("XML dump was too long (12013d chars), written to ")))
        << description.toStdString();
    const QString path = description.mid(description.indexOf(QStringLiteral("written to ")) + 11);
    EXPECT_TRUE(path.startsWith(QDir::tempPath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.size(), 12013);
    file.remove();
    EXPECT_EQ(QFile::exists(QStringLiteral("dump.xml")), hadDump);
}

} // namespace

TEST_F(KRAXMLAttributesTest, ValueOfAttributeHelpers)
{
    kraxmlSetBoolNsProp(m_node, KeyrackNamespace, "filled", true);
    EXPECT_TRUE(BoolValueOfAttribute(m_node, KeyrackNamespace, "filled", false));
    EXPECT_TRUE(BoolValueOfAttribute(m_node, nullptr, "filled", false));
    EXPECT_FALSE(BoolValueOfAttribute(m_node, KeyrackNamespace, "missing", false));
    EXPECT_TRUE(BoolValueOfAttribute(m_node, KeyrackNamespace, "missing", true));
    setRaw("word", "maybe");
    EXPECT_TRUE(BoolValueOfAttribute(m_node, nullptr, "word", true));

    const char* const names[] = {"butt", "round", "square"};
    setRaw("cap", "round");
    EXPECT_EQ(IndexOfAttributeValue(3, names, m_node, "cap"), 1);
    setRaw("cap", "Round");
    EXPECT_EQ(IndexOfAttributeValue(3, names, m_node, "cap"), -1);
    EXPECT_EQ(IndexOfAttributeValue(3, names, m_node, "join"), -1);
    EXPECT_EQ(IndexOfAttributeValue(2, names, m_node, "missing"), -1);

    SetValueOfNSAttributeOrRaise(m_node, KeyrackNamespace, "identifier", QStringLiteral("ĉapo"));
    EXPECT_EQ(attribute("identifier", KeyrackNamespace), QStringLiteral("ĉapo").toUtf8());
    EXPECT_THROW(SetValueOfNSAttributeOrRaise(nullptr, KeyrackNamespace, "identifier", QStringLiteral("x")), Exception);

    float value = 0;
    kraxmlSetFloatNsProp(m_node, KeyrackNamespace, "scale", 0.1f);
    EXPECT_TRUE(kraxmlGetFloatNsProp(m_node, KeyrackNamespace, "scale", &value));
    EXPECT_EQ(value, 0.1f);
}

TEST_F(KRAXMLAttributesTest, StringsKeepALeadingZeroWidthNoBreakSpace)
{
    // In an attribute U+FEFF is the string's own first character, never a byte-order mark.
    const QString texts[] = {QStringLiteral("\ufeff"), QStringLiteral("\ufeffTitle"), QStringLiteral("\ufeff\ufeffx"),
                             QStringLiteral("a\ufeff"), QStringLiteral("")};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        kraxmlSetNSStringNsProp(m_node, KRANamespace, "title", text);
        QString read;
        EXPECT_TRUE(kraxmlGetNSStringNsProp(m_node, KRANamespace, "title", &read));
        EXPECT_EQ(read, text);
        EXPECT_FALSE(read.isNull());
        EXPECT_EQ(KRACreateStringValueOfAttribute(m_node, KRANamespace, "title", QString()), text);
        EXPECT_EQ(kraxmlNSStringNsPropDefault(m_node, KRANamespace, "title", QString()), text);
        EXPECT_EQ(stringFromXmlNode(m_node, "title", KRANamespace), text);
    }
}

namespace {

QByteArray dumpNode(xmlDocPtr doc, xmlNodePtr node)
{
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlNodeDump(buffer, doc, node, 0, 0);
    QByteArray text(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return text;
}

/// Sets, replaces, copies and removes attributes through the archive's setter on one element and
/// through libxml2 alone on another: both must read, print and behave alike. Short values are
/// kept in the text node itself, and the text must survive every operation libxml2 has on it.
void expectSettersBehaveAsLibxml2(xmlDocPtr doc)
{
    xmlNodePtr root = xmlNewDocNode(doc, nullptr, BAD_CAST "root", nullptr);
    xmlDocSetRootElement(doc, root);
    xmlNsPtr ns = xmlNewNs(root, BAD_CAST "urn:k", BAD_CAST "k");
    xmlNsPtr other = xmlNewNs(root, BAD_CAST "urn:o", BAD_CAST "o");
    xmlNodePtr ours = xmlNewChild(root, nullptr, BAD_CAST "e", nullptr);
    xmlNodePtr theirs = xmlNewChild(root, nullptr, BAD_CAST "e", nullptr);

    struct Row {
        xmlNsPtr ns;
        const char* name;
        const char* value;
    };
    const Row rows[] = {
        {ns, "empty", ""},
        {ns, "fifteen", "BenchLeaf-12345"}, // the longest kept in the text node
        {ns, "sixteen", "BenchLeaf-123456"},
        {nullptr, "plain", "a<b&c\"d"},
        {ns, "same", "in k"},
        {other, "same", "in o"}, // the same name in another namespace is another attribute
        {nullptr, "same", "in none"},
        {ns, "fifteen", "replaced"}, // replaced, short by short
        {ns, "sixteen", "x"},        // long by short
        {ns, "empty", "now a value much longer than two pointers"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        kraxmlSetNsPropOrRaise(ours, row.ns, row.name, row.value);
        xmlSetNsProp(theirs, row.ns, BAD_CAST row.name, BAD_CAST row.value);
        xmlChar* read = row.ns ? xmlGetNsProp(ours, BAD_CAST row.name, row.ns->href)
                               : xmlGetNoNsProp(ours, BAD_CAST row.name);
        ASSERT_NE(read, nullptr);
        EXPECT_STREQ(reinterpret_cast<const char*>(read), row.value);
        xmlFree(read);
        EXPECT_EQ(dumpNode(doc, ours), dumpNode(doc, theirs));
    }

    xmlNodePtr copy = xmlAddChild(root, xmlDocCopyNode(ours, doc, 1));
    xmlNodePtr theirCopy = xmlAddChild(root, xmlDocCopyNode(theirs, doc, 1));
    EXPECT_EQ(dumpNode(doc, copy).toStdString(), dumpNode(doc, theirCopy).toStdString());
    xmlNodeSetContent(reinterpret_cast<xmlNodePtr>(xmlHasNsProp(ours, BAD_CAST "plain", nullptr)), BAD_CAST "set");
    xmlNodeAddContent(xmlHasNsProp(ours, BAD_CAST "same", BAD_CAST "urn:o")->children, BAD_CAST "+");
    xmlUnsetNsProp(ours, ns, BAD_CAST "sixteen");
    xmlNodeSetContent(reinterpret_cast<xmlNodePtr>(xmlHasNsProp(theirs, BAD_CAST "plain", nullptr)), BAD_CAST "set");
    xmlNodeAddContent(xmlHasNsProp(theirs, BAD_CAST "same", BAD_CAST "urn:o")->children, BAD_CAST "+");
    xmlUnsetNsProp(theirs, ns, BAD_CAST "sixteen");
    EXPECT_EQ(dumpNode(doc, ours).toStdString(), dumpNode(doc, theirs).toStdString());
    EXPECT_NE(dumpNode(doc, ours).indexOf("o:same=\"in o+\""), -1);
    EXPECT_NE(serialize(doc), QByteArray());
}

TEST(KRAXMLAttributesSetterTest, SettersBehaveAsLibxml2InDocumentsWithAndWithoutADictionary)
{
    {
        SCOPED_TRACE("no dictionary");
        DocumentHolder holder(xmlNewDoc(BAD_CAST "1.0"));
        expectSettersBehaveAsLibxml2(holder.doc);
    }
    {
        SCOPED_TRACE("dictionary");
        DocumentHolder holder(xmlNewDoc(BAD_CAST "1.0"));
        holder.doc->dict = xmlDictCreate();
        expectSettersBehaveAsLibxml2(holder.doc);
    }
}

// An attribute a document declares as an identifier must still be known to the document by its
// value, however short.
TEST(KRAXMLAttributesSetterTest, DeclaredIdentifiersAreRegisteredWithTheDocument)
{
    auto parsed = parse("<?xml version=\"1.0\"?>\n<!DOCTYPE doc [<!ATTLIST item key ID #IMPLIED>]>\n"
                        "<doc><item/></doc>");
    xmlNodePtr item = xmlFirstElementChild(parsed->root());
    ASSERT_NE(item, nullptr);
    kraxmlSetNsPropOrRaise(item, nullptr, "key", "k1");
    xmlAttrPtr found = xmlGetID(parsed->doc, BAD_CAST "k1");
    EXPECT_EQ(found, xmlHasProp(item, BAD_CAST "key"));
}

} // namespace
