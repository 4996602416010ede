#include "KRUFormatStringUtilities.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using testsupport::AssertionsAsInProgram;
using testsupport::CapturedLog;

TEST(KRUFormatStringUtilitiesTest, EscapedRangesAndSubpatterns)
{
    EXPECT_EQ(createRangesOfEscapedCharactersInNumberFormatPattern(QStringLiteral("#'a;b'0''x'y")),
              std::vector<Range>({{1, 5}, {7, 2}, {10, 2}}));
    EXPECT_TRUE(createRangesOfEscapedCharactersInNumberFormatPattern(QStringLiteral("#,##0")).empty());
    EXPECT_EQ(stringByRemovingEscapedCharactersFromNumberFormatPattern(QStringLiteral("'Total' #,##0 'pc'")),
              QStringLiteral(" #,##0 "));

    const QString pattern = QStringLiteral("#,##0.00;(#,##0.00)");
    EXPECT_EQ(indexOfNumberFormatSubpatternSeparator(pattern), 8);
    EXPECT_EQ(positiveSubpatternOfNumberFormatPattern(pattern), QStringLiteral("#,##0.00"));
    EXPECT_EQ(negativeSubpatternOfNumberFormatPattern(pattern), QStringLiteral("(#,##0.00)"));
    EXPECT_EQ(indexOfNumberFormatSubpatternSeparator(QStringLiteral("0';'0")), -1);
    EXPECT_EQ(negativeSubpatternOfNumberFormatPattern(QStringLiteral("0';'0")), QString(u""_qs));
    EXPECT_TRUE(isNumberFormatPattern(QStringLiteral("'x'@")));
    EXPECT_FALSE(isNumberFormatPattern(QStringLiteral("'12' pcs")));
}

TEST(KRUFormatStringUtilitiesTest, PrefixSuffixAndNumberPortion)
{
    const QString subpattern = QStringLiteral("'EUR 2' #,##0 'net'");
    EXPECT_EQ(prefixOfNumberFormatSubpattern(subpattern), QStringLiteral("'EUR 2' "));
    EXPECT_EQ(numberPortionOfNumberFormatSubpattern(subpattern), QStringLiteral("#,##0"));
    EXPECT_EQ(suffixOfNumberFormatSubpattern(subpattern), QStringLiteral(" 'net'"));

    AssertionsAsInProgram inProgram;
    CapturedLog log;
    EXPECT_EQ(indexOfFirstNonPrefixCharacterInNumberFormatSubpattern(QStringLiteral("'9' only")), -1);
    EXPECT_EQ(indexOfLastNonSuffixCharacterInNumberFormatSubpattern(QStringLiteral("'9' only")), -1);
    EXPECT_EQ(suffixOfNumberFormatSubpattern(QStringLiteral("none")), QStringLiteral("none"));
    ASSERT_EQ(log.messages().size(), 3);
    EXPECT_TRUE(log.messages()[0].endsWith(QStringLiteral("\ninvalid number format subpattern")));
}

TEST(KRUFormatStringUtilitiesTest, MinusAndPlusLookAlikes)
{
    EXPECT_EQ(createStringBySubstitutingCharactersCFNumberFormatterDoesntUnderstand(QStringLiteral("\u22125 \uFF0B3 \uFE63")),
              QStringLiteral("-5 +3 -"));
    const QString plain = QStringLiteral("-5");
    EXPECT_EQ(createStringBySubstitutingCharactersCFNumberFormatterDoesntUnderstand(plain), plain);
}

TEST(KRUFormatStringUtilitiesTest, YearWidthAndMenuTitles)
{
    EXPECT_EQ(stringByReplacing4DigitYearStringWith2DigitYearString(QStringLiteral("dd.MM.yyyy")), QStringLiteral("dd.MM.yy"));
    EXPECT_EQ(stringByReplacing2DigitYearStringWith4DigitYearString(QStringLiteral("yyyy")), QStringLiteral("yyyyyyyy"));
    const QString fiftyFive(55, u'a');
    EXPECT_EQ(formatMenuItemTitleFromFormatName(fiftyFive), fiftyFive);
    const QString name = QString(27, u'b') + QStringLiteral("XY") + QString(27, u'c');
    EXPECT_EQ(formatMenuItemTitleFromFormatName(name), QString(27, u'b') + QChar(0x2026) + QString(27, u'c'));
}
