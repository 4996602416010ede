#pragma once

#include <QString>

#include <cstdint>
#include <optional>

/// An exact decimal: (-1)^negative × mantissa × 10^exponent, with up to 19 significant digits.
/// Kept normalised (no trailing zeros in the mantissa, zero has exponent 0 and is not negative),
/// so equal values have equal members and `==` is value equality.
struct Decimal {
    static constexpr int MaxDigits = 19;
    static constexpr int MinExponent = -128;
    static constexpr int MaxExponent = 127;

    std::uint64_t mantissa = 0;
    std::int32_t exponent = 0;
    bool negative = false;
    bool nan = false;

    static Decimal notANumber() noexcept
    {
        Decimal result;
        result.nan = true;
        return result;
    }
    static Decimal make(std::uint64_t mantissa, int exponent, bool negative = false) noexcept;
    static Decimal fromLongLong(long long value) noexcept;
    static Decimal fromUnsignedLongLong(unsigned long long value) noexcept;
    /// The shortest decimal that reads back as the same double. NaN and infinities give NaN,
    /// since a decimal has no infinity.
    static Decimal fromDouble(double value) noexcept;
    /// Reads "[+-]digits[.digits][(e|E)[+-]digits]", white space around it allowed, in the C
    /// locale whatever the process locale. Digits past the 19th are rounded half up. Text that is
    /// not such a number, or an exponent out of range, gives nothing.
    static std::optional<Decimal> fromString(const QString& text);
    /// The same reading of exactly the characters given, with no white space around them: for
    /// readers that have found the number's extent in their own buffer.
    static std::optional<Decimal> fromCharacters(const char16_t* begin, const char16_t* end);
    static std::optional<Decimal> fromCharacters(const char* begin, const char* end);

    bool isNaN() const noexcept { return nan; }
    bool isZero() const noexcept { return !nan && mantissa == 0; }
    /// Whether the value has no fractional part (NaN is not integral).
    bool isIntegral() const noexcept { return !nan && (mantissa == 0 || exponent >= 0); }

    /// The exact digits: "123.45", "-0.001", "1200", "0"; NaN is "NaN". Never scientific.
    QString toString() const;
    /// Room for the text of any normalised decimal.
    static constexpr std::size_t TextCapacity = 192;
    /// Writes the text `toString` answers as ASCII into the buffer and answers its length, for
    /// writers that put it into a buffer of their own; 0 when the text would not fit, which only
    /// a decimal that is not normalised can need.
    std::size_t toCharacters(char (&buffer)[TextCapacity]) const;
    /// The nearest double (correctly rounded); NaN for NaN.
    double toDouble() const;
    /// -1, 0 or 1. NaN equals NaN and orders below every number.
    static int compare(const Decimal& a, const Decimal& b) noexcept;

    bool operator==(const Decimal&) const noexcept = default;
};
