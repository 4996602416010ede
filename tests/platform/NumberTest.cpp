#include "Decimal.h"
#include "Number.h"
#include "NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct TextCase {
    Ref<Number> number;
    const char* type;
    const char* text;
};

TEST(NumberTest, TypeEncodingAndTextForEveryKind)
{
    const TextCase cases[] = {
        {Number::fromBool(true), "c", "1"},
        {Number::fromChar('A'), "c", "65"},
        {Number::fromUnsignedChar(200), "C", "200"},
        {Number::fromShort(-3), "s", "-3"},
        {Number::fromUnsignedShort(65535), "S", "65535"},
        {Number::fromInt(-2147483647 - 1), "i", "-2147483648"},
        {Number::fromUnsignedInt(4294967295u), "I", "4294967295"},
        {Number::fromLong(7), "l", "7"},
        {Number::fromUnsignedLong(8), "L", "8"},
        {Number::fromLongLong(std::numeric_limits<long long>::min()), "q", "-9223372036854775808"},
        {Number::fromUnsignedLongLong(18446744073709551615ull), "Q", "18446744073709551615"},
        {Number::fromFloat(0.1f), "f", "0.1"},
        {Number::fromDouble(0.1), "d", "0.1"},
        {Number::fromDouble(100), "d", "100"},
        {Number::fromDouble(-2.5), "d", "-2.5"},
        {Number::fromDouble(1e17), "d", "1e+17"},
        {Number::fromDouble(1e16), "d", "10000000000000000"},
        {Number::fromDouble(1.5e-7), "d", "1.5e-07"},
        {Number::fromDouble(0.0001), "d", "0.0001"},
        {Number::fromDouble(double(0.1f)), "d", "0.10000000149011612"},
        {Number::fromDouble(std::nan("")), "d", "nan"},
        {Number::fromDouble(-HUGE_VAL), "d", "-inf"},
        {DecimalNumber::fromString(QStringLiteral("123.450")), "d", "123.45"},
        {DecimalNumber::fromString(QStringLiteral("-0.001")), "d", "-0.001"},
        {DecimalNumber::fromString(QStringLiteral("12e2")), "d", "1200"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(c.number);
        EXPECT_STREQ(c.number->objCType(), c.type);
        EXPECT_EQ(c.number->stringValue(), QLatin1String(c.text));
    }
    EXPECT_TRUE(Number::fromBool(false)->isBool());
    EXPECT_FALSE(Number::fromChar(0)->isBool());
}

TEST(NumberTest, DoubleTextReadsBackExactly)
{
    const double values[] = {0.1, 1.0 / 3, 2.0 / 3e-300, 123456789.123456789, 5e-324, 1.7976931348623157e308, -0.0};
    for (double value : values) {
        const QString text = shortestDoubleText(value);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(text.toDouble(), value);
        EXPECT_LE(text.size(), 24);
    }
}

TEST(NumberTest, EqualAcrossTypesAndHashesAlike)
{
    const Ref<Number> one[] = {Number::fromInt(1), Number::fromDouble(1.0), Number::fromBool(true),
        Number::fromUnsignedLongLong(1), Number::fromFloat(1.0f), DecimalNumber::fromString(QStringLiteral("1.0"))};
    for (const Ref<Number>& a : one) {
        for (const Ref<Number>& b : one) {
            SCOPED_TRACE(QStringLiteral("%1 vs %2").arg(a->objCType(), b->objCType()).toStdString());
            EXPECT_TRUE(a->isEqual(b.get()));
            EXPECT_EQ(a->hash(), b->hash());
        }
    }
    EXPECT_TRUE(Number::fromDouble(0.1)->isEqual(DecimalNumber::fromString(QStringLiteral("0.1")).get()));
    EXPECT_EQ(Number::fromDouble(0.1)->hash(), DecimalNumber::fromString(QStringLiteral("0.1"))->hash());
    EXPECT_FALSE(Number::fromFloat(0.1f)->isEqual(Number::fromDouble(0.1).get()));
    EXPECT_TRUE(Number::fromDouble(-0.0)->isEqual(Number::fromInt(0).get()));
    EXPECT_EQ(Number::fromDouble(-0.0)->hash(), Number::fromInt(0)->hash());
}

TEST(NumberTest, ComparesExactlyAcrossWidthsAndSigns)
{
    struct Case {
        Ref<Number> a;
        Ref<Number> b;
        ComparisonResult expected;
        const char* name;
    };
    const long long big = (1LL << 53) + 1; // not a double
    const Case cases[] = {
        {Number::fromLongLong(big), Number::fromDouble(double(1LL << 53)), ComparisonResult::Descending, "2^53+1 > 2^53"},
        {Number::fromInt(-1), Number::fromUnsignedLongLong(~0ull), ComparisonResult::Ascending, "-1 < 2^64-1"},
        {Number::fromUnsignedLongLong(~0ull), Number::fromLongLong(-1), ComparisonResult::Descending, "2^64-1 > -1"},
        {Number::fromInt(2), Number::fromDouble(2.5), ComparisonResult::Ascending, "2 < 2.5"},
        {Number::fromInt(-2), Number::fromDouble(-2.5), ComparisonResult::Descending, "-2 > -2.5"},
        {Number::fromDouble(1e300), Number::fromLongLong(std::numeric_limits<long long>::max()),
            ComparisonResult::Descending, "1e300 > max"},
        {Number::fromDouble(std::nan("")), Number::fromInt(-5), ComparisonResult::Ascending, "NaN first"},
        {Number::fromDouble(std::nan("")), Number::fromDouble(std::nan("")), ComparisonResult::Same, "NaN = NaN"},
        {DecimalNumber::fromString(QStringLiteral("9999999999999999999")), Number::fromUnsignedLongLong(9999999999999999999ull),
            ComparisonResult::Same, "19 digits"},
        {DecimalNumber::fromString(QStringLiteral("0.3")), Number::fromDouble(0.1 + 0.2), ComparisonResult::Ascending,
            "0.3 < 0.1+0.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a->compare(*c.b), c.expected);
        EXPECT_EQ(c.b->compare(*c.a), ComparisonResult(-int(c.expected)));
    }
}

TEST(NumberTest, ConversionsTruncateClampAndWrap)
{
    EXPECT_EQ(Number::fromDouble(-2.9)->intValue(), -2);
    EXPECT_EQ(Number::fromDouble(1e20)->intValue(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Number::fromDouble(-1e20)->longLongValue(), std::numeric_limits<long long>::min());
    EXPECT_EQ(Number::fromDouble(std::nan(""))->intValue(), 0);
    EXPECT_EQ(Number::fromLongLong(0x100000001LL)->intValue(), 1);
    EXPECT_EQ(Number::fromInt(-1)->unsignedIntValue(), 0xFFFFFFFFu);
    EXPECT_TRUE(Number::fromDouble(0.5)->boolValue());
    EXPECT_FALSE(Number::fromDouble(0)->boolValue());
    EXPECT_EQ(DecimalNumber::fromString(QStringLiteral("42.75"))->doubleValue(), 42.75);
    EXPECT_EQ(Number::fromFloat(0.1f)->doubleValue(), double(0.1f));
}

TEST(NumberTest, DecimalReadsOnlyNumbers)
{
    struct Case {
        const char* text;
        const char* expected; // null: no number
    };
    const Case cases[] = {
        {"  12.5 ", "12.5"},
        {"+7", "7"},
        {"-0", "0"},
        {".5", "0.5"},
        {"5.", "5"},
        {"1.23456789012345678901", "1.234567890123456789"},
        {"0.00000000000000000000001", "0.00000000000000000000001"},
        {"1e-3", "0.001"},
        {"", nullptr},
        {"abc", nullptr},
        {"1.2.3", nullptr},
        {"1e", nullptr},
        {"1e999", nullptr},
        {"12abc", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Decimal> decimal = Decimal::fromString(QLatin1String(c.text));
        if (!c.expected) {
            EXPECT_FALSE(decimal);
            continue;
        }
        ASSERT_TRUE(decimal);
        EXPECT_EQ(decimal->toString(), QLatin1String(c.expected));
    }
    EXPECT_EQ(Decimal::fromString(QStringLiteral("9999999999999999999.5"))->toString(), QStringLiteral("10000000000000000000"));
    EXPECT_FALSE(DecimalNumber::fromString(QStringLiteral("x")));
}

TEST(NumberTest, DecimalWritesItsExactDigitsAtEveryExponent)
{
    const QString digits = QStringLiteral("1234567890123456789");
    struct Case {
        const char* name;
        Decimal value;
        QString expected;
    };
    Decimal beyond; // not normalised, larger than any value the reader makes
    beyond.mantissa = 1234567890123456789ULL;
    beyond.exponent = 300;
    const Case cases[] = {
        {"fraction", Decimal::make(12345, -2), QStringLiteral("123.45")},
        {"negative fraction below one", Decimal::make(1, -3, true), QStringLiteral("-0.001")},
        {"trailing zeros", Decimal::make(12, 2), QStringLiteral("1200")},
        {"zero", Decimal::make(0, 5, true), QStringLiteral("0")},
        {"largest exponent", Decimal::make(1234567890123456789ULL, 127, true), QLatin1Char('-') + digits + QString(127, u'0')},
        {"smallest exponent", Decimal::make(1234567890123456789ULL, -128, true),
         QStringLiteral("-0.") + QString(128 - 19, u'0') + digits},
        {"beyond the range", beyond, digits + QString(300, u'0')},
        {"not a number", Decimal::notANumber(), QStringLiteral("NaN")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.toString(), c.expected);
        // Writers that use their own buffer get the same text, or nothing when it would not fit.
        char buffer[Decimal::TextCapacity];
        const std::size_t length = c.value.toCharacters(buffer);
        if (c.expected.size() > qsizetype(Decimal::TextCapacity))
            EXPECT_EQ(length, 0u);
        else
            EXPECT_EQ(QString::fromLatin1(buffer, qsizetype(length)), c.expected);
    }
}

} // namespace
