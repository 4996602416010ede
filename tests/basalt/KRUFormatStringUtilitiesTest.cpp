#include "KRUFormatStringUtilities.h"

#include "Exception.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(KRUFormatStringUtilitiesTest, FindsSubpatternsOutsideQuotes)
{
    const QString pattern = QStringLiteral("#,##0.00;(#,##0.00)");
    EXPECT_EQ(KRUIndexOfNumberFormatSubpatternSeparator(pattern), 8);
    EXPECT_EQ(KRUPositiveSubpatternOfNumberFormatPattern(pattern), QStringLiteral("#,##0.00"));
    EXPECT_EQ(KRUNegativeSubpatternOfNumberFormatPattern(pattern), QStringLiteral("(#,##0.00)"));
    const QString quoted = QStringLiteral("0' ; '0");
    EXPECT_EQ(KRUIndexOfNumberFormatSubpatternSeparator(quoted), -1);
    EXPECT_EQ(KRUPositiveSubpatternOfNumberFormatPattern(quoted), quoted);
    EXPECT_EQ(KRUNegativeSubpatternOfNumberFormatPattern(quoted), QString());
}

TEST(KRUFormatStringUtilitiesTest, EscapedRanges)
{
    const std::vector<Range> ranges = KRUCreateRangesOfEscapedCharactersInNumberFormatPattern(QStringLiteral("a'b'c''d'e"));
    ASSERT_EQ(ranges.size(), 3u);
    EXPECT_EQ(ranges[0], Range::make(1, 3));
    EXPECT_EQ(ranges[1], Range::make(5, 2));
    EXPECT_EQ(ranges[2], Range::make(8, 2)); // unmatched: to the end
    EXPECT_TRUE(KRUCreateRangesOfEscapedCharactersInNumberFormatPattern(QStringLiteral("0.00")).empty());
    EXPECT_EQ(KRUStringByRemovingEscapedCharactersFromNumberFormatPattern(QStringLiteral("'12'#'x'")), QStringLiteral("#"));
    EXPECT_FALSE(KRUIsNumberFormatPattern(QStringLiteral("'123'")));
    EXPECT_TRUE(KRUIsNumberFormatPattern(QStringLiteral("'123'@")));
}

TEST(KRUFormatStringUtilitiesTest, PrefixNumberPortionAndSuffix)
{
    const QString sub = QStringLiteral("'EUR 1' #,##0 x");
    EXPECT_EQ(KRUPrefixOfNumberFormatSubpattern(sub), QStringLiteral("'EUR 1' "));
    EXPECT_EQ(KRUNumberPortionOfNumberFormatSubpattern(sub), QStringLiteral("#,##0"));
    EXPECT_EQ(KRUSuffixOfNumberFormatSubpattern(sub), QStringLiteral(" x"));
}

TEST(KRUFormatStringUtilitiesTest, SubpatternWithoutNumberSymbolIsReported)
{
    EXPECT_THROW(KRUIndexOfFirstNonPrefixCharacterInNumberFormatSubpattern(QStringLiteral("'12'")), Exception);
    testsupport::AssertionsAsInProgram asInProgram;
    testsupport::CapturedLog log;
    EXPECT_EQ(KRUIndexOfFirstNonPrefixCharacterInNumberFormatSubpattern(QStringLiteral("'12'")), -1);
    EXPECT_EQ(KRUIndexOfLastNonSuffixCharacterInNumberFormatSubpattern(QStringLiteral("abc")), -1);
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("invalid number format subpattern")));
}

TEST(KRUFormatStringUtilitiesTest, SubstitutesSignsTheParserDoesNotRead)
{
    const QString text = QString(QChar(0x2212)) + QStringLiteral("5") + QChar(0xFE62) + QChar(0xFF0D) + QChar(0xFE63) +
                         QChar(0xFF0B);
    EXPECT_EQ(KRUCreateStringBySubstitutingCharactersCFNumberFormatterDoesntUnderstand(text), QStringLiteral("-5+--+"));
    EXPECT_EQ(KRUCreateStringBySubstitutingCharactersCFNumberFormatterDoesntUnderstand(QStringLiteral("-1")),
              QStringLiteral("-1"));
}
