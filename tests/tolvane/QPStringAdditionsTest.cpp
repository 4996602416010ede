#include "QPStringAdditions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include <libxml/parser.h>

namespace {

const QString ellipsis = QString(QChar(0x2026));

TEST(QPStringAdditionsTest, TruncatesAfterWordCountWithTheEllipsis)
{
    struct Case {
        const char* text;
        unsigned words;
        QString expected;
    };
    const Case cases[] = {
        {"one two three", 2, QStringLiteral("one two") + ellipsis},
        {"one two three", 3, QStringLiteral("one two three")},
        {"one two three", 7, QStringLiteral("one two three")},
        {"one two", 2, QStringLiteral("one two")},
        {"one two", 0, QStringLiteral("one") + ellipsis},
        {"  one\ttwo", 1, QStringLiteral("  one") + ellipsis},
        {"one two ", 2, QStringLiteral("one two") + ellipsis},
        {"", 1, QStringLiteral("")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(truncatedStringWithEllipsisAfterWordCount(QString::fromUtf8(c.text), c.words), c.expected)
            << c.text << " / " << c.words;
    EXPECT_EQ(excerptStringWithWordCount(QStringLiteral("  one two three"), 1), QStringLiteral("one") + ellipsis);
}

TEST(QPStringAdditionsTest, SplitsAtWhiteSpace)
{
    struct Case {
        const char* text;
        QStringList expected;
    };
    const Case cases[] = {
        {"a b", {QStringLiteral("a"), QStringLiteral("b")}},
        {" a", {QStringLiteral(""), QStringLiteral("a")}},
        {"a ", {QStringLiteral("a"), QStringLiteral("")}},
        {"", {QStringLiteral("")}},
        {"a \t\nbc", {QStringLiteral("a"), QStringLiteral("bc")}},
        {"  ", {QStringLiteral(""), QStringLiteral("")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(componentsSeparatedByWhitespace(QString::fromUtf8(c.text)), c.expected) << '"' << c.text << '"';
}

TEST(QPStringAdditionsTest, RemovesIllegalAndControlCharacters)
{
    const QString text = QStringLiteral("a") + QChar(0xFFFE) + QStringLiteral("\tb") + QChar(0x0001)
                         + QStringLiteral("c\r\n") + QChar(0x00AD) + QChar(0xFFFF) + QChar(0x0378);
    EXPECT_EQ(stringByRemovingIllegalAndControlCharacters(text),
              QStringLiteral("a\tbc\r\n") + QChar(0x00AD));
    EXPECT_EQ(stringByRemovingIllegalAndControlCharacters(QStringLiteral("plain\vtext")),
              QStringLiteral("plain\vtext"));
}

TEST(QPStringAdditionsTest, TrimsSetMembersAndZeroCharacters)
{
    const CharacterSet spaces = CharacterSet::whitespace();
    const QString zero(QChar(0));
    EXPECT_EQ(stringByTrimmingLeft(QStringLiteral(" ") + zero + QStringLiteral(" "), spaces), QStringLiteral(""));
    EXPECT_EQ(stringByTrimmingRight(zero + QStringLiteral("  "), spaces), QStringLiteral(""));
    EXPECT_EQ(stringByTrimmingLeft(zero + QStringLiteral(" a b "), spaces), QStringLiteral("a b "));
    EXPECT_EQ(stringByTrimmingRight(QStringLiteral(" a b ") + zero, spaces), QStringLiteral(" a b"));
}

TEST(QPStringAdditionsTest, ZapfDingbatsCodes)
{
    const std::pair<char16_t, char16_t> cases[] = {
        {0x48, 0x2605}, {0x7F, 0x7F}, {0x20, 0x20}, {0x1F, 0x1F}, {0xFF, 0xFF}, {0x21, 0x2701}, {0x25, 0x260E},
        {0x80, 0x2768}, {0x8D, 0x2775}, {0x8E, 0x8E}, {0xA0, 0xA0}, {0xA1, 0x2761}, {0xA8, 0x2663}, {0xAC, 0x2460},
        {0xB5, 0x2469}, {0xB6, 0x2776}, {0xD5, 0x2192}, {0xD8, 0x2798}, {0xF0, 0xF0}, {0xFE, 0x27BE},
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(mapZapfDingbatsCodePointToUnicode(code), expected) << std::hex << int(code);
}

TEST(QPStringAdditionsTest, ReplacesOccurrencesWithoutLooping)
{
    QString text = QStringLiteral("a-b-c");
    replaceAllSubstr(text, QStringLiteral("-"), QStringLiteral("--"));
    EXPECT_EQ(text, QStringLiteral("a--b--c"));
    replaceAllSubstr(text, QStringLiteral("--"), QString());
    EXPECT_EQ(text, QStringLiteral("abc"));

    QString escaped = QStringLiteral("x.y\\.z.w");
    replaceAllSubstr(escaped, QStringLiteral("."), QStringLiteral("/"), QStringLiteral("\\"));
    EXPECT_EQ(escaped, QStringLiteral("x/y\\.z/w"));

    QString ranged = QStringLiteral("aaaa");
    replaceAllSubstr(ranged, QStringLiteral("a"), QStringLiteral("bb"), Range{1, 2});
    EXPECT_EQ(ranged, QStringLiteral("abbbba"));

    QString once = QStringLiteral("one one");
    EXPECT_TRUE(replaceSubstr(once, QStringLiteral("one"), QStringLiteral("two")));
    EXPECT_EQ(once, QStringLiteral("two one"));
    EXPECT_FALSE(replaceSubstr(once, QStringLiteral("one"), QStringLiteral("x"), Range{0, 5}));
    EXPECT_TRUE(replaceSubstr(once, QStringLiteral(" one"), QString()));
    EXPECT_EQ(once, QStringLiteral("two"));
}

TEST(QPStringAdditionsTest, SearchAndCharacterSets)
{
    EXPECT_TRUE(containsString(QStringLiteral("abc"), QStringLiteral("bc")));
    EXPECT_FALSE(containsString(QStringLiteral("abc"), QString()));
    EXPECT_TRUE(startsWithString(QStringLiteral("abc"), QStringLiteral("ab")));
    EXPECT_FALSE(startsWithString(QStringLiteral("cabc"), QStringLiteral("ab")));
    EXPECT_TRUE(containsCharactersFromSet(QStringLiteral("a1"), CharacterSet::decimalDigits()));
    EXPECT_FALSE(containsCharactersFromSet(QStringLiteral("ab"), CharacterSet::decimalDigits()));

    const CharacterSet& cjk = CJKCharacterSet();
    EXPECT_TRUE(cjk.contains(0x4E00));
    EXPECT_TRUE(cjk.contains(0x9FFE));
    EXPECT_TRUE(cjk.contains(0x30FF));
    EXPECT_TRUE(cjk.contains(0x3040));
    EXPECT_FALSE(cjk.contains(0x9FFF));
    EXPECT_FALSE(cjk.contains(0x303F));
    EXPECT_TRUE(QPIsWhitespaceCharacter(u'\t'));
    EXPECT_FALSE(QPIsWhitespaceCharacter(u'x'));
}

TEST(QPStringAdditionsTest, PathsIdentifiersAndNumbers)
{
    const QString uuid = stringWithUUID();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(uuid).hasMatch()) << uuid.toStdString();
    EXPECT_NE(uuid, stringWithUUID());

    EXPECT_EQ(stringByRemovingLastPathComponent(QStringLiteral("/a/b/c")), QStringLiteral("/a/b"));
    EXPECT_EQ(stringByRemovingLastPathComponent(QStringLiteral("a/b")), QStringLiteral("a"));
    EXPECT_EQ(stringByRemovingLastPathComponent(QStringLiteral("/a")), QStringLiteral("/"));
    EXPECT_EQ(stringAsAbsolutePath(QStringLiteral("x/../y")), QDir::currentPath() + QStringLiteral("/y"));
    EXPECT_EQ(stringAsAbsolutePath(QStringLiteral("/p/./q/")), QStringLiteral("/p/q"));

    EXPECT_EQ(asciiString(QString::fromUtf8("caf\u00E9 \u2605")), QByteArray("cafe ?\0", 7));
    EXPECT_DOUBLE_EQ(doubleValueUsingDefaults(QStringLiteral("2.5kg")), 2.5);
}

TEST(QPStringAdditionsTest, XmlTextBridges)
{
    const QByteArray source = "<r xmlns:q=\"urn:q\" a=\"x &amp; y\" q:b=\"nb\" e=\"\">t<i>u</i></r>";
    xmlDocPtr doc = xmlReadMemory(source.constData(), int(source.size()), nullptr, nullptr, 0);
    ASSERT_TRUE(doc);
    xmlNodePtr root = xmlDocGetRootElement(doc);
    EXPECT_EQ(stringWithValueOfXmlAttribute(xmlHasProp(root, BAD_CAST "a")), QStringLiteral("x & y"));
    EXPECT_EQ(stringWithValueOfXmlAttribute(xmlHasProp(root, BAD_CAST "e")), QStringLiteral(""));
    EXPECT_EQ(stringWithContentOfXmlNode(root), QStringLiteral("tu"));
    EXPECT_EQ(stringFromXmlNode(root, BAD_CAST "urn:q", BAD_CAST "b"), QStringLiteral("nb"));
    EXPECT_TRUE(stringFromXmlNode(root, BAD_CAST "urn:q", BAD_CAST "a").isNull());
    xmlFreeDoc(doc);

    const QString text = QString::fromUtf8("\u00E9<");
    const QByteArray utf8 = xmlString(text);
    EXPECT_EQ(utf8, QByteArray("\xC3\xA9<"));
    EXPECT_EQ(utf8.constData()[utf8.size()], '\0');
    EXPECT_EQ(stringWithXmlString(reinterpret_cast<const xmlChar*>(utf8.constData())), text);
}

} // namespace
