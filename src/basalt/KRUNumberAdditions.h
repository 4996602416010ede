#pragma once

// Readable comparisons of numbers, and minimum, maximum, absolute value, ceiling and floor of
// decimal numbers.

#include "Object.h"

#include <cstdint>

class DecimalNumber;
class Number;

bool isLessThan(const Number& number, const Number& other);
bool isGreaterThan(const Number& number, const Number& other);
bool isLessThanOrEqualTo(const Number& number, const Number& other);
bool isGreaterThanOrEqualTo(const Number& number, const Number& other);
bool isLessThanZero(const Number& number);
bool isGreaterThanZero(const Number& number);
bool isLessThanOrEqualToZero(const Number& number);
bool isGreaterThanOrEqualToZero(const Number& number);

Ref<DecimalNumber> decimalNumberWithDouble(double value);
Ref<DecimalNumber> decimalNumberWithInt(std::int32_t value);
Ref<DecimalNumber> decimalNumberAbsoluteValue(const DecimalNumber& number);
/// The number at scale 0, towards plus infinity; NaN stays NaN.
Ref<DecimalNumber> decimalNumberCeiling(const DecimalNumber& number);
/// The number at scale 0, towards minus infinity; NaN stays NaN.
Ref<DecimalNumber> decimalNumberFloor(const DecimalNumber& number);
/// The smaller of the two; on equality the argument.
Ref<DecimalNumber> decimalNumberMin(const DecimalNumber& number, const DecimalNumber& other);
/// The larger of the two; on equality the argument.
Ref<DecimalNumber> decimalNumberMax(const DecimalNumber& number, const DecimalNumber& other);

/// An open local pool. Objects here are reference-counted and nothing waits to be drained, so a
/// pool only counts itself: `insideLocalPool()` tells whether one is open.
class KRUAutoreleasePool : public Object {
    TV_OBJECT(KRUAutoreleasePool)
public:
    static Ref<KRUAutoreleasePool> make();
    static bool insideLocalPool();

protected:
    KRUAutoreleasePool();
    ~KRUAutoreleasePool() override;
};
