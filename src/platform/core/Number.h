#pragma once

#include "Comparison.h"
#include "Decimal.h"
#include "Object.h"

#include <cstdint>

/// A boxed number that remembers the C type it was made from, because documents store that type
/// beside the text ("c", "i", "q", "f", "d", …). Immutable.
///
/// Equality is by value across types: 1 (int) equals 1.0 (double) and true; equal numbers hash
/// alike. Comparison is exact: a 64-bit integer is not rounded to a double to be compared with one.
/// NaN equals NaN and orders below every other number, so sorting and hashing stay consistent.
class Number : public Object {
    TV_OBJECT(Number)
public:
    /// The C type a number was made from. The sizes are those of the 32-bit platform that
    /// documents come from: `Long` and `UnsignedLong` are 32 bits.
    enum class Type {
        Bool,
        Char,
        UnsignedChar,
        Short,
        UnsignedShort,
        Int,
        UnsignedInt,
        Long,
        UnsignedLong,
        LongLong,
        UnsignedLongLong,
        Float,
        Double,
        Decimal,
    };

    static Ref<Number> fromBool(bool value);
    static Ref<Number> fromChar(std::int8_t value);
    static Ref<Number> fromUnsignedChar(std::uint8_t value);
    static Ref<Number> fromShort(std::int16_t value);
    static Ref<Number> fromUnsignedShort(std::uint16_t value);
    static Ref<Number> fromInt(std::int32_t value);
    static Ref<Number> fromUnsignedInt(std::uint32_t value);
    static Ref<Number> fromLong(std::int32_t value);
    static Ref<Number> fromUnsignedLong(std::uint32_t value);
    static Ref<Number> fromLongLong(long long value);
    static Ref<Number> fromUnsignedLongLong(unsigned long long value);
    static Ref<Number> fromFloat(float value);
    static Ref<Number> fromDouble(double value);

    Type type() const noexcept { return m_type; }
    /// The type encoding documents store: "c" (bool and char), "C", "s", "S", "i", "I", "l", "L",
    /// "q", "Q", "f", "d" (double and decimal).
    const char* objCType() const noexcept;
    bool isBool() const noexcept { return m_type == Type::Bool; }
    bool isFloatingPoint() const noexcept { return m_type == Type::Float || m_type == Type::Double; }
    bool isInteger() const noexcept { return !isFloatingPoint() && m_type != Type::Decimal; }

    /// Non-zero is true (NaN too).
    bool boolValue() const noexcept;
    /// The integer conversions wrap an integer of another width as C does, truncate a fraction
    /// towards zero, clamp a floating value outside the type's range, and give 0 for NaN.
    std::int8_t charValue() const noexcept { return std::int8_t(longLongValue()); }
    std::uint8_t unsignedCharValue() const noexcept { return std::uint8_t(longLongValue()); }
    std::int16_t shortValue() const noexcept { return std::int16_t(longLongValue()); }
    std::uint16_t unsignedShortValue() const noexcept { return std::uint16_t(longLongValue()); }
    std::int32_t intValue() const noexcept;
    std::uint32_t unsignedIntValue() const noexcept;
    long long longLongValue() const noexcept;
    unsigned long long unsignedLongLongValue() const noexcept;
    float floatValue() const noexcept { return float(doubleValue()); }
    double doubleValue() const noexcept;
    Decimal decimalValue() const noexcept;

    /// The number's own text, as documents store it: integers in decimal ("-12"; a bool is "1" or
    /// "0", a char its code), floating values in the shortest text that reads back to the same
    /// value ("0.1", "100", "1e+20", "nan", "inf"), laid out as printf's "%.17g" lays it out, and
    /// a decimal's exact digits ("123.450" is "123.45").
    virtual QString stringValue() const;
    ComparisonResult compare(const Number& other) const noexcept;

    bool isEqual(const Object* other) const override;
    bool isEqualToNumber(const Number& other) const noexcept { return compare(other) == ComparisonResult::Same; }
    std::size_t hash() const override;
    QString description() const override { return stringValue(); }
    Ref<Object> copy() const override { return Ref<Object>::retain(const_cast<Number*>(this)); }

protected:
    explicit Number(Decimal value);

private:
    Number(Type type, long long value);
    Number(Type type, unsigned long long value);
    Number(Type type, double value);
    bool isSigned() const noexcept;
    bool isUnsigned() const noexcept;

    Type m_type;
    union {
        long long m_signed;
        unsigned long long m_unsigned;
        double m_double;
    };
    Decimal m_decimal;
protected:
    ~Number() override = default;
};

/// A number of exact decimal digits; `objCType()` is "d" and documents name it apart.
class DecimalNumber : public Number {
    TV_OBJECT(DecimalNumber)
public:
    static Ref<DecimalNumber> make(Decimal value);
    /// The number of the text (see `Decimal::fromString`), or null when the text is no number.
    static Ref<DecimalNumber> fromString(const QString& text);

private:
    using Number::Number;
protected:
    ~DecimalNumber() override = default;
};
