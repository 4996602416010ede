#include "KRUNumberAdditions.h"

#include "Number.h"

#include <gtest/gtest.h>

namespace {
Ref<DecimalNumber> decimal(const char* text)
{
    return DecimalNumber::fromString(QString::fromUtf8(text));
}
} // namespace

TEST(KRUNumberAdditionsTest, Comparisons)
{
    const Ref<Number> one = Number::fromInt(1);
    const Ref<Number> half = Number::fromDouble(0.5);
    EXPECT_TRUE(isLessThan(*half, *one));
    EXPECT_TRUE(isGreaterThan(*one, *half));
    EXPECT_TRUE(isLessThanOrEqualTo(*one, *Number::fromDouble(1.0)));
    EXPECT_TRUE(isGreaterThanOrEqualTo(*one, *Number::fromDouble(1.0)));
    EXPECT_TRUE(isLessThanZero(*Number::fromInt(-3)));
    EXPECT_TRUE(isGreaterThanZero(*half));
    EXPECT_TRUE(isLessThanOrEqualToZero(*Number::fromInt(0)));
    EXPECT_TRUE(isGreaterThanOrEqualToZero(*Number::fromInt(0)));
    EXPECT_FALSE(isGreaterThanZero(*Number::fromInt(0)));
}

TEST(KRUNumberAdditionsTest, CeilingFloorAndAbsoluteValue)
{
    const struct {
        const char* value;
        const char* ceiling;
        const char* floor;
        const char* absolute;
    } cases[] = {
        {"2.5", "3", "2", "2.5"},   {"-2.5", "-2", "-3", "2.5"}, {"7", "7", "7", "7"},
        {"-0.001", "0", "-1", "0.001"}, {"0.999", "1", "0", "0.999"}, {"0", "0", "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const Ref<DecimalNumber> value = decimal(c.value);
        EXPECT_EQ(decimalNumberCeiling(*value)->stringValue(), QString::fromUtf8(c.ceiling));
        EXPECT_EQ(decimalNumberFloor(*value)->stringValue(), QString::fromUtf8(c.floor));
        EXPECT_EQ(decimalNumberAbsoluteValue(*value)->stringValue(), QString::fromUtf8(c.absolute));
    }
    EXPECT_EQ(decimalNumberWithInt(-4)->stringValue(), QStringLiteral("-4"));
    EXPECT_EQ(decimalNumberWithDouble(0.25)->stringValue(), QStringLiteral("0.25"));
}

TEST(KRUNumberAdditionsTest, MinimumAndMaximumAnswerCopies)
{
    const Ref<DecimalNumber> a = decimal("1.5");
    const Ref<DecimalNumber> b = decimal("1.50");
    const Ref<DecimalNumber> c = decimal("9");
    EXPECT_EQ(decimalNumberMin(*a, *c)->stringValue(), QStringLiteral("1.5"));
    EXPECT_EQ(decimalNumberMax(*a, *c)->stringValue(), QStringLiteral("9"));
    const Ref<DecimalNumber> equal = decimalNumberMin(*a, *b);
    EXPECT_NE(equal.get(), a.get());
    EXPECT_NE(equal.get(), b.get());
    EXPECT_TRUE(equal->isEqual(b.get()));
}

TEST(KRUNumberAdditionsTest, LocalPoolsCountThemselves)
{
    EXPECT_FALSE(KRUAutoreleasePool::insideLocalPool());
    {
        const Ref<KRUAutoreleasePool> outer = KRUAutoreleasePool::make();
        const Ref<KRUAutoreleasePool> inner = KRUAutoreleasePool::make();
        EXPECT_TRUE(KRUAutoreleasePool::insideLocalPool());
    }
    EXPECT_FALSE(KRUAutoreleasePool::insideLocalPool());
}
