#include "KRUURLAdditions.h"

#include <gtest/gtest.h>

TEST(KRUURLAdditionsTest, UserEnteredAddresses)
{
    const struct {
        const char* typed;
        const char* url;
    } cases[] = {
        {"www.example.com/my page.html", "http://www.example.com/my%20page.html"},
        {"http://user:pw@example.com:8080/a b?q=1#top part", "http://user:pw@example.com:8080/a%20b?q=1#top%20part"},
        {"http://bücher.example/", "http://xn--bcher-kva.example/"},
        {"http://b%C3%BCcher.example/x", "http://xn--bcher-kva.example/x"},
        {"ftp:/files.example.org/a%20b", "ftp://files.example.org/a%20b"},
        {"example.com", "http://example.com"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QUrl url = rfc1808URLWithUserEnteredString(QString::fromUtf8(c.typed));
        ASSERT_TRUE(url.isValid()) << url.errorString().toStdString();
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromUtf8(c.url));
    }
    EXPECT_FALSE(rfc1808URLWithUserEnteredString(QStringLiteral("http://exa mple.com/")).isValid());
}

TEST(KRUURLAdditionsTest, EscapingForUrlsAndFileNames)
{
    EXPECT_EQ(properlyEscapedString(QStringLiteral("a b;c?d:e@f&g=h+i$j,k/l")),
              QStringLiteral("a%20b%3Bc%3Fd%3Ae%40f%26g%3Dh%2Bi%24j%2Ck/l"));
    EXPECT_EQ(improperlyEscapedString(QStringLiteral("50%/x")), QStringLiteral("50_37__47_x"));
    EXPECT_EQ(improperlyEscapedString(QStringLiteral("a:b\"c")), QStringLiteral("a_58_b_34_c"));
    EXPECT_TRUE(improperlyEscapedString(QString()).isNull());
    EXPECT_EQ(filePathURLWithEscapes(QStringLiteral("/tmp/a b")).toString(QUrl::FullyEncoded),
              QStringLiteral("file://localhost/tmp/a%20b"));
    EXPECT_EQ(filePathURLWithEscapes(QStringLiteral("a b")).toString(QUrl::FullyEncoded), QStringLiteral("file:a%20b"));
    EXPECT_TRUE(isRelative(relativeURLWithEscapes(QStringLiteral("pages/one.html"))));
    EXPECT_FALSE(isRelative(relativeURLWithEscapes(QStringLiteral("/pages/one.html"))));
}
