#include "KRWPlibxmlUtils.h"

#include "KRACommon.h"

#include "Exception.h"

#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

class KRWPlibxmlUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!KRAHasBeenInitialized())
            KRAInit();
        m_doc = xmlNewDoc(BAD_CAST "1.0");
        m_root = xmlNewDocNode(m_doc, nullptr, BAD_CAST "root", nullptr);
        xmlDocSetRootElement(m_doc, m_root);
        m_kr = xmlNewNs(m_root, BAD_CAST KeyrackNamespaceURI, BAD_CAST "kr");
        m_kra = xmlNewNs(m_root, BAD_CAST KRANamespaceURI, BAD_CAST "kra");
        m_node = xmlNewChild(m_root, m_kr, BAD_CAST "node", nullptr);
    }
    void TearDown() override { xmlFreeDoc(m_doc); }

    void setRaw(const char* name, const char* value) { xmlSetProp(m_node, BAD_CAST name, BAD_CAST value); }
    std::string raw(const char* name, xmlNsPtr ns = nullptr) const
    {
        xmlAttrPtr attribute = AttributeNamed(m_node, ns, name);
        const char* text = AttributeFirstText(attribute);
        return text ? text : "<none>";
    }
    QString roundTrip(const QString& text, bool attributeForm)
    {
        xmlNodePtr element = xmlNewChild(m_root, m_kr, BAD_CAST "t", nullptr);
        WriteStringTextToElement(text, element, attributeForm);
        if (const char* value = FastXMLAttrVal(element, "string", KRANamespaceURI))
            return QString::fromUtf8(value);
        return CreateStringTextFromElement(FirstElementNamed(element, m_kr, "string"));
    }

    xmlDocPtr m_doc = nullptr;
    xmlNodePtr m_root = nullptr;
    xmlNodePtr m_node = nullptr;
    xmlNsPtr m_kr = nullptr;
    xmlNsPtr m_kra = nullptr;
};

