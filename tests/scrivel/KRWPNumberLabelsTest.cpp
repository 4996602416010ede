#include "KRWPNumberLabels.h"

#include "ScopedLogLevel.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(KRWPNumberLabelsTest, FormatsOfAValue)
{
    struct Case {
        std::uint32_t value;
        int format;
        QString text;
    } cases[] = {
        {7, 1, QStringLiteral("7")},
        {1999, 2, QStringLiteral("MCMXCIX")},
        {4, 3, QStringLiteral("iv")},
        {28, 4, QStringLiteral("BB")},
        {1, 4, QStringLiteral("A")},
        {27, 5, QStringLiteral("aa")},
        {2700, 5, QString(100, QLatin1Char('v'))}, // capped at 100 letters
        {112, 6, QStringLiteral("112th")},
        {22, 6, QStringLiteral("22nd")},
        {1, 6, QStringLiteral("1st")},
        {13, 6, QStringLiteral("13th")},
        {111, 6, QStringLiteral("111th")},
        {21, 7, QStringLiteral("Twenty-one")},
        {105, 7, QStringLiteral("One Hundred Five")},
        {21, 8, QStringLiteral("Twenty-first")},
        {7, 9, QStringLiteral("07")},
        {123, 9, QStringLiteral("123")},
        {1, 15, QStringLiteral("*")},
        {4, 15, QString(QChar(0x00A7))},
        {6, 15, QString(2, QChar(0x2020))},
        {8, 15, QString(2, QChar(0x00A7))},
        {0, 15, QStringLiteral("*")},               // 0 counts as 1, as the other forms take it
        {1, 12, QString(QChar(0x30A2))},            // katakana ア
        {47, 11, QString(2, QChar(0x3042))},
        {48, 13, QString(2, QChar(0x3044))},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "format " << test.format << " of " << test.value);
        EXPECT_EQ(stringForValue(test.value, test.format), test.text);
    }
}

TEST(KRWPNumberLabelsTest, LargeValuesGiveBoundedLabels)
{
    const QString roman = stringForValue(2147483647, 2);
    EXPECT_EQ(roman, QString(100, QLatin1Char('M')) + QStringLiteral("DCXLVII")) << "at most 100 thousands";
    EXPECT_EQ(stringForValue(2147483647, 15).size(), 100);
    EXPECT_EQ(stringForValue(2147483647, 4).size(), 100);
    EXPECT_EQ(stringForValue(4601, 11), QString(100, QChar(0x3042))) << "100 kana, not 101";
    EXPECT_EQ(stringForValue(100000, 2), QString(100, QLatin1Char('M')));
}

TEST(KRWPNumberLabelsTest, ZeroAndUnknownFormatsAreLogged)
{
    ScopedLogLevel warnings(10);
    testsupport::CapturedLog log;
    EXPECT_EQ(stringForValue(0, 2), QStringLiteral("I"));
    EXPECT_EQ(stringForValue(0, 5), QStringLiteral("a"));
    EXPECT_EQ(stringForValue(5, 16), QString());
    const QString messages = log.messages().join(QLatin1Char('\n'));
    EXPECT_TRUE(messages.contains(QStringLiteral("Illegal value for roman numeral topic label <= 0")));
    EXPECT_TRUE(messages.contains(QStringLiteral("Illegal value for alphabetic topic label <= 0")));
    EXPECT_TRUE(messages.contains(QStringLiteral("Label format invalid for numeric list.")));
}

TEST(KRWPNumberLabelsTest, EnglishWords)
{
    struct Case {
        std::uint32_t value;
        bool ordinal;
        const char* words;
    } cases[] = {
        {0, false, "zero"},       {0, true, "zeroth"},          {12, true, "twelfth"},
        {99, false, "ninety-nine"}, {21, false, "twenty-one"},  {21, true, "twenty-first"},
        {105, false, "one hundred five"}, {1000, true, "one thousandth"},
        {2000000, false, "two thousand thousand"}, {40, true, "fortieth"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.value);
        EXPECT_EQ(p_englishStringForValue(test.value, test.ordinal), QLatin1String(test.words));
    }
}

