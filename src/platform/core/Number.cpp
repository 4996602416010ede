#include "Number.h"

#include "NumberText.h"

#include <QHashFunctions>

#include <cmath>
#include <limits>

TV_DEFINE_CLASS(Number, Object)
TV_DEFINE_CLASS(DecimalNumber, Number)

namespace {

template <class Int>
Int clampDouble(double value) noexcept
{
    if (std::isnan(value))
        return 0;
    if (value <= double(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    // max() may not be a double; 2^63 and 2^64 are, and anything at or above them clamps.
    if (value >= std::ldexp(1.0, std::numeric_limits<Int>::digits))
        return std::numeric_limits<Int>::max();
    return Int(value);
}

int sign(long long a, long long b) noexcept
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

/// Exact comparison of an integer with a double, without rounding the integer.
template <class Int>
int compareIntegerWithDouble(Int integer, double value) noexcept
{
    if (std::isnan(value))
        return 1; // NaN orders below every number
    const double low = std::numeric_limits<Int>::is_signed ? -std::ldexp(1.0, 63) : 0.0;
    const double high = std::ldexp(1.0, std::numeric_limits<Int>::digits);
    if (value < low)
        return 1;
    if (value >= high)
        return -1;
    const double truncated = std::trunc(value);
    const Int whole = Int(truncated);
    if (integer != whole)
        return integer < whole ? -1 : 1;
    const double fraction = value - truncated;
    return fraction > 0 ? -1 : (fraction < 0 ? 1 : 0);
}

} // namespace

Number::Number(Type type, long long value) : m_type(type), m_signed(value) {}
Number::Number(Type type, unsigned long long value) : m_type(type), m_unsigned(value) {}
Number::Number(Type type, double value) : m_type(type), m_double(value) {}
Number::Number(Decimal value) : m_type(Type::Decimal), m_signed(0), m_decimal(value) {}

Ref<Number> Number::fromBool(bool value)
{
    return Ref<Number>::adopt(new Number(Type::Bool, (long long)(value ? 1 : 0)));
}
Ref<Number> Number::fromChar(std::int8_t value)
{
    return Ref<Number>::adopt(new Number(Type::Char, (long long)value));
}
Ref<Number> Number::fromUnsignedChar(std::uint8_t value)
{
    return Ref<Number>::adopt(new Number(Type::UnsignedChar, (unsigned long long)value));
}
Ref<Number> Number::fromShort(std::int16_t value)
{
    return Ref<Number>::adopt(new Number(Type::Short, (long long)value));
}
Ref<Number> Number::fromUnsignedShort(std::uint16_t value)
{
    return Ref<Number>::adopt(new Number(Type::UnsignedShort, (unsigned long long)value));
}
Ref<Number> Number::fromInt(std::int32_t value)
{
    return Ref<Number>::adopt(new Number(Type::Int, (long long)value));
}
Ref<Number> Number::fromUnsignedInt(std::uint32_t value)
{
    return Ref<Number>::adopt(new Number(Type::UnsignedInt, (unsigned long long)value));
}
Ref<Number> Number::fromLong(std::int32_t value)
{
    return Ref<Number>::adopt(new Number(Type::Long, (long long)value));
}
Ref<Number> Number::fromUnsignedLong(std::uint32_t value)
{
    return Ref<Number>::adopt(new Number(Type::UnsignedLong, (unsigned long long)value));
}
Ref<Number> Number::fromLongLong(long long value)
{
    return Ref<Number>::adopt(new Number(Type::LongLong, value));
}
Ref<Number> Number::fromUnsignedLongLong(unsigned long long value)
{
    return Ref<Number>::adopt(new Number(Type::UnsignedLongLong, value));
}
Ref<Number> Number::fromFloat(float value)
{
    return Ref<Number>::adopt(new Number(Type::Float, double(value)));
}
Ref<Number> Number::fromDouble(double value)
{
    return Ref<Number>::adopt(new Number(Type::Double, value));
}

bool Number::isSigned() const noexcept
{
    switch (m_type) {
    case Type::Bool:
    case Type::Char:
    case Type::Short:
    case Type::Int:
    case Type::Long:
    case Type::LongLong:
        return true;
    default:
        return false;
    }
}

bool Number::isUnsigned() const noexcept
{
    switch (m_type) {
    case Type::UnsignedChar:
    case Type::UnsignedShort:
    case Type::UnsignedInt:
    case Type::UnsignedLong:
    case Type::UnsignedLongLong:
        return true;
    default:
        return false;
    }
}

const char* Number::objCType() const noexcept
{
    switch (m_type) {
    case Type::Bool:
    case Type::Char:
        return "c";
    case Type::UnsignedChar:
        return "C";
    case Type::Short:
        return "s";
    case Type::UnsignedShort:
        return "S";
    case Type::Int:
        return "i";
    case Type::UnsignedInt:
        return "I";
    case Type::Long:
        return "l";
    case Type::UnsignedLong:
        return "L";
    case Type::LongLong:
        return "q";
    case Type::UnsignedLongLong:
        return "Q";
    case Type::Float:
        return "f";
    case Type::Double:
    case Type::Decimal:
        return "d";
    }
    return "d";
}

bool Number::boolValue() const noexcept
{
    if (isSigned())
        return m_signed != 0;
    if (isUnsigned())
        return m_unsigned != 0;
    if (m_type == Type::Decimal)
        return !m_decimal.isZero();
    return m_double != 0;
}

std::int32_t Number::intValue() const noexcept
{
    if (isFloatingPoint())
        return clampDouble<std::int32_t>(m_double);
    return std::int32_t(longLongValue());
}

std::uint32_t Number::unsignedIntValue() const noexcept
{
    if (isFloatingPoint())
        return clampDouble<std::uint32_t>(m_double);
    return std::uint32_t(unsignedLongLongValue());
}

long long Number::longLongValue() const noexcept
{
    if (isSigned())
        return m_signed;
    if (isUnsigned())
        return (long long)m_unsigned;
    if (m_type == Type::Decimal)
        return clampDouble<long long>(m_decimal.toDouble());
    return clampDouble<long long>(m_double);
}

unsigned long long Number::unsignedLongLongValue() const noexcept
{
    if (isSigned())
        return (unsigned long long)m_signed;
    if (isUnsigned())
        return m_unsigned;
    if (m_type == Type::Decimal)
        return clampDouble<unsigned long long>(m_decimal.toDouble());
    return clampDouble<unsigned long long>(m_double);
}

double Number::doubleValue() const noexcept
{
    if (isSigned())
        return double(m_signed);
    if (isUnsigned())
        return double(m_unsigned);
    if (m_type == Type::Decimal)
        return m_decimal.toDouble();
    return m_double;
}

Decimal Number::decimalValue() const noexcept
{
    if (isSigned())
        return Decimal::fromLongLong(m_signed);
    if (isUnsigned())
        return Decimal::fromUnsignedLongLong(m_unsigned);
    if (m_type == Type::Decimal)
        return m_decimal;
    return Decimal::fromDouble(m_double);
}

QString Number::stringValue() const
{
    if (isSigned())
        return QString::number(m_signed);
    if (isUnsigned())
        return QString::number(m_unsigned);
    if (m_type == Type::Decimal)
        return m_decimal.toString();
    if (m_type == Type::Float)
        return shortestFloatText(float(m_double));
    return shortestDoubleText(m_double);
}

ComparisonResult Number::compare(const Number& other) const noexcept
{
    int result = 0;
    if (m_type == Type::Decimal || other.m_type == Type::Decimal) {
        result = Decimal::compare(decimalValue(), other.decimalValue());
    } else if (isFloatingPoint() && other.isFloatingPoint()) {
        const bool nanA = std::isnan(m_double);
        const bool nanB = std::isnan(other.m_double);
        if (nanA || nanB)
            result = nanA == nanB ? 0 : (nanA ? -1 : 1);
        else
            result = m_double < other.m_double ? -1 : (m_double > other.m_double ? 1 : 0);
    } else if (isFloatingPoint()) {
        result = -(other.isSigned() ? compareIntegerWithDouble(other.m_signed, m_double)
                                    : compareIntegerWithDouble(other.m_unsigned, m_double));
    } else if (other.isFloatingPoint()) {
        result = isSigned() ? compareIntegerWithDouble(m_signed, other.m_double)
                            : compareIntegerWithDouble(m_unsigned, other.m_double);
    } else if (isSigned() && other.isSigned()) {
        result = sign(m_signed, other.m_signed);
    } else if (isUnsigned() && other.isUnsigned()) {
        result = m_unsigned < other.m_unsigned ? -1 : (m_unsigned > other.m_unsigned ? 1 : 0);
    } else if (isSigned()) {
        result = m_signed < 0 || (unsigned long long)m_signed < other.m_unsigned
            ? -1
            : ((unsigned long long)m_signed > other.m_unsigned ? 1 : 0);
    } else {
        result = other.m_signed < 0 || m_unsigned > (unsigned long long)other.m_signed
            ? 1
            : (m_unsigned < (unsigned long long)other.m_signed ? -1 : 0);
    }
    return ComparisonResult(result);
}

bool Number::isEqual(const Object* other) const
{
    const auto* number = dynamic_cast<const Number*>(other);
    return number && isEqualToNumber(*number);
}

std::size_t Number::hash() const
{
    // Hash the correctly rounded double of every kind: values that compare equal (1 and 1.0, a
    // 64-bit integer and the decimal of its digits, a decimal and the double it reads back as)
    // round to the same double. Large integers that share a double only collide.
    const double value = doubleValue();
    if (std::isnan(value))
        return 0x7ff8;
    if (value == 0)
        return qHash(0.0); // -0 equals 0
    return qHash(value);
}

Ref<DecimalNumber> DecimalNumber::make(Decimal value)
{
    return Ref<DecimalNumber>::adopt(new DecimalNumber(value));
}

Ref<DecimalNumber> DecimalNumber::fromString(const QString& text)
{
    const std::optional<Decimal> value = Decimal::fromString(text);
    if (!value)
        return nullptr;
    return make(*value);
}
