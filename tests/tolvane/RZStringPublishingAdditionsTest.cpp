#include "RZStringPublishingAdditions.h"

#include <gtest/gtest.h>

namespace {

TEST(RZStringPublishingAdditionsTest, TransliteratesToASCIIForFTP)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"Plain Name-1_x.html", "Plain Name-1_x.html"},
        // Accents go, the letters stay.
        {"Caf\u00e9 Cr\u00e8me \u00dcber", "Cafe Creme Uber"},
        // Other scripts are romanized first.
        {"\u041c\u043e\u0441\u043a\u0432\u0430", "Moskva"},
        {"\u03b1\u03b8\u03ae\u03bd\u03b1", "athena"},
        // What has no Latin form is removed: the result may be empty.
        {"\u2603\u2665", ""},
        {"a\xf0\x9f\x98\x80z", "az"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString result = transliterateToASCIIForPublishingToFTPServer(QString::fromUtf8(c.text));
        EXPECT_EQ(result, QString::fromUtf8(c.expected));
        for (QChar ch : result)
            EXPECT_LT(ch.unicode(), 0x7F);
    }
}

} // namespace
