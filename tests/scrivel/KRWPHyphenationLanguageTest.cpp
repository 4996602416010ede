#include "KRWPHyphenationLanguage.h"

#include "ScopedLocale.h"

#include <gtest/gtest.h>

TEST(KRWPHyphenationLanguageTest, MapsLanguageCodesToTheHyphenatorsLanguages)
{
    struct Case {
        const char* code;
        const char* expected;
    };
    const Case cases[] = {
        {"en_US", "en_US"}, {"en-GB", "en_GB"}, {"de", "de_DE"}, {"fr", "fr_FR"}, {"pt_BR", "pt_BR"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KRWPMapHyphenationLanguage(QString::fromLatin1(c.code), nullptr), QString::fromLatin1(c.expected)) << c.code;
}

TEST(KRWPHyphenationLanguageTest, TextInSeveralLanguagesOrNoneTakesTheUsersLanguage)
{
    testsupport::PinnedLocale german("de_AT");
    EXPECT_EQ(KRWPMapHyphenationLanguage(QStringLiteral("__multilingual"), nullptr), QStringLiteral("de_AT"));
    EXPECT_EQ(KRWPMapHyphenationLanguage(QString(), nullptr), QStringLiteral("de_AT"));
}
