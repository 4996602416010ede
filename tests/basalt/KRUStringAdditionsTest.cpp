#include "KRUStringAdditions.h"

#include "StringSearch.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

TEST(KRUStringAdditionsTest, XmlEscapingRunsEachReplacementInTurn)
{
    EXPECT_EQ(escapeXML(QStringLiteral("a &lt; b <c> \"q\" 'x'")),
              QStringLiteral("a &amp;lt; b &lt;c&gt; \"q\" 'x'"));
    // "&amp;lt;" becomes "&lt;" and then "<": the replacements run one after the other.
    EXPECT_EQ(unescapeXML(escapeXML(QStringLiteral("&lt;"))), QStringLiteral("<"));
}

TEST(KRUStringAdditionsTest, RemovingAndQuoting)
{
    const CharacterSet digits = CharacterSet::decimalDigits();
    EXPECT_EQ(stringByRemovingCharactersInSet(QStringLiteral("a1b22c3"), digits), QStringLiteral("abc"));
    EXPECT_EQ(stringByRemovingCharactersInSet(QString(), digits), QString(u""_qs));
    EXPECT_EQ(stringByRemovingCharactersInSet(QStringLiteral("x9"), digits, BackwardsSearch), QStringLiteral("x"));
    EXPECT_EQ(stringByRemovingCharacter(QStringLiteral("a-b-c"), u'-'), QStringLiteral("abc"));

    const CharacterSet comma = CharacterSet::fromString(QStringLiteral(","));
    EXPECT_EQ(stringQuotedIfContainsCharacterSet(QStringLiteral("plain"), comma), QStringLiteral("plain"));
    EXPECT_EQ(stringQuotedIfContainsCharacterSet(QStringLiteral("a,\"b\""), comma), QStringLiteral("\"a,\"\"b\"\"\""));
}

TEST(KRUStringAdditionsTest, SplittingKeepsEmptyPieces)
{
    const CharacterSet comma = CharacterSet::fromString(QStringLiteral(",;"));
    const struct {
        const char* text;
        QStringList pieces;
    } cases[] = {
        {"a,,b", {"a", "", "b"}},
        {",", {"", ""}},
        {",a;", {"", "a", ""}},
        {"abc", {"abc"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(portableComponentsSeparatedByCharactersInSet(QString::fromUtf8(c.text), comma), c.pieces);
    }
}

TEST(KRUStringAdditionsTest, UuidText)
{
    const QString a = stringFromCFUUID();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(a)
                    .hasMatch())
        << a.toStdString();
    EXPECT_NE(a, stringFromCFUUID());
    EXPECT_EQ(carriageReturnString(), QStringLiteral("\r"));
}

TEST(KRUStringAdditionsTest, EncodingGuess)
{
    EXPECT_EQ(stringWithDataBestGuessAtEncoding(QByteArray("caf\xc3\xa9"), QStringConverter::Latin1), QStringLiteral("café"));
    // Not UTF-8 (nor the UTF-8 system encoding): the fallback decodes it.
    EXPECT_EQ(stringWithDataBestGuessAtEncoding(QByteArray("caf\xe9"), QStringConverter::Latin1), QStringLiteral("café"));
}

TEST(KRUStringAdditionsTest, MailAddresses)
{
    EXPECT_EQ(uncommentedAddress(QStringLiteral("John (the boss) Doe <john@example.com>")), QStringLiteral("john@example.com"));
    EXPECT_EQ(uncommentedAddress(QStringLiteral("  jane@example.org   (Jane  Roe) ")), QStringLiteral("jane@example.org"));
    EXPECT_EQ(uncommentedAddress(QStringLiteral("\"a (b)\"  x")), QStringLiteral("\"a (b)\" x"));
    EXPECT_EQ(uncommentedAddressRespectingGroups(QStringLiteral("Friends (all)")), QStringLiteral("Friends (all)"));

    const struct {
        const char* address;
        bool legal;
    } cases[] = {
        {"John Doe <john@example.com>", true},
        {"jane.roe@mail.example.org (Jane)", true},
        {"a@b.c", true},
        {"john@localhost", false},     // no "." after the "@"
        {"john.doe@localhost", false}, // the last "." comes before the "@"
        {"jöhn@example.com", false},   // non-ASCII in the local part
        {"two words@example.com", false},
        {"john@exa mple.com", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(kruIsLegalEmailAddress(QString::fromUtf8(c.address)), c.legal);
    }
}

TEST(KRUStringAdditionsTest, PercentEscapes)
{
    EXPECT_FALSE(containsPercentEscapes(QStringLiteral("100%")));
    EXPECT_FALSE(containsPercentEscapes(QStringLiteral("abc%4")));
    EXPECT_TRUE(containsPercentEscapes(QStringLiteral("a%2fb")));
    EXPECT_TRUE(containsPercentEscapes(QStringLiteral("%C3%A9")));
    EXPECT_EQ(stringByPercentEscaping(QStringLiteral("a b/é?x=1&y")), QStringLiteral("a%20b/%C3%A9?x=1&y"));
}

TEST(KRUStringAdditionsTest, RunsOfCharactersAndInsertion)
{
    const CharacterSet space = CharacterSet::whitespaceAndNewline();
    EXPECT_EQ(rangeOfCharactersFromSet(QStringLiteral("    "), space, 0), Range(0, 4));
    EXPECT_EQ(rangeOfCharactersFromSet(QStringLiteral("ab  cd "), space, 1), Range(2, 2));
    EXPECT_EQ(rangeOfCharactersFromSet(QStringLiteral("abcd"), space, 0), Range::notFound());
    QString text = QStringLiteral("ac");
    insertCharacter(text, u'b', 1);
    EXPECT_EQ(text, QStringLiteral("abc"));
}