TEST_F(KRWPlibxmlUtilsTest, ReadsBooleanWords)
{
    struct Case {
        const char* text;
        bool expected;
    };
    const Case cases[] = {{"Yes", true}, {"FALSE", false}, {"1", true},   {"0", false}, {"2", true},
                          {"no", false}, {"True", true},   {"y", true},   {"on", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        setRaw("flag", c.text);
        EXPECT_EQ(BoolValueOfAttribute(m_node, nullptr, "flag", true), c.expected);
    }
    setRaw("off", "y");
    EXPECT_FALSE(BoolValueOfAttribute(m_node, nullptr, "off", false));
    EXPECT_TRUE(BoolValueOfAttribute(m_node, nullptr, "missing", true));
}

TEST_F(KRWPlibxmlUtilsTest, ReadsIntegersWithAutomaticBase)
{
    struct Case {
        const char* text;
        bool parsed;
        std::int32_t value;
    };
    const Case cases[] = {{"0x10", true, 16}, {"010", true, 8}, {" -12pt", true, -12}, {"abc", false, 99}, {"", false, 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        setRaw("n", c.text);
        std::int32_t value = 99;
        EXPECT_EQ(GetIntValueOfAttribute(m_node, nullptr, "n", &value), c.parsed);
        EXPECT_EQ(value, c.value);
    }
    EXPECT_EQ(IntValueOfAttribute(m_node, nullptr, "missing", 7), 7);
}

TEST_F(KRWPlibxmlUtilsTest, ReadsFloatsAndTheirSpecialWords)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {{"  +1.5", 1.5}, {"inf", inf}, {"-INF", -inf}, {"+Infinity", inf}, {"2.5em", 2.5}, {"7", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        setRaw("f", c.text);
        double value = 0;
        EXPECT_TRUE(GetFloatValueOfAttribute(m_node, nullptr, "f", &value));
        EXPECT_EQ(value, c.value);
    }
    setRaw("f", "NaN");
    EXPECT_TRUE(std::isnan(FloatValueOfAttribute(m_node, nullptr, "f", 0)));
    setRaw("f", "abc");
    double untouched = 3;
    EXPECT_FALSE(GetFloatValueOfAttribute(m_node, nullptr, "f", &untouched));
    EXPECT_EQ(untouched, 3);
}

TEST_F(KRWPlibxmlUtilsTest, WritesNumbersSoTheyReadBackExactly)
{
    EXPECT_TRUE(SetFloatValueOfAttribute(m_node, nullptr, "f", 0.1));
    EXPECT_EQ(raw("f"), "0.10000000000000001");
    EXPECT_EQ(FloatValueOfAttribute(m_node, nullptr, "f", 0), 0.1);
    SetFloatValueOfAttribute(m_node, nullptr, "f", -std::numeric_limits<double>::infinity());
    EXPECT_EQ(raw("f"), "-INF");
    SetFloatValueOfAttribute(m_node, nullptr, "f", std::nan(""));
    EXPECT_EQ(raw("f"), "NAN");
    SetIntValueOfAttribute(m_node, nullptr, "i", -42);
    EXPECT_EQ(raw("i"), "-42");

    EXPECT_TRUE(SetBoolValueOfAttribute(m_node, m_kr, "b", false));
    EXPECT_EQ(m_node->properties, AttributeNamed(m_node, nullptr, "f")); // nothing added in front
    EXPECT_EQ(raw("b"), "<none>");
    SetBoolValueOfAttribute(m_node, m_kr, "b", true);
    EXPECT_EQ(raw("b", m_kr), "true");
    SetBoolValueOfAttribute(m_node, m_kr, "b", false);
    EXPECT_EQ(raw("b"), "<none>");
}

TEST_F(KRWPlibxmlUtilsTest, FindsUnprefixedAttributesOnlyOnElementsOfTheNamespace)
{
    setRaw("side", "top");
    EXPECT_EQ(raw("side", m_kr), "top");
    xmlNodePtr other = xmlNewChild(m_root, m_kra, BAD_CAST "other", nullptr);
    xmlSetProp(other, BAD_CAST "side", BAD_CAST "top");
    EXPECT_EQ(AttributeNamed(other, m_kr, "side"), nullptr);
    EXPECT_NE(AttributeNamed(other, nullptr, "side"), nullptr);
    EXPECT_EQ(FastXMLAttrVal(m_node, "side", KeyrackNamespaceURI), nullptr);
    xmlNodePtr empty = xmlNewChild(m_root, nullptr, BAD_CAST "e", nullptr);
    EXPECT_FALSE(NamespacesEqual(m_kr, nullptr));
    EXPECT_TRUE(NamespacesEqual(nullptr, empty->ns));
}

TEST_F(KRWPlibxmlUtilsTest, ReadsAndWritesNamesOfTables)
{
    const char* const names[] = {"none", "single", "double"};
    setRaw("u", "3");
    std::int32_t value = -1;
    EXPECT_TRUE(IndexOfAttributeValueOrIntegerValue(3, names, m_node, nullptr, "u", &value));
    EXPECT_EQ(value, 3);
    setRaw("u", "double");
    EXPECT_TRUE(IndexOfAttributeValueOrIntegerValue(3, names, m_node, nullptr, "u", &value));
    EXPECT_EQ(value, 2);
    EXPECT_EQ(IndexOfNSAttributeValue2(3, names, m_node, nullptr, "missing", "u"), 2);

    const KRWPxmlNameValuePair pairs[] = {{"left", 0}, {"right", 2}, {"natural", 4}};
    setRaw("a", "natural");
    EXPECT_TRUE(EnumerationForNSAttributeValue(3, pairs, m_node, nullptr, "a", &value));
    EXPECT_EQ(value, 4);
    setRaw("a", "bogus");
    EXPECT_FALSE(EnumerationForNSAttributeValue(3, pairs, m_node, nullptr, "a", &value));

    SetEnumerationForNSAttributeValueOrRaise(m_node, nullptr, "a", 2, 3, pairs);
    EXPECT_EQ(raw("a"), "right");
    EXPECT_THROW(SetEnumerationForNSAttributeValueOrRaise(m_node, nullptr, "a", 3, 3, pairs), Exception);
    EXPECT_THROW(SetIndexedNSAttributeValueOrRaise(m_node, nullptr, "x", 3, 3, names), Exception);
    EXPECT_EQ(raw("x"), "<none>");
    SetIndexedNSAttributeValueOrRaise(m_node, nullptr, "x", 1, 3, names);
    EXPECT_EQ(raw("x"), "single");
    EXPECT_THROW(SetIntValueOfNSAttributeOrRaise(nullptr, nullptr, "i", 1), Exception);
}

TEST_F(KRWPlibxmlUtilsTest, FindsAndCreatesElements)
{
    xmlNodePtr ref = xmlNewChild(m_node, m_kr, BAD_CAST "field-ref", nullptr);
    xmlNodePtr field = xmlNewChild(m_node, m_kr, BAD_CAST "field", nullptr);
    xmlNewChild(m_node, m_kra, BAD_CAST "field", nullptr);
    EXPECT_EQ(FirstElementNamed(m_node, m_kr, "field"), ref);
    EXPECT_EQ(NextElementNamed(ref, m_kr, "field"), field);
    EXPECT_EQ(NextElementNamed(field, m_kr, "field"), nullptr);
    EXPECT_EQ(FirstElementNamed(nullptr, m_kr, "field"), nullptr);

    xmlNodePtr front = CreateNSElementAtFrontOrRaise(m_node, m_kr, "front");
    EXPECT_EQ(m_node->children->next, front);
    xmlNodePtr lone = xmlNewChild(m_root, nullptr, BAD_CAST "lone", nullptr);
    EXPECT_EQ(CreateNSElementAtFrontOrRaise(lone, m_kr, "only"), lone->children);
    EXPECT_THROW(CreateNSElementOrRaise(nullptr, m_kr, "x"), Exception);
    EXPECT_EQ(FirstNodeForXPathQuery(m_doc, "//lone"), lone);
    EXPECT_EQ(FirstNodeForXPathQuery(m_doc, "//nothing"), nullptr);
    EXPECT_EQ(CreateStringFromUnformattedNodeDump(lone), QStringLiteral("<lone><kr:only/></lone>"));
}

TEST_F(KRWPlibxmlUtilsTest, BreakElementsNameTheirCharacters)
{
    for (char16_t character : {u'\n', u'\t', char16_t(0x2028), char16_t(0x0005), char16_t(0x0006)}) {
        SCOPED_TRACE(int(character));
        xmlNodePtr holder = xmlNewChild(m_root, nullptr, BAD_CAST "h", nullptr);
        ASSERT_TRUE(CreateBreakElement(character, holder));
        EXPECT_EQ(BreakFromElement(holder->children), character);
    }
    xmlNodePtr holder = xmlNewChild(m_root, nullptr, BAD_CAST "h", nullptr);
    EXPECT_FALSE(CreateBreakElement(0x000B, holder));
    EXPECT_EQ(holder->children, nullptr);
    xmlNodePtr topic = xmlNewChild(holder, nullptr, BAD_CAST "intratopicbr", nullptr);
    EXPECT_EQ(BreakFromElement(topic), 0x000B);
    xmlSetProp(topic, BAD_CAST "x", BAD_CAST "1");
    EXPECT_EQ(BreakFromElement(topic), 0);
}

TEST_F(KRWPlibxmlUtilsTest, ConvertsUpToABreakAndReplacesLoneSurrogates)
{
    const char16_t source[] = {u'a', 0xD83D, 0xDE00, 0xDC00, u'b', u'\t', u'c'};
    char target[32];
    std::size_t consumed = 0;
    std::size_t written = 0;
    EXPECT_EQ(ConvertUTF16toUTF8ToBreak(source, source + 7, &consumed, target, target + 32, &written), u'\t');
    EXPECT_EQ(consumed, 6u);
    EXPECT_EQ(std::string(target, written), std::string("a\xF0\x9F\x98\x80\xEF\xBF\xBD" "b"));
    // A sequence that does not fit is left for the next window.
    EXPECT_EQ(ConvertUTF16toUTF8ToBreak(source, source + 7, &consumed, target, target + 3, &written), 0);
    EXPECT_EQ(consumed, 1u);
    EXPECT_EQ(written, 1u);

    const QString lone = QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y");
    EXPECT_EQ(roundTrip(lone, true), QStringLiteral("x\ufffdy"));
}

TEST_F(KRWPlibxmlUtilsTest, WritesShortPlainTextAsAnAttributeAndTheRestAsElements)
{
    xmlNodePtr element = xmlNewChild(m_root, m_kr, BAD_CAST "t", nullptr);
    WriteStringTextToElement(QStringLiteral("ab"), element, true);
    EXPECT_STREQ(FastXMLAttrVal(element, "string", KRANamespaceURI), "ab");
    EXPECT_EQ(element->children, nullptr);

    xmlNodePtr tabbed = xmlNewChild(m_root, m_kr, BAD_CAST "t", nullptr);
    WriteStringTextToElement(QStringLiteral("one\ttwo"), tabbed, true);
    xmlNodePtr string = FirstElementNamed(tabbed, m_kr, "string");
    ASSERT_NE(string, nullptr);
    EXPECT_EQ(CreateStringFromUnformattedNodeDump(string), QStringLiteral("<kr:string>one<kr:tab/>two</kr:string>"));
    EXPECT_EQ(CreateStringTextFromElement(string), QStringLiteral("one\ttwo"));

    const QString texts[] = {QStringLiteral("say \"hi\""), QStringLiteral("café"), QString(300, QLatin1Char('x')),
                             QStringLiteral("a\nb\u2029c")};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        xmlNodePtr e = xmlNewChild(m_root, m_kr, BAD_CAST "t", nullptr);
        WriteStringTextToElement(text, e, true);
        EXPECT_EQ(FastXMLAttrVal(e, "string", KRANamespaceURI), nullptr);
        EXPECT_EQ(CreateStringTextFromElement(FirstElementNamed(e, m_kr, "string")), text);
    }
    EXPECT_EQ(roundTrip(QStringLiteral("a\u000Bb"), false), QStringLiteral("ab"));
    // A pair that straddles the edge of a conversion window stays one character.
    const QString straddling = QString(255, QLatin1Char('x')) + QString::fromUcs4(U"\U0001F600") + QStringLiteral("y");
    EXPECT_EQ(roundTrip(straddling, true), straddling);

    xmlNodePtr empty = xmlNewChild(m_root, m_kr, BAD_CAST "t", nullptr);
    WriteStringTextToElement(QStringLiteral(""), empty, false);
    ASSERT_NE(FirstElementNamed(empty, m_kr, "string"), nullptr);
    EXPECT_EQ(CreateStringTextFromElement(FirstElementNamed(empty, m_kr, "string")), QStringLiteral(""));
}

TEST_F(KRWPlibxmlUtilsTest, ReadsTextContentSkippingLeadingLineEnds)
{
    xmlNodePtr blank = xmlNewChild(m_root, nullptr, BAD_CAST "s", nullptr);
    xmlNodeAddContent(blank, BAD_CAST "\n   ");
    EXPECT_EQ(CreateStringTextFromElement(blank), QStringLiteral(""));
    EXPECT_TRUE(CreateTextContentFromElement(blank).isNull());

    xmlNodePtr words = xmlNewChild(m_root, nullptr, BAD_CAST "s", nullptr);
    xmlNodeAddContent(words, BAD_CAST "\nsome words ");
    EXPECT_EQ(CreateStringTextFromElement(words), QStringLiteral("some words "));
    xmlNewChild(words, nullptr, BAD_CAST "unknown-thing", nullptr);
    xmlAddChild(words, xmlNewText(BAD_CAST "last"));
    EXPECT_EQ(CreateStringTextFromElement(words), QStringLiteral("some words last"));
    EXPECT_EQ(CreateTextContentFromElement(words), QStringLiteral("last"));
}

} // namespace