TEST(KRWPNumberLabelsTest, JapaneseNumerals)
{
    struct Case {
        std::uint32_t value;
        const char16_t* text;
    } cases[] = {
        {0, u"〇"},      {10, u"十"},     {11, u"十一"},  {20, u"二十"},   {105, u"百五"},
        {2024, u"二千二十四"}, {10000, u"一万"}, {100010, u"十万十"}, {100000000, u"一億"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.value);
        EXPECT_EQ(japaneseNumberStringForValue(test.value), QString::fromUtf16(test.text));
    }
    EXPECT_EQ(japaneseNumberStringForSmallValue(0), QString());

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    japaneseNumberStringForSmallValue(10000);
    QString digits;
    appendJapaneseDigit(digits, 10);
    EXPECT_TRUE(digits.isEmpty());
    const QString messages = log.messages().join(QLatin1Char('\n'));
    EXPECT_TRUE(messages.contains(QStringLiteral("inValue too large for japaneseNumberStringForSmallValue")));
    EXPECT_TRUE(messages.contains(QStringLiteral("inDigit is larger than single digit")));
}

TEST(KRWPNumberLabelsTest, KanaTables)
{
    std::uint32_t length = 0;
    const char16_t* gojuon = hiraganaGojuonTable(&length);
    EXPECT_EQ(length, 46u);
    EXPECT_EQ(gojuon[length - 1], u'ん');
    EXPECT_EQ(hiraganaIrohaTable(&length)[0], u'い');
    EXPECT_EQ(length, 47u);
    EXPECT_EQ(kanaStringForValue(1, gojuon, 46, true), QStringLiteral("ア"));
    EXPECT_EQ(kanaStringForValue(46, gojuon, 46, false), QStringLiteral("ん"));
    EXPECT_EQ(kanaStringForValue(0, gojuon, 46, false), QString());
}

TEST(KRWPNumberLabelsTest, ParsersReadLabelsBack)
{
    EXPECT_EQ(p_NumberForRomanString(QStringLiteral("xiv")), 14);
    EXPECT_EQ(p_NumberForRomanString(QStringLiteral("V")), 5);
    EXPECT_EQ(p_NumberForRomanString(QStringLiteral("ABC")), -1);
    EXPECT_EQ(p_NumberForRomanString(QStringLiteral("IIII")), 4);
    EXPECT_EQ(p_NumberForRomanString(QString()), 0);
    EXPECT_EQ(p_NumberForAlphabeticString(QStringLiteral("bb")), 28);
    EXPECT_EQ(p_NumberForAlphabeticString(QStringLiteral("Z")), 26);
    EXPECT_EQ(p_NumberForAlphabeticString(QStringLiteral("AB")), -1);
    EXPECT_EQ(p_NumberForArabicString(QStringLiteral(" -12")), -12);
    EXPECT_EQ(p_NumberForArabicString(QStringLiteral("12a")), -1);

    struct Case {
        const char* text;
        bool read;
        long long value;
        int format;
    } cases[] = {
        {" 12 ", true, 12, 1}, {"iv", true, 4, 3}, {"Cc", true, 200, 2}, {"C", true, 100, 2},
        {"B", true, 2, 4},     {"bb", true, 28, 5}, {"Ab", false, 0, 0}, {"", false, 0, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        long long value = 0;
        int format = 0;
        EXPECT_EQ(convertToNumberAndFormat(QLatin1String(test.text), &value, &format), test.read);
        if (test.read) {
            EXPECT_EQ(value, test.value);
            EXPECT_EQ(format, test.format);
        }
    }
    long long value = 0;
    EXPECT_TRUE(convertToNumberForFormat(QStringLiteral("xii"), &value, 3));
    EXPECT_EQ(value, 12);
    EXPECT_TRUE(convertToNumberForFormat(QStringLiteral("c"), &value, 5));
    EXPECT_EQ(value, 3);
    EXPECT_FALSE(convertToNumberForFormat(QStringLiteral("7"), &value, 0)) << "bullets have no number";
    ScopedLogLevel warnings(10);
    testsupport::CapturedLog log;
    EXPECT_FALSE(convertToNumberForFormat(QStringLiteral("7"), &value, 10));
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("Invalid label format: 10")));
}

} // namespace
