#include "StringNumbers.h"

#include "Array.h"
#include "Null.h"
#include "Number.h"
#include "String.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(StringNumbersTest, BoolValueOfObjectReadsNumbersAndStringsOnly)
{
    EXPECT_TRUE(StringNumbers::boolValueOfObject(Number::fromInt(2).get()));
    EXPECT_FALSE(StringNumbers::boolValueOfObject(Number::fromDouble(0.0).get()));
    EXPECT_TRUE(StringNumbers::boolValueOfObject(String::make(u" yes"_s).get()));
    EXPECT_TRUE(StringNumbers::boolValueOfObject(String::make(u"0.5"_s).get()));
    EXPECT_FALSE(StringNumbers::boolValueOfObject(String::make(u"no"_s).get()));
    EXPECT_FALSE(StringNumbers::boolValueOfObject(nullptr));
    EXPECT_FALSE(StringNumbers::boolValueOfObject(Null::null()));
    EXPECT_FALSE(StringNumbers::boolValueOfObject(Array::make({String::make(u"1"_s)}).get()));
}

TEST(StringNumbersTest, HexDigitValueTakesAsciiDigitsOfEitherCase)
{
    EXPECT_EQ(StringNumbers::hexDigitValue(u'0'), 0);
    EXPECT_EQ(StringNumbers::hexDigitValue(u'9'), 9);
    EXPECT_EQ(StringNumbers::hexDigitValue(u'a'), 10);
    EXPECT_EQ(StringNumbers::hexDigitValue(u'F'), 15);
    EXPECT_EQ(StringNumbers::hexDigitValue(u'g'), -1);
    EXPECT_EQ(StringNumbers::hexDigitValue(u'/'), -1);
    EXPECT_EQ(StringNumbers::hexDigitValue(u':'), -1);
    EXPECT_EQ(StringNumbers::hexDigitValue(u'@'), -1);
    // A fullwidth digit is no hexadecimal digit.
    EXPECT_EQ(StringNumbers::hexDigitValue(u'\uFF11'), -1);
}
