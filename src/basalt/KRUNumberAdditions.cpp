#include "KRUNumberAdditions.h"

#include "Number.h"

#include <atomic>

namespace {
const Number& zero()
{
    static const Ref<DecimalNumber> value = DecimalNumber::make(Decimal());
    return *value;
}

Ref<DecimalNumber> copyOf(const DecimalNumber& number)
{
    return DecimalNumber::make(number.decimalValue());
}

/// The integral part of a decimal, moved one away from zero when `awayFromZero` and a fraction
/// was dropped.
Decimal toScaleZero(const Decimal& value, bool awayWhenNegative, bool awayWhenPositive)
{
    if (value.isNaN() || value.isIntegral())
        return value;
    std::uint64_t mantissa = value.mantissa;
    bool dropped = false;
    for (int exponent = value.exponent; exponent < 0 && mantissa != 0; ++exponent) {
        dropped = dropped || mantissa % 10 != 0;
        mantissa /= 10;
    }
    // With more fraction digits than a mantissa holds, everything was fraction.
    if (value.exponent < -Decimal::MaxDigits)
        dropped = true;
    if (dropped && (value.negative ? awayWhenNegative : awayWhenPositive))
        ++mantissa;
    return Decimal::make(mantissa, 0, value.negative && mantissa != 0);
}
} // namespace

bool isLessThan(const Number& number, const Number& other)
{
    return number.compare(other) == ComparisonResult::Ascending;
}

bool isGreaterThan(const Number& number, const Number& other)
{
    return number.compare(other) == ComparisonResult::Descending;
}

bool isLessThanOrEqualTo(const Number& number, const Number& other)
{
    return !isGreaterThan(number, other);
}

bool isGreaterThanOrEqualTo(const Number& number, const Number& other)
{
    return !isLessThan(number, other);
}

bool isLessThanZero(const Number& number)
{
    return isLessThan(number, zero());
}

bool isGreaterThanZero(const Number& number)
{
    return isGreaterThan(number, zero());
}

bool isLessThanOrEqualToZero(const Number& number)
{
    return !isGreaterThanZero(number);
}

bool isGreaterThanOrEqualToZero(const Number& number)
{
    return !isLessThanZero(number);
}

Ref<DecimalNumber> decimalNumberWithDouble(double value)
{
    return DecimalNumber::make(Decimal::fromDouble(value));
}

Ref<DecimalNumber> decimalNumberWithInt(std::int32_t value)
{
    return DecimalNumber::make(Decimal::fromLongLong(value));
}

Ref<DecimalNumber> decimalNumberAbsoluteValue(const DecimalNumber& number)
{
    Decimal value = number.decimalValue();
    if (isLessThanZero(number))
        value.negative = false;
    return DecimalNumber::make(value);
}

Ref<DecimalNumber> decimalNumberCeiling(const DecimalNumber& number)
{
    return DecimalNumber::make(toScaleZero(number.decimalValue(), false, true));
}

Ref<DecimalNumber> decimalNumberFloor(const DecimalNumber& number)
{
    return DecimalNumber::make(toScaleZero(number.decimalValue(), true, false));
}

Ref<DecimalNumber> decimalNumberMin(const DecimalNumber& number, const DecimalNumber& other)
{
    return copyOf(isLessThan(number, other) ? number : other);
}

Ref<DecimalNumber> decimalNumberMax(const DecimalNumber& number, const DecimalNumber& other)
{
    return copyOf(isGreaterThan(number, other) ? number : other);
}

namespace {
std::atomic<int> openPools{0};
}

TV_DEFINE_CLASS(KRUAutoreleasePool, Object)

KRUAutoreleasePool::KRUAutoreleasePool()
{
    openPools.fetch_add(1, std::memory_order_relaxed);
}

KRUAutoreleasePool::~KRUAutoreleasePool()
{
    openPools.fetch_sub(1, std::memory_order_relaxed);
}

Ref<KRUAutoreleasePool> KRUAutoreleasePool::make()
{
    return Ref<KRUAutoreleasePool>::adopt(new KRUAutoreleasePool);
}

bool KRUAutoreleasePool::insideLocalPool()
{
    return openPools.load(std::memory_order_relaxed) > 0;
}
