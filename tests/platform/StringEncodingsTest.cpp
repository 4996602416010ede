#include "StringEncodings.h"

#include <gtest/gtest.h>

namespace {

TEST(StringEncodingsTest, SymbolAndWindowsLatin1BytesBothWays)
{
    struct Case {
        int encoding;
        QString text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {StringEncoding::Symbol, QStringLiteral("\u03B1\u03B2 +\u2200"), QByteArray("ab +\x22")},
        {StringEncoding::Symbol, QStringLiteral("\u20AC\u2211\uF8F5"), QByteArray("\xA0\xE5\xF4")},
        {StringEncoding::Symbol, QStringLiteral("\t\n"), QByteArray("\t\n")},
        {StringEncoding::WindowsCP1252, QStringLiteral("caf\u00E9 \u20AC\u2019\u0178"), QByteArray("caf\xE9 \x80\x92\x9F")},
        {StringEncoding::WindowsCP1252, QStringLiteral("\u0081"), QByteArray("\x81")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().constData());
        EXPECT_EQ(encodeString(c.text, c.encoding), c.bytes);
        EXPECT_EQ(decodeString(c.bytes, c.encoding), c.text);
    }
}

TEST(StringEncodingsTest, CharactersAndBytesWithoutCounterpart)
{
    // Aliases write the byte of the character the table reads back.
    EXPECT_EQ(encodeString(QStringLiteral("\u2126\u00B5"), StringEncoding::Symbol), QByteArray("Wm"));
    EXPECT_FALSE(encodeString(QStringLiteral("a"), StringEncoding::Symbol));
    EXPECT_FALSE(encodeString(QStringLiteral("\u03B1"), StringEncoding::WindowsCP1252));
    EXPECT_FALSE(decodeString(QByteArray("\x80"), StringEncoding::Symbol));
    EXPECT_FALSE(decodeString(QByteArray("\xFF"), StringEncoding::Symbol));
    EXPECT_FALSE(encodeString(QStringLiteral("a"), 99));
    EXPECT_TRUE(canBeConvertedToEncoding(QStringLiteral("\u2122"), StringEncoding::WindowsCP1252));
}

} // namespace
